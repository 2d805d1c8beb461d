// Interruption: SIGINT, SIGTERM and SIGHUP (and SIGPIPE, when the reader of the output goes
// away) delete the work file of the run in progress, restore the terminal and end the program
// by the same signal. SIGXFSZ is ignored: a write past the file-size limit fails instead.
#pragma once

#include <string>

namespace scrivlox {

void install_signal_handlers();
// The absolute name of the work file to delete when interrupted; "" when no run is going on.
void set_interrupt_work_file(const std::string& path);
// A file being written under a temporary name, deleted too when interrupted; "" for none.
void set_interrupt_temporary_file(const std::string& path);
// Called (once) when interrupted, before the program ends: restores the terminal.
void set_interrupt_restore(void (*restore)());

}  // namespace scrivlox
