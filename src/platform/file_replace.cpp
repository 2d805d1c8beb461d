#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/signals.h"

namespace scrivlox {

namespace {

constexpr std::size_t kBlock = 1 << 16;
// Names tried for a new file beside the one it replaces, when earlier ones are taken.
constexpr int kNameTries = 100;
// Numbers the new files of this program, on every thread.
std::atomic<unsigned> g_temporaries{0};

std::string reason() { return std::strerror(errno); }

bool read_all(int fd, std::string& data, std::string& error) {
  data.clear();
  char buf[kBlock];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = reason();
      return false;
    }
    if (n == 0) return true;
    data.append(buf, std::size_t(n));
  }
}

bool write_all(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = reason();
      return false;
    }
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

bool read_file_as_written(const std::string& path, std::string& data, std::string& error,
                          bool pipes) {
  // A pipe's open waits for its writer, which is what reading one means; anything else is
  // opened without waiting, so that a device is refused rather than waited on.
  struct stat st;
  const bool pipe = pipes && stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (pipe ? 0 : O_NONBLOCK));
  if (fd < 0) {
    error = reason();
    return false;
  }
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (pipe && S_ISFIFO(st.st_mode)))) {
    error = S_ISDIR(st.st_mode) ? "Is a directory" : "not a plain file";
    ::close(fd);
    return false;
  }
  if (!pipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  bool ok = read_all(fd, data, error);
  ::close(fd);
  return ok;
}

bool read_standard_input(std::string& data, std::string& error) {
  return read_all(STDIN_FILENO, data, error);
}

bool write_standard_output(std::string_view bytes, std::string& error) {
  return write_all(STDOUT_FILENO, bytes, error);
}

bool replace_file_contents(const std::string& path, std::string_view bytes, std::string& error) {
  // Through a symbolic link to the file it leads to, whose directory takes the new file.
  std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    error = reason();
    return false;
  }
  const std::string target = real.get();
  struct stat st;
  if (stat(target.c_str(), &st) != 0) {
    error = reason();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a plain file";
    return false;
  }
  // Read-only: this user may not write it, or nobody may (which root could override, but a
  // file made read-only is meant to stay as it is).
  if ((st.st_mode & 0222) == 0) {
    error = "it is read-only";
    return false;
  }
  if (access(target.c_str(), W_OK) != 0) {
    error = errno == EACCES || errno == EROFS ? "it is read-only" : reason();
    return false;
  }
  if (st.st_nlink > 1) {
    error = "it has other names (hard links) that would keep the old text";
    return false;
  }
  // The new file is made through the interrupt handler's pool: an interruption on any thread
  // deletes it (signals.h).
  std::string temporary;
  DeleteTemporaryOnInterrupt guard;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kNameTries; ++tries) {
    temporary = target + ".tmp" + std::to_string(getpid()) + "." +
                std::to_string(g_temporaries.fetch_add(1));
    fd = guard.create(temporary, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno == EINTR ? "interrupted" : "no new file can be made beside it: " + reason();
    return false;
  }
  bool ok = write_all(fd, bytes, error);
  // The owner and group stay where the system lets this user keep them (the group alone where
  // the user belongs to it); then the mode, which a change of owner may have cut.
  if (ok && fchown(fd, st.st_uid, st.st_gid) != 0) {
    [[maybe_unused]] int group_only = fchown(fd, uid_t(-1), st.st_gid);
  }
  if (ok && fchmod(fd, st.st_mode & 07777) != 0) {
    error = reason();
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = reason();
    ok = false;
  }
  // The old file is held open across the rename: freeing its blocks, which may wait for the
  // disk, then happens at the close, after the rename has let go of the directory that other
  // files being replaced beside it wait for.
  const int old_fd = ok ? ::open(target.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (ok && std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = reason();
    ok = false;
  }
  if (old_fd >= 0) ::close(old_fd);
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace scrivlox
