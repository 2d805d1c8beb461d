// The check formats: every line of json and the whole sarif log parse back, whatever bytes
// the names and messages hold, and carry what code-scanning tools require.
#include "shell/check_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace scrivlox {
namespace {

using Json = nlohmann::json;

const std::vector<Problem> kProblems = {
    {"src/main.prg", 12, "ENDDO statement encountered without corresponding DO statement",
     ProblemKind::kStructure},
    {"/home/me/app/lib/a b.prg", 3, "Open IF..ENDIF from line    2", ProblemKind::kOpenStructure},
    {"/elsewhere/x.prg", 7, "Mismatched double quotation marks in line     7", ProblemKind::kQuote},
    {"data.bin", 0, "File data.bin appears to be a binary file.", ProblemKind::kBinaryFile},
    {"", 0, "Keyword file FOXPRO.WKY not found|keywords are not told apart.", ProblemKind::kAlert},
    // Code page 437 text and a file name that is not UTF-8.
    {"caf\x82.prg", 1, "Mismatched single quotation marks: \xb3x\xff", ProblemKind::kQuote},
};

// Each row of want belongs to the problem at the same index, and the loop runs to the size of
// kProblems, so a shorter table would be read past its end. File and line are Json so that nullptr
// can stand for the null expected where a problem has none.
TEST(CheckReport, JsonLinesParseAndKeepTheirFields) {
  struct Want {
    Json file, line;
    std::string message, kind;
  } want[] = {
      {"src/main.prg", 12, kProblems[0].message, "structure"},
      {"/home/me/app/lib/a b.prg", 3, kProblems[1].message, "open-structure"},
      {"/elsewhere/x.prg", 7, kProblems[2].message, "unpaired-quote"},
      {"data.bin", nullptr, kProblems[3].message, "binary-file"},
      {nullptr, nullptr, "Keyword file FOXPRO.WKY not found keywords are not told apart.", "alert"},
      {"caf\xEF\xBF\xBD.prg", 1, "Mismatched single quotation marks: \xEF\xBF\xBDx\xEF\xBF\xBD",
       "unpaired-quote"},
  };
  for (std::size_t i = 0; i < kProblems.size(); ++i) {
    std::string line = json_problem_line(kProblems[i]);
    ASSERT_EQ(line.back(), '\n');
    // The first newline must also be the last character: a raw one let through from a message
    // would split the object for a reader that goes line by line.
    ASSERT_EQ(line.find('\n'), line.size() - 1) << "one object per line";
    ASSERT_TRUE(Json::accept(line)) << line;
    Json j = Json::parse(line);
    EXPECT_EQ(j["file"], want[i].file) << line;
    EXPECT_EQ(j["line"], want[i].line) << line;
    // The bar in the alert's message comes back as a space, and each byte that is not valid UTF-8
    // as U+FFFD, so B3 and FF in the last message give one each.
    EXPECT_EQ(j["message"], want[i].message) << line;
    EXPECT_EQ(j["kind"], want[i].kind) << line;
  }
}

TEST(CheckReport, SarifLogHasWhatCodeScanningRequires) {
  std::string text = sarif_log(kProblems, {"1.0.0", "/home/me/app/", false});
  ASSERT_TRUE(Json::accept(text));
  Json log = Json::parse(text);
  EXPECT_EQ(log["version"], "2.1.0");
  ASSERT_EQ(log["runs"].size(), 1u);
  const Json& run = log["runs"][0];
  EXPECT_EQ(run["tool"]["driver"]["name"], "scrivlox");
  EXPECT_EQ(run["originalUriBaseIds"]["SRCROOT"]["uri"], "file:///home/me/app/");

  // A rule per kind of finding, each result pointing at its own.
  const Json& rules = run["tool"]["driver"]["rules"];
  std::vector<std::string> ids;
  for (const Json& r : rules) {
    ids.push_back(r["id"]);
    EXPECT_TRUE(r["shortDescription"]["text"].is_string());
  }
  // The rules are the full list in a set order, not just the kinds found: kProblems yields four of
  // these eight ids.
  EXPECT_EQ(ids, (std::vector<std::string>{"structure", "unpaired-quote", "open-structure",
                                           "binary-file", "shadowed-routine", "merged-variables",
                                           "cut-call", "missing-include"}));
  const Json& results = run["results"];
  ASSERT_EQ(results.size(), 5u);  // the alert is not a result
  for (const Json& r : results) {
    // ruleIndex is a position in the rules array, counted from 0, so it has to follow any change
    // in that array's order.
    EXPECT_EQ(rules[r["ruleIndex"].get<int>()]["id"], r["ruleId"]);
    EXPECT_TRUE(r["message"]["text"].is_string());
    ASSERT_EQ(r["locations"].size(), 1u);
  }
  auto where = [&](std::size_t i) { return results[i]["locations"][0]["physicalLocation"]; };
  struct Want {
    std::string uri;
    Json base;
    Json line;
  } want[] = {
      {"src/main.prg", "SRCROOT", 12},
      {"lib/a%20b.prg", "SRCROOT", 3},  // under the base: relative to it
      {"file:///elsewhere/x.prg", nullptr, 7},
      {"data.bin", "SRCROOT", nullptr},  // no line: no region
      {"caf%82.prg", "SRCROOT", 1},
  };
  // With the alert left out, results run one behind kProblems from there on: results[4] is
  // kProblems[5]. Its byte 82 is percent-encoded in the URI, not replaced as in the json lines.
  for (std::size_t i = 0; i < 5; ++i) {
    Json loc = where(i);
    EXPECT_EQ(loc["artifactLocation"]["uri"], want[i].uri);
    EXPECT_EQ(loc["artifactLocation"].contains("uriBaseId") ? loc["artifactLocation"]["uriBaseId"]
                                                            : Json(),
              want[i].base);
    EXPECT_EQ(loc.contains("region") ? loc["region"]["startLine"] : Json(), want[i].line);
  }

  // The run's alerts go to the tool's execution notifications.
  const Json& invocation = run["invocations"][0];
  EXPECT_EQ(invocation["executionSuccessful"], false);
  ASSERT_EQ(invocation["toolExecutionNotifications"].size(), 1u);
  EXPECT_EQ(invocation["toolExecutionNotifications"][0]["message"]["text"],
            "Keyword file FOXPRO.WKY not found keywords are not told apart.");

  // Nothing found is still a whole log.
  Json empty = Json::parse(sarif_log({}, {"1.0.0", "/w/", true}));
  EXPECT_TRUE(empty["runs"][0]["results"].empty());
  EXPECT_EQ(empty["runs"][0]["invocations"][0]["executionSuccessful"], true);
}

// Here the alert does count as a problem: 1 + 2 + 1 + 1 + 1 = 6. Kinds that were not met are left
// out of the brackets.
TEST(CheckReport, SummaryCountsFilesAndProblemsByKind) {
  CheckTally t;
  t.files = 1;
  EXPECT_EQ(check_summary(t), "scrivlox: 1 file, no problems\n");
  t.files = 3;
  for (const Problem& p : kProblems) t.count(p);
  EXPECT_EQ(check_summary(t),
            "scrivlox: 3 files, 6 problems (1 structure, 2 unpaired-quote, 1 open-structure, 1 "
            "binary-file, 1 alert)\n");
}

}  // namespace
}  // namespace scrivlox
