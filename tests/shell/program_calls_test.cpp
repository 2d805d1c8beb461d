// The whole program from the command line: the call reports after the contents (the sample
// application's call tree as a golden file), the check of names the language reads as one,
// and the call graph as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using scrivlox::testing::first_difference;
using scrivlox::testing::read_file;
using scrivlox::testing::RunResult;
using scrivlox::testing::TempDir;
using scrivlox::testing::write_file;
namespace fs = std::filesystem;

const std::vector<std::string> kSamples = {"INVOICE.PRG", "CUSTOMER.PRG", "ITEMS.PRG",
                                           "REPORTS.PRG"};

class ProgramCalls : public ::testing::Test {
 protected:
  RunResult run(std::vector<std::string> args, const std::vector<std::string>& files = {}) {
    args.insert(args.end(), files.begin(), files.end());
    return scrivlox::testing::run_in(tmp_.path, SCRIVLOX_BINARY, args);
  }
  void samples() {
    for (const std::string& name : kSamples)
      fs::copy_file(fs::path(SCRIVLOX_SOURCE_DIR) / "samples" / name, tmp_.path / name);
    fs::copy_file(fs::path(SCRIVLOX_SOURCE_DIR) / "samples/COMMON.PRG", tmp_.path / "COMMON.PRG");
  }
  TempDir tmp_;
};

TEST_F(ProgramCalls, SampleCallTreeAfterAListingThatStaysAsItWas) {
  samples();
  ASSERT_EQ(run({"-i", "-o", "plain.lst"}, kSamples).status, 0);
  ASSERT_EQ(run({"-i", "--calls", "-o", "calls.lst"}, kSamples).status, 0);
  const std::string plain = read_file(tmp_.path / "plain.lst");
  const std::string calls = read_file(tmp_.path / "calls.lst");
  // Everything up to the contents' last entry is the same bytes; the reports follow.
  ASSERT_GT(calls.size(), plain.size());
  EXPECT_EQ(first_difference(plain, calls.substr(0, plain.size())), "");
  EXPECT_NE(calls.find("Call Tree                                                   22 \r\n"),
            std::string::npos);
  const size_t at = calls.find("\r\nCall Tree\r\n");
  ASSERT_NE(at, std::string::npos);
  const size_t start = calls.rfind('\f', at);
  const std::string tree = calls.substr(start, calls.find('\f', at) - start);
  const std::string want =
      read_file(fs::path(SCRIVLOX_FIXTURES) / "calls" / "sample-call-tree.lst");
  EXPECT_EQ(first_difference(want, tree), "");
}

TEST_F(ProgramCalls, NamesTheLanguageReadsAsOneAndNothingElse) {
  write_file(tmp_.path / "common.prg",
             "FUNCTION gfCloseFile\r\nPARAMETERS lcAlias\r\nRETURN .T.\r\n");
  // Each trap of the first ten characters, and the same code written so that the language
  // reads it as written: long names that differ early, a name that only begins like another,
  // a function of the language whose first ten letters are a routine's name (the function
  // runs, as --calls reads it: no call).
  write_file(tmp_.path / "trap.prg",
             "DO PrintInvoiceB\r\n"
             "=gfCloseFille('CUST')\r\n"
             "FOR lnSlnCount1 = 1 TO 3\r\n"
             "   FOR lnSlnCount2 = 1 TO 2 && the inner loop\r\n"
             "      ? lnSlnCount1 ;\r\n"
             "        , lnSlnCount2\r\n"
             "   ENDFOR\r\n"
             "ENDFOR\r\n"
             "PROCEDURE PrintInvoiceB\r\nRETURN\r\n"
             "PROCEDURE PrintInvoiceA\r\nRETURN\r\n");
  write_file(tmp_.path / "fine.prg",
             "DO PrintInvB\r\n"
             "=gfCloseFile('CUST')\r\n"
             "* lnSlnCount1 and lnSlnCount2 in a comment are no variables\r\n"
             "FOR lnCounterOne = 1 TO 3\r\n"
             "   FOR lnCounterTwo = 1 TO 2\r\n"
             "      ? \"lnSlnCount1\", lnSlnCount1A\r\n"
             "   ENDFOR\r\n"
             "ENDFOR\r\n"
             "lnTotal = 1\r\nLNTOTAL = 2\r\n"
             "? PRINTSTATUS(), SUBSTR('abc', 2)\r\n"
             "PROCEDURE PrintInvB\r\nRETURN\r\n"
             "PROCEDURE PrintInvoiceList\r\nRETURN\r\n"
             "PROCEDURE PrintStatu\r\nRETURN\r\n");
  RunResult trap = run({"--check", "trap.prg", "common.prg"});
  EXPECT_EQ(trap.status, 1);
  EXPECT_EQ(trap.err,
            "trap.prg:1:4: Call of PrintInvoiceB reaches PrintInvoiceA only by the first 10 "
            "characters, at line 11\n"
            "trap.prg:2:2: Call of gfCloseFille reaches gfCloseFile only by the first 10 "
            "characters, at common.prg line 1\n"
            "trap.prg:4:8: Variable lnSlnCount2 is lnSlnCount1 to the language (the first 10 "
            "characters), first met at line 3\n"
            "trap.prg:9:11: Procedure PrintInvoiceB never runs: to the language its name is "
            "PrintInvoiceA's (the first 10 characters), at line 11\n");
  EXPECT_EQ(run({"--check", "--statements=lines", "trap.prg", "common.prg"}).status, 1);

  // Read on its own and with a listing beside it, the check finds the same.
  for (const auto& args :
       {std::vector<std::string>{"--check", "fine.prg", "common.prg"},
        std::vector<std::string>{"--check", "-o", "fine.lst", "fine.prg", "common.prg"}}) {
    RunResult fine = run(args);
    EXPECT_EQ(fine.err, "") << args[1];
    EXPECT_EQ(fine.status, 0) << args[1];
  }
  RunResult whole = run({"--check", "--significant=0", "trap.prg", "common.prg"});
  EXPECT_EQ(whole.err, "");
  EXPECT_EQ(whole.status, 0);

  RunResult json = run({"--check", "--format=json", "trap.prg", "common.prg"});
  std::vector<std::string> kinds;
  size_t from = 0;
  for (size_t nl; (nl = json.out.find('\n', from)) != std::string::npos; from = nl + 1)
    kinds.push_back(nlohmann::json::parse(json.out.substr(from, nl - from))["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"cut-call", "cut-call", "merged-variables",
                                             "shadowed-routine"}));
  EXPECT_EQ(run({"--significant=x", "trap.prg"}).status, 2);
}

TEST_F(ProgramCalls, CallGraphAsJson) {
  samples();
  RunResult r = run({"-i", "--calls", "--format=json"}, kSamples);
  ASSERT_EQ(r.status, 0) << r.err;
  const nlohmann::json graph = nlohmann::json::parse(r.out);
  EXPECT_EQ(graph["sources"]["files"], 4);
  EXPECT_EQ(graph["main_programs"], nlohmann::json::array({0}));
  // CustMenu, called from INVOICE.PRG line 25.
  bool found = false;
  for (const auto& routine : graph["routines"]) {
    if (routine["name"] != "CustMenu") continue;
    found = true;
    ASSERT_EQ(routine["callers"].size(), 1u);
    const auto& call = graph["calls"][routine["callers"][0].get<int>()];
    EXPECT_EQ(call["path"], "INVOICE.PRG");
    EXPECT_EQ(call["line"], 25);
    EXPECT_EQ(call["resolution"], "resolved");
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(fs::exists(tmp_.path / "tavrel.var"));
}

}  // namespace
}  // namespace scrivlox
