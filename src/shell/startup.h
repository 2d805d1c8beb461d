// Start-up and the outer control flow: gather the environment, set the defaults, answer "/?",
// build the screen, apply the command line, then run once in batch mode or serve the menu.
#pragma once

#include "shell/context.h"

namespace scrivlox {

// Sets the integer defaults, the environment values and the text defaults.
void set_defaults(Context& ctx);

// The whole program; returns the exit status.
int run_program(int argc, char** argv);

}  // namespace scrivlox
