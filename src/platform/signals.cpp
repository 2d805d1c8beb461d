#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace scrivlox {

namespace {

// Written before a run starts and read in the handler: a fixed buffer, no allocation there.
constexpr std::size_t kNameRoom = 4096;
char g_work_file[kNameRoom];
volatile sig_atomic_t g_have_work_file = 0;
char g_temporary_file[kNameRoom];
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

DeleteOnInterrupt::DeleteOnInterrupt(InterruptSlot slot, const std::string& path) : slot_(slot) {
  const bool work = slot == InterruptSlot::kWorkFile;
  volatile sig_atomic_t& have = work ? g_have_work_file : g_have_temporary_file;
  char* name = work ? g_work_file : g_temporary_file;
  // The flag goes down while the name changes, so the handler never reads half a name.
  have = 0;
  if (path.empty() || path.size() >= kNameRoom) return;
  std::memcpy(name, path.c_str(), path.size() + 1);
  have = 1;
}

DeleteOnInterrupt::~DeleteOnInterrupt() {
  (slot_ == InterruptSlot::kWorkFile ? g_have_work_file : g_have_temporary_file) = 0;
}

void set_interrupt_restore(void (*restore)()) { g_restore = restore; }

}  // namespace scrivlox
