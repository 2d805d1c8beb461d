// The conventional form of the command line (getopt_long): the same settings as the DOS form,
// with errors reported, standard output as a documentation target, and the check mode.
#pragma once

#include <string>
#include <vector>

#include "shell/context.h"

namespace scrivlox {

struct ConventionalResult {
  bool exit_now = false;  // help, version or a usage error: end with status
  int status = 0;
  bool batch = false;
  bool check = false;
  bool force_headless = false;  // documentation to standard output
  // The settings in the order they were given, applied after the screen is set up.
  std::vector<std::pair<int, std::string>> actions;
};

ConventionalResult parse_conventional(Context& ctx, int argc, char** argv);
void apply_conventional(Context& ctx, const ConventionalResult& r);
// Exit status of a check run: 0 without problems, 1 with at least one.
int check_status(const Context& ctx);

}  // namespace scrivlox
