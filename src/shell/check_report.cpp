/*
 * Turns Problem records into report text: a plain line, a JSON object on a line of its own, or one
 * SARIF log, with a summary line made from a tally. The functions keep no state and return
 * strings, leaving the writing to the caller. The kKinds table ties the forms together, since a
 * ProblemKind's value selects its id and also its place among the SARIF rules. Lines are made one
 * problem at a time, while sarif_log needs the whole list because its log is a single document.
 */
#include "shell/check_report.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace scrivlox {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kToolName = "scrivlox";
// Links each relative artifact to the base directory: artifact_location and originalUriBaseIds
// must use the same id.
constexpr const char* kBaseId = "SRCROOT";
constexpr const char* kSarifSchema = "https://json.schemastore.org/sarif-2.1.0.json";
constexpr int kSarifIndent = 2;

// The id is what scripts see in the JSON lines, the summary and the SARIF results, so changing one
// changes the output formats.
struct KindInfo {
  const char* id;
  const char* description;  // the rule's short description in SARIF
};

// In the order of ProblemKind.
const KindInfo kKinds[kProblemKinds] = {
    {"structure", "A structure statement without the statement that opens it"},
    {"unpaired-quote", "A quotation mark without its partner on the line"},
    {"open-structure", "A control structure left open at the end of its subroutine or file"},
    {"binary-file", "A file that looks binary rather than program source"},
    {"shadowed-routine",
     "A routine that never runs: to the language its name is another's, the same in its first "
     "characters"},
    {"merged-variables",
     "Two variables of one routine that the language reads as one, the same in their first "
     "characters"},
    {"cut-call",
     "A call that reaches its routine only because the language reads the first "
     "characters of a name"},
    {"missing-include", "An INCLUDE statement whose file cannot be found or read"},
    {"alert", "An alert of the run"},
};
// Rules are the kinds of findings in the source; alerts are notifications, not results.
constexpr std::size_t kRules = static_cast<std::size_t>(ProblemKind::kAlert);

// No range check: kind must be below kProblemKinds.
const KindInfo& info(ProblemKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

// Never throws on bytes that are not UTF-8: each becomes U+FFFD.
std::string dump(const Json& j, int indent = -1) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter C3 A9 becomes %C3%A9. The
// bytes are read as unsigned char because a negative value would make c >> 4 index before kHex.
std::string percent_encoded(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (is_unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// A file under the base directory is named relative to SRCROOT; another absolute one by its
// own file URI.
Json artifact_location(const std::string& file, const std::string& base_dir) {
  namespace fs = std::filesystem;
  // Normalizing is done on the text alone, without touching the disk: /w/src/../a.p becomes
  // /w/a.p, and symbolic links are not followed.
  fs::path p = fs::path(file).lexically_normal();
  if (p.is_absolute() && !base_dir.empty()) {
    fs::path rel = p.lexically_relative(fs::path(base_dir).lexically_normal());
    // With base /w, /w/src/a.p becomes src/a.p. /x/b.p would become ../x/b.p, whose first part
    // shows it lies outside the base, so it stays absolute.
    if (!rel.empty() && *rel.begin() != "..") p = rel;
  }
  if (p.is_absolute()) return Json{{"uri", "file://" + percent_encoded(p.string())}};
  return Json{{"uri", percent_encoded(p.string())}, {"uriBaseId", kBaseId}};
}

// Each part of the region depends on the one before: no column without a line, no end column
// without a start column. A problem with no line names only its file.
Json location(const Problem& p, const std::string& base_dir) {
  Json physical{{"artifactLocation", artifact_location(p.file, base_dir)}};
  if (p.line > 0) physical["region"] = Json{{"startLine", p.line}};
  if (p.line > 0 && p.column > 0) physical["region"]["startColumn"] = p.column;
  if (p.line > 0 && p.column > 0 && p.end_column > 0)
    physical["region"]["endColumn"] = p.end_column;
  return Json{{"physicalLocation", physical}};
}

std::string one_line(const std::string& message) {
  std::string out = message;
  for (char& c : out)
    if (c == '|') c = ' ';  // the pieces of an alert
  return out;
}

}  // namespace

// Matches the exact lower-case words; for other text it returns false and leaves format as it was.
bool parse_check_format(const std::string& text, CheckFormat& format) {
  if (text == "gcc")
    format = CheckFormat::kGcc;
  else if (text == "json")
    format = CheckFormat::kJson;
  else if (text == "sarif")
    format = CheckFormat::kSarif;
  else
    return false;
  return true;
}

const char* problem_kind_id(ProblemKind kind) { return info(kind).id; }

// The text a report gives a problem: an alert about a file says why, after the file's name.
std::string report_text(const Problem& p) {
  return p.reason.empty() ? one_line(p.message) : one_line(p.reason);
}

// A problem with a reason is shown as tool, file and reason, without its line. Otherwise the place
// is as exact as the data allows: a.p:12:5, a.p:12, a.p, or the tool's name when there is no file.
std::string problem_line(const Problem& p) {
  if (!p.reason.empty())
    return std::string(kToolName) + ": " + p.file + ": " + report_text(p) + "\n";
  std::string where;
  if (p.file.empty()) {
    where = kToolName;
  } else if (p.line <= 0) {
    where = p.file;
  } else {
    where = p.file + ":" + std::to_string(p.line);
    if (p.column > 0) where += ":" + std::to_string(p.column);
  }
  return where + ": " + one_line(p.message) + "\n";
}

// The file and line keys are always written, as null when unknown, while the column keys are left
// out instead. The default indent of dump keeps the object on one line.
std::string json_problem_line(const Problem& p) {
  Json j;
  j["file"] = p.file.empty() ? Json() : Json(p.file);
  j["line"] = p.line > 0 ? Json(p.line) : Json();
  if (p.column > 0) j["column"] = p.column;
  if (p.column > 0 && p.end_column > 0) j["end_column"] = p.end_column;
  j["message"] = report_text(p);
  j["kind"] = problem_kind_id(p.kind);
  return dump(j) + "\n";
}

// Alerts count as problems here too. One file with two unpaired quotes and one alert gives
// "scrivlox: 1 file, 3 problems (2 unpaired-quote, 1 alert)"; kinds with a zero count are skipped.
std::string check_summary(const CheckTally& tally) {
  int total = 0;
  std::string kinds;
  for (std::size_t k = 0; k < kProblemKinds; ++k) {
    if (tally.by_kind[k] == 0) continue;
    total += tally.by_kind[k];
    if (!kinds.empty()) kinds += ", ";
    kinds += std::to_string(tally.by_kind[k]) + " " + kKinds[k].id;
  }
  std::string out = std::string(kToolName) + ": " + std::to_string(tally.files) +
                    (tally.files == 1 ? " file, " : " files, ");
  if (total == 0) return out + "no problems\n";
  return out + std::to_string(total) + (total == 1 ? " problem (" : " problems (") + kinds + ")\n";
}

std::string sarif_log(const std::vector<Problem>& problems, const SarifRun& run) {
  Json rules = Json::array();
  for (std::size_t k = 0; k < kRules; ++k) {
    rules.push_back({{"id", kKinds[k].id},
                     {"shortDescription", {{"text", kKinds[k].description}}},
                     {"defaultConfiguration", {{"level", "warning"}}}});
  }
  Json results = Json::array();
  Json notifications = Json::array();
  for (const Problem& p : problems) {
    Json message{{"text", report_text(p)}};
    // Alerts must leave the loop here: kAlert has no entry in rules, so a result made from one
    // would carry a ruleIndex past the end.
    if (p.kind == ProblemKind::kAlert) {
      Json n{{"message", message}, {"level", "error"}};
      if (!p.file.empty()) n["locations"] = Json::array({location(p, run.base_dir)});
      notifications.push_back(n);
      continue;
    }
    // The enum value serves as ruleIndex because rules was filled from kKinds in the same order,
    // starting at 0.
    Json r{{"ruleId", problem_kind_id(p.kind)},
           {"ruleIndex", static_cast<int>(p.kind)},
           {"level", "warning"},
           {"message", message}};
    if (!p.file.empty()) r["locations"] = Json::array({location(p, run.base_dir)});
    results.push_back(r);
  }
  // Success is what the caller put in run; it is not worked out from the alerts in the list.
  Json invocation{{"executionSuccessful", run.execution_successful}};
  // The notifications key is left out when there are none, while results is written even as an
  // empty array.
  if (!notifications.empty()) invocation["toolExecutionNotifications"] = notifications;
  Json sarif_run{
      {"tool",
       {{"driver", {{"name", kToolName}, {"version", run.tool_version}, {"rules", rules}}}}},
      {"invocations", Json::array({invocation})},
      {"results", results}};
  if (!run.base_dir.empty())
    sarif_run["originalUriBaseIds"] = {
        {kBaseId, {{"uri", "file://" + percent_encoded(run.base_dir)}}}};
  Json log{{"$schema", kSarifSchema}, {"version", "2.1.0"}, {"runs", Json::array({sarif_run})}};
  return dump(log, kSarifIndent) + "\n";
}

}  // namespace scrivlox
