// The formatter's runs from the command line: one FILE or standard input to standard output,
// FILEs and directories in place, as a unified diff, or as a check that names each file that
// would change. Nothing is written for a file that would read differently formatted.
//
// Exit status: 0 done (and with --diff or --check, no file would change); 1 with --diff or
// --check, a file would change; 3 a file could not be read, formatted safely or written, which
// wins over 1.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/reindent.h"
#include "shell/context.h"
#include "shell/conventional.h"

namespace scrivlox {

struct ReindentJob {
  enum class Mode { kPrint, kInPlace, kDiff, kCheck };
  Mode mode = Mode::kPrint;
  std::vector<std::string> inputs;  // files and directories; "-" for standard input
  std::vector<std::string> extensions = {"prg"};
  std::string stdin_name = "-";
  FormatOptions format;
};

// Where a run's texts go: standard output (false, with the reason, when it cannot be written)
// and standard error.
struct ReindentSinks {
  std::function<bool(std::string_view, std::string& error)> out;
  std::function<void(const std::string&)> err;
  std::function<bool(std::string& data, std::string& error)> read_stdin;
};

int run_reindent(const ReindentJob& job, const ReindentSinks& sinks);

// Why the command line's --reindent options cannot run together; "" when they can.
std::string reindent_usage_problem(const ConventionalResult& conv);

// The run the command line asks for, with the program's standard streams.
int run_reindent_command(Context& ctx, const ConventionalResult& conv);

}  // namespace scrivlox
