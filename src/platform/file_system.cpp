// Directories and file identities over POSIX.
#include "platform/file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/dos.h"

namespace scrivlox {

bool make_directories(const std::string& path, std::string& error) {
  std::string name = resolve_name(path);
  for (std::size_t i = 1; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/') continue;
    std::string prefix = name.substr(0, i);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      error = prefix + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st;
  if (stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = path + ": not a directory";
    return false;
  }
  return true;
}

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
  const std::size_t n = in.read_raw(buf, sizeof buf);
  std::size_t controls = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (buf[i] == 0) return true;
    if (buf[i] < 32 && !text_control(buf[i])) ++controls;
  }
  return controls * kControlShare > n;
}

}  // namespace scrivlox
