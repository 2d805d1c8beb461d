// The call graph of a run as one JSON document, for scripts: the files with their significant
// name lengths, every routine with its callers and callees, every call with its place, its
// resolution and its candidates, the main programs, the routines nothing calls, the calls
// that reach nothing (grouped by target) and those that cannot be resolved. Routines, calls
// and files are named by their ids, positions in their arrays. Lines and columns count from 1.
// Files are named as the check's reports name them. Bytes that are not UTF-8 become U+FFFD.
#pragma once

#include <string>

#include "model/program_index.h"
#include "run/report_paths.h"

namespace scrivlox {

// The document, indented, with a line end.
std::string call_graph_json(const ProgramIndex& index, const ReportPaths& paths = {});

}  // namespace scrivlox
