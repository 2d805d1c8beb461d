// The check mode's formats for the problems of a run. `gcc` is one FILE:LINE: message line per
// problem, as compilers write them, for standard error; `json` one JSON object per problem
// and line; `sarif` one SARIF 2.1.0 log for code-scanning tools, with a rule per kind of
// finding, the run's alerts as the tool's execution notifications, and file URIs relative to
// the base id SRCROOT (the directory the run started in).
//
// Names and messages are bytes (file names as the system holds them, source text in code
// page 437). JSON wants UTF-8: a byte that is not part of a valid UTF-8 sequence becomes
// U+FFFD, so the output is always valid JSON and nothing throws.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "run/problem.h"
#include "run/report_paths.h"

namespace scrivlox {

enum class CheckFormat { kGcc, kJson, kSarif };

// "gcc", "json" or "sarif"; false for anything else.
bool parse_check_format(const std::string& text, CheckFormat& format);

// The id of the kind in every format: "structure", "unpaired-quote", "open-structure",
// "binary-file", "shadowed-routine", "merged-variables", "cut-call", "missing-include", "alert".
const char* problem_kind_id(ProblemKind kind);

// gcc: "FILE:LINE: message", "FILE: message" without a line, "scrivlox: message" without a
// file; the "|"-separated pieces of an alert on one line; line end included.
std::string problem_line(const Problem& p);

// json: {"file":..., "line":..., "message":..., "kind":...} and a line end; file and line are
// null when the problem has none.
std::string json_problem_line(const Problem& p);

constexpr std::size_t kProblemKinds = 9;

// What the gcc format's summary line counts.
struct CheckTally {
  int files = 0;
  std::array<int, kProblemKinds> by_kind{};
  void count(const Problem& p) { ++by_kind[static_cast<std::size_t>(p.kind)]; }
};

// "scrivlox: 3 files, 4 problems (2 structure, 2 open-structure)" with its line end.
std::string check_summary(const CheckTally& tally);

struct SarifRun {
  std::string tool_version;
  std::string base_dir;  // absolute, ending in "/": the directory SRCROOT stands for
  bool execution_successful = true;
};

// The whole log, indented, with a line end.
std::string sarif_log(const std::vector<Problem>& problems, const SarifRun& run);

}  // namespace scrivlox
