// Interruption: SIGINT, SIGTERM and SIGHUP (and SIGPIPE, when the reader of the output goes
// away) delete the work file of the run in progress, restore the terminal and end the program
// by the same signal. SIGXFSZ is ignored: a write past the file-size limit fails instead.
#pragma once

#include <string>

namespace scrivlox {

void install_signal_handlers();

// The files an interruption deletes: the run's work file, an indented copy and another output
// being written under a temporary name, the copy of standard input read as a source; then the
// directory made for the run's work file, with the plain files left in it (the copies of pipes
// read as sources). One of each at a time.
enum class InterruptSlot {
  kWorkFile,
  kTemporaryFile,
  kTemporaryOutput,
  kStandardInputCopy,
  kWorkDirectory
};

// Registers a file to delete when the program is interrupted, from the moment the file is
// created (and held) until the guard goes. The name should be absolute: the handler cannot
// know the directory it was meant for.
class DeleteOnInterrupt {
 public:
  DeleteOnInterrupt(InterruptSlot slot, const std::string& path);
  ~DeleteOnInterrupt();
  DeleteOnInterrupt(const DeleteOnInterrupt&) = delete;
  DeleteOnInterrupt& operator=(const DeleteOnInterrupt&) = delete;

 private:
  InterruptSlot slot_;
};

// Registers a file being written beside the one it will replace, as DeleteOnInterrupt does,
// but in one of a pool of slots, so that several threads may each hold one: the formatter
// replaces sources on every processor. A thread that finds every slot taken waits for one.
// The other threads go on while the handler runs: a file made with create() exists before the
// handler deletes the pool's files, or is never made.
constexpr int kTemporaryFileSlots = 32;

class DeleteTemporaryOnInterrupt {
 public:
  // Holds a slot, for create().
  DeleteTemporaryOnInterrupt() = default;
  // Registers a file made already.
  explicit DeleteTemporaryOnInterrupt(const std::string& path);
  // Makes the file (it must not exist; mode as for open) and registers it, as one step that
  // an interruption on any thread comes wholly before or after. Returns the descriptor, or -1
  // with errno: EEXIST for a name that is taken (try another), EINTR once the program is
  // being interrupted.
  int create(const std::string& path, unsigned mode);
  ~DeleteTemporaryOnInterrupt();
  DeleteTemporaryOnInterrupt(const DeleteTemporaryOnInterrupt&) = delete;
  DeleteTemporaryOnInterrupt& operator=(const DeleteTemporaryOnInterrupt&) = delete;

 private:
  void claim();
  int slot_ = -1;
};

// Registers a directory (files, and subdirectories down to 16 levels) that an interruption
// deletes with everything in it: a site being built. One at a time; the directory is held open so
// that the handler can list it without allocating.
class EmptyOnInterrupt {
 public:
  explicit EmptyOnInterrupt(const std::string& path);
  ~EmptyOnInterrupt();
  EmptyOnInterrupt(const EmptyOnInterrupt&) = delete;
  EmptyOnInterrupt& operator=(const EmptyOnInterrupt&) = delete;

 private:
  int fd_ = -1;
};

// Called (once) when interrupted, before the program ends: restores the terminal.
void set_interrupt_restore(void (*restore)());

}  // namespace scrivlox
