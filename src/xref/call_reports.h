// The call reports of a documentation run, after the table of contents: the call tree from
// each main program, each routine's callers and callees, the routines nothing calls, the
// calls that reach nothing in the run and those that cannot be resolved. They are laid out
// here as lines of text (within the line length: a longer line goes on below, indented) and
// printed in the listing's style: each report on a new page under its heading, a page
// heading wherever a page fills, places as FILE:LINE with the file's own line numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/program_index.h"
#include "run/run_context.h"

namespace scrivlox {

struct CallReport {
  std::string title;  // 20 characters at most: it is also the report's contents entry
  std::vector<std::string> lines;
};

std::vector<CallReport> call_reports(const ProgramIndex& index, int line_length);

// The pages a report takes from a new page on.
int32_t call_report_pages(const CallReport& report, int32_t page_length);

void print_call_reports(RunContext& ctx, const std::vector<CallReport>& reports);

}  // namespace scrivlox
