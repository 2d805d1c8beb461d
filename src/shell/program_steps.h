// The steps of a processing run over the whole program (program_run.h), for the run itself:
// declared apart so that the run's own code needs none of the model's types.
#pragma once

#include <string>

namespace scrivlox {

struct Context;

// The run has begun reading the source `name`.
void program_source_started(Context& ctx, const std::string& name);

// Reads every source the run named into its model and builds the index; an alert when a
// source cannot be read again.
void read_whole_program(Context& ctx);

// The table of contents, with the call reports after it when the run asks for them.
void print_contents_and_call_reports(Context& ctx);

}  // namespace scrivlox
