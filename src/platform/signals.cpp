#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace scrivlox {

namespace {

// Written before a run starts and read in the handler: a fixed buffer, no allocation there.
char g_work_file[4096];
volatile sig_atomic_t g_have_work_file = 0;
char g_temporary_file[4096];
volatile sig_atomic_t g_have_temporary_file = 0;
void (*volatile g_restore)() = nullptr;

void on_signal(int sig) {
  if (g_have_work_file) unlink(g_work_file);
  if (g_have_temporary_file) unlink(g_temporary_file);
  if (auto restore = g_restore) {
    g_restore = nullptr;
    restore();
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void install_signal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  // SIGPIPE too: documentation on standard output read by "head" ends the program the same way,
  // and its work file must not outlive it.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(sig, &sa, nullptr);
  // A file grown past the file-size limit must fail the write, which the run reports as a
  // full disk, instead of ending the program with its work file left behind.
  signal(SIGXFSZ, SIG_IGN);
}

void set_interrupt_work_file(const std::string& path) {
  g_have_work_file = 0;
  if (path.empty() || path.size() >= sizeof g_work_file) return;
  std::memcpy(g_work_file, path.c_str(), path.size() + 1);
  g_have_work_file = 1;
}

void set_interrupt_temporary_file(const std::string& path) {
  g_have_temporary_file = 0;
  if (path.empty() || path.size() >= sizeof g_temporary_file) return;
  std::memcpy(g_temporary_file, path.c_str(), path.size() + 1);
  g_have_temporary_file = 1;
}

void set_interrupt_restore(void (*restore)()) { g_restore = restore; }

}  // namespace scrivlox
