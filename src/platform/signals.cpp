#include "platform/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace scrivlox {

namespace {

// Written before a run starts and read in the handler: fixed buffers, no allocation there.
// One per InterruptSlot, in its order.
constexpr std::size_t kNameRoom = 4096;
constexpr std::size_t kSlots = 5;
char g_names[kSlots][kNameRoom];
volatile sig_atomic_t g_have[kSlots] = {0, 0, 0, 0, 0};
void (*volatile g_restore)() = nullptr;
// The pool of DeleteTemporaryOnInterrupt: a slot is claimed by its atomic flag (lock-free, so
// the handler may read it), its name written, then marked as holding a name.
constexpr int kPoolSlots = kTemporaryFileSlots;
char g_pool_names[kPoolSlots][kNameRoom];
std::atomic<int> g_pool_state[kPoolSlots];  // 0 free, 1 claimed, 2 holding a name
static_assert(std::atomic<int>::is_always_lock_free);
// Raised when the handler begins, before it deletes the pool's files; the threads making a
// file of the pool at that moment (see DeleteTemporaryOnInterrupt::create).
std::atomic<int> g_interrupted{0};
std::atomic<int> g_creating{0};
// The signals the handler takes.
constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
// The directory that EmptyOnInterrupt holds: its path and an open descriptor.
char g_dir_name[kNameRoom];
volatile sig_atomic_t g_dir_fd = -1;

// Deletes everything in a directory, its subdirectories (down to kMaxDepth levels) with their
// files. getdents64, openat and unlinkat are system calls, safe in a handler, where opendir
// would allocate; each level reads into a buffer of its own.
constexpr int kMaxDepth = 16;

void empty_at(int fd, int depth) {
  alignas(8) static char bufs[kMaxDepth][4096];
  char* buf = bufs[depth];
  for (;;) {
    long n = syscall(SYS_getdents64, fd, buf, sizeof bufs[0]);
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      const char* entry = buf + at;
      unsigned short length;
      std::memcpy(&length, entry + 16, sizeof length);
      const unsigned char type = static_cast<unsigned char>(entry[18]);
      const char* name = entry + 19;
      at += length;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      if (type != DT_DIR && unlinkat(fd, name, 0) == 0) continue;
      if (depth + 1 >= kMaxDepth) continue;
      const int sub = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      empty_at(sub, depth + 1);
      close(sub);
      unlinkat(fd, name, AT_REMOVEDIR);
    }
  }
}

// Deletes the held directory with everything in it.
void empty_directory() {
  const int fd = g_dir_fd;
  if (fd < 0) return;
  empty_at(fd, 0);
  rmdir(g_dir_name);
}

constexpr std::size_t index_of(InterruptSlot slot) { return static_cast<std::size_t>(slot); }

void on_signal(int sig) {
  g_interrupted.store(1);
  while (g_creating.load() != 0) {
  }
  for (InterruptSlot file : {InterruptSlot::kWorkFile, InterruptSlot::kTemporaryFile,
                             InterruptSlot::kTemporaryOutput, InterruptSlot::kStandardInputCopy})
    if (g_have[index_of(file)]) unlink(g_names[index_of(file)]);
  for (int i = 0; i < kPoolSlots; ++i)
    if (g_pool_state[i].load(std::memory_order_acquire) == 2) unlink(g_pool_names[i]);
  empty_directory();
  if (g_have[index_of(InterruptSlot::kWorkDirectory)]) {
    // The run's own directory: whatever is left in it (the copies of pipes read as sources)
    // goes with it.
    const char* name = g_names[index_of(InterruptSlot::kWorkDirectory)];
    const int fd = open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      empty_at(fd, 0);
      close(fd);
    }
    rmdir(name);
  }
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
  for (int sig : kHandled) sigaction(sig, &sa, nullptr);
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

void DeleteTemporaryOnInterrupt::claim() {
  for (;;) {
    for (int i = 0; i < kPoolSlots; ++i) {
      int expected = 0;
      if (g_pool_state[i].compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
        slot_ = i;
        return;
      }
    }
    std::this_thread::yield();
  }
}

DeleteTemporaryOnInterrupt::DeleteTemporaryOnInterrupt(const std::string& path) {
  if (path.empty() || path.size() >= kNameRoom) return;
  claim();
  std::memcpy(g_pool_names[slot_], path.c_str(), path.size() + 1);
  g_pool_state[slot_].store(2, std::memory_order_release);
}

int DeleteTemporaryOnInterrupt::create(const std::string& path, unsigned mode) {
  if (path.empty() || path.size() >= kNameRoom) {
    errno = ENAMETOOLONG;
    return -1;
  }
  if (slot_ < 0) claim();
  // The handler never runs on this thread in here, and waits for every thread in here to
  // leave, so the file exists under its registered name before the handler looks, or is
  // never made.
  sigset_t stop, before;
  sigemptyset(&stop);
  for (int sig : kHandled) sigaddset(&stop, sig);
  pthread_sigmask(SIG_BLOCK, &stop, &before);
  g_creating.fetch_add(1);
  int fd = -1, error = EINTR;
  if (g_interrupted.load() == 0) {
    g_pool_state[slot_].store(1, std::memory_order_release);
    std::memcpy(g_pool_names[slot_], path.c_str(), path.size() + 1);
    g_pool_state[slot_].store(2, std::memory_order_release);
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    error = errno;
    // A name that was taken is someone else's file: not one to delete.
    if (fd < 0) g_pool_state[slot_].store(1, std::memory_order_release);
  }
  g_creating.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return fd;
}

DeleteTemporaryOnInterrupt::~DeleteTemporaryOnInterrupt() {
  if (slot_ >= 0) g_pool_state[slot_].store(0, std::memory_order_release);
}

EmptyOnInterrupt::EmptyOnInterrupt(const std::string& path) {
  g_dir_fd = -1;
  if (path.empty() || path.size() >= kNameRoom) return;
  fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  std::memcpy(g_dir_name, path.c_str(), path.size() + 1);
  g_dir_fd = fd_;
}

EmptyOnInterrupt::~EmptyOnInterrupt() {
  g_dir_fd = -1;
  if (fd_ >= 0) close(fd_);
}

void set_interrupt_restore(void (*restore)()) { g_restore = restore; }

}  // namespace scrivlox
