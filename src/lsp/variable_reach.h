// Where a variable reaches beyond its routine. A variable that is not LOCAL is private to the
// routine that holds it and seen by every routine it calls, directly or through others, until
// a routine makes a private one of its own with PRIVATE, PARAMETERS or PUBLIC; a LOCAL or
// LPARAMETERS of the name hides it in that routine alone, and the routines that one calls see
// it again. A routine that uses the name without declaring it shares the variable of its
// caller.
//
// Only calls the index resolves to one routine are followed, so a link is never a guess: a
// routine the program may also reach through an ambiguous call, a macro or a string is not
// linked (rename refuses those names on its own).
#pragma once

#include <functional>
#include <vector>

#include "lsp/workspace.h"

namespace scrivlox::lsp {

struct SharedUse {
  int32_t file = 0;
  int32_t name = 0;  // index into the model's names
};

// The uses of the variable that the name `name` of `file` stands for, its own routine's first
// (in order), then those of the routines that share it, by routine id. A LOCAL variable has
// its routine's uses alone. `stop` is asked now and then; true ends the walk with what it has.
std::vector<SharedUse> shared_variable_uses(Workspace& ws, int32_t file, int32_t name,
                                            const std::function<bool()>& stop = {});
// The same for the name `name` in the model's routine `routine`, used there or not: what a
// variable of that name there would share (its uses there first). Without `callers`, only the
// routines it calls: for a variable the routine would make its own.
std::vector<SharedUse> shared_variable_uses(Workspace& ws, int32_t file, int32_t routine,
                                            const std::string& name, bool callers,
                                            const std::function<bool()>& stop = {});

}  // namespace scrivlox::lsp
