/*
 * Makes a directory under a fresh name for one run and later deletes it with its files; path_ is
 * non-empty only while a directory is held, which tells remove() whether there is work.
 */
#include "platform/private_dir.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace scrivlox {

bool PrivateDirectory::create() {
  remove();
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  if (base.back() != '/') base += '/';
  std::string name = base + "scrivlox-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  // mkdtemp makes the directory with mode 0700 under a name no other run has.
  if (!mkdtemp(buf.data())) {
    error_ = base + ": " + std::strerror(errno);
    return false;
  }
  path_ = std::string(buf.data()) + "/";
  error_.clear();
  return true;
}

void PrivateDirectory::remove() {
  if (path_.empty()) return;
  if (DIR* d = opendir(path_.c_str())) {
    // Names are gathered before any unlink, since deleting during a readdir scan leaves its
    // results unspecified.
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    for (const std::string& n : names) unlink((path_ + n).c_str());
  }
  rmdir(path_.c_str());
  path_.clear();
}

}  // namespace scrivlox
