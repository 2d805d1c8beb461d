#include "platform/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace scrivlox {

namespace {

// Written before a run starts and read in the handler: fixed buffers, no allocation there.
// One per InterruptSlot, in its order.
constexpr std::size_t kNameRoom = 4096;
constexpr std::size_t kSlots = 3;
char g_names[kSlots][kNameRoom];
volatile sig_atomic_t g_have[kSlots] = {0, 0, 0};
void (*volatile g_restore)() = nullptr;

constexpr std::size_t index_of(InterruptSlot slot) { return static_cast<std::size_t>(slot); }

void on_signal(int sig) {
  for (InterruptSlot file : {InterruptSlot::kWorkFile, InterruptSlot::kTemporaryFile})
    if (g_have[index_of(file)]) unlink(g_names[index_of(file)]);
  if (g_have[index_of(InterruptSlot::kWorkDirectory)])
    rmdir(g_names[index_of(InterruptSlot::kWorkDirectory)]);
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
  volatile sig_atomic_t& have = g_have[index_of(slot)];
  // The flag goes down while the name changes, so the handler never reads half a name.
  have = 0;
  if (path.empty() || path.size() >= kNameRoom) return;
  std::memcpy(g_names[index_of(slot)], path.c_str(), path.size() + 1);
  have = 1;
}

DeleteOnInterrupt::~DeleteOnInterrupt() { g_have[index_of(slot_)] = 0; }

void set_interrupt_restore(void (*restore)()) { g_restore = restore; }

}  // namespace scrivlox
