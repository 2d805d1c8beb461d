// Directories and file identities over POSIX.
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos.h"

namespace scrivlox {

bool make_directories(const std::string& path, std::string& error) {
  std::string name = resolve_name(path);
  // Each prefix that ends before a slash is made in turn, then the whole name: "/a/b" makes "/a"
  // and then "/a/b". Starting at 1 keeps a leading slash from giving an empty prefix.
  for (std::size_t i = 1; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/') continue;
    std::string prefix = name.substr(0, i);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      error = prefix + ": " + std::strerror(errno);
      return false;
    }
  }
  // mkdir reports EEXIST for a plain file of that name too, so only this check proves that the
  // result is a directory.
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = path + ": not a directory";
    return false;
  }
  return true;
}

std::string input_error(const std::string& name) {
  const std::string path = resolve_name(name);
  struct stat st;
  // For an empty path stat is not called and errno holds nothing of use, hence the fixed ENOENT.
  if (path.empty() || stat(path.c_str(), &st) != 0)
    return std::strerror(path.empty() ? ENOENT : errno);
  if (S_ISDIR(st.st_mode)) return "";
  if (S_ISFIFO(st.st_mode)) return access(path.c_str(), R_OK) == 0 ? "" : std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return "";
}

std::string output_error(const std::string& path, bool directory_wanted) {
  if (path.empty()) return std::strerror(ENOENT);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) != directory_wanted)
      return std::strerror(directory_wanted ? ENOTDIR : EISDIR);
    if (!directory_wanted && access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    return "";
  }
  // Only a missing name goes on to the folder checks; any other failure, such as a path that leads
  // through a plain file, is the answer itself.
  if (errno != ENOENT) return std::strerror(errno);
  // A site's missing folders are made; a file needs its folder.
  if (directory_wanted) return "";
  // "out.txt" is checked against ".", "/out.txt" against "/", and "a/b.txt" against "a".
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  if (stat(folder.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  // Making an entry in a folder takes search permission as well as write permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

bool is_pipe_as_written(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// stat follows symbolic links, so a link and its target get the same identity, as do two hard
// links. On failure id keeps its earlier value.
bool file_identity(const std::string& path, FileIdentity& id) {
  struct stat st;
  if (stat(resolve_name(path).c_str(), &st) != 0) return false;
  id.device = uint64_t(st.st_dev);
  id.inode = uint64_t(st.st_ino);
  return true;
}

namespace {

constexpr std::size_t kBinaryProbe = 4096;
constexpr std::size_t kControlShare = 8;  // one control byte in eight makes a file binary

bool text_control(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == 26 || c == 27;
}

}  // namespace

bool content_looks_binary(const std::string& path) {
  InputFile in;
  if (!in.open(path)) return false;
  unsigned char buf[kBinaryProbe];
  // read_raw does not stop at Ctrl-Z as the line reader does, so bytes behind one are judged too.
  const std::size_t n = in.read_raw(buf, sizeof buf);
  return bytes_look_binary(std::string_view(reinterpret_cast<const char*>(buf), n));
}

bool bytes_look_binary(std::string_view bytes) {
  const std::size_t n = std::min(bytes.size(), kBinaryProbe);
  std::size_t controls = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 0) return true;
    if (c < 32 && !text_control(c)) ++controls;
  }
  // Multiplying avoids the rounding of a division: in 4096 bytes, 512 controls still pass as text
  // and 513 do not. Empty input compares 0 with 0 and counts as text.
  return controls * kControlShare > n;
}

}  // namespace scrivlox
