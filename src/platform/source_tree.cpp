/*
 * Lists source files by working through a stack of directories still to read. Each entry is tested
 * with lstat, then either pushed as a further directory or matched by extension and kept. Failures
 * go into the result beside the files, and both lists are sorted at the end because readdir gives
 * no fixed order.
 */
#include "platform/source_tree.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace scrivlox {

namespace {

bool has_extension(const std::string& name, const std::vector<std::string>& extensions) {
  for (const std::string& ext : extensions) {
    // The name needs at least one character before the dot: for "prg", "a.prg" passes with five
    // characters while ".prg" has four and is skipped.
    if (name.size() < ext.size() + 2 || name[name.size() - ext.size() - 1] != '.') continue;
    if (upper(name.substr(name.size() - ext.size())) == upper(ext)) return true;
  }
  return false;
}

std::string joined(const std::string& dir, const std::string& name) {
  return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

TreeWalk walk_tree(const std::string& dir, const std::vector<std::string>& extensions) {
  TreeWalk walk;
  // Directories still to read; an explicit list keeps a deep tree off the call stack.
  std::vector<std::string> pending{dir};
  while (!pending.empty()) {
    std::string current = std::move(pending.back());
    pending.pop_back();
    DIR* d = opendir(current.c_str());
    if (!d) {
      walk.unreadable.push_back({current, std::strerror(errno)});
      continue;
    }
    for (;;) {
      // readdir returns null both at the end and on an error, and only errno tells them apart. It
      // is cleared before each call because lstat or stat below may have left a value in it.
      errno = 0;
      dirent* e = readdir(d);
      if (!e) {
        if (errno != 0) walk.unreadable.push_back({current, std::strerror(errno)});
        break;
      }
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string path = joined(current, name);
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        // Only directories are dropped for a leading dot; a hidden plain file can still match, and
        // the starting directory is read whatever its name.
        if (name[0] != '.') pending.push_back(path);
        continue;
      }
      // A link counts only when it leads to a plain file.
      if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) continue;
      if (S_ISREG(st.st_mode) && has_extension(name, extensions)) walk.files.push_back(path);
    }
    closedir(d);
  }
  std::sort(walk.files.begin(), walk.files.end());
  std::sort(walk.unreadable.begin(), walk.unreadable.end(),
            [](const auto& a, const auto& b) { return a.path < b.path; });
  return walk;
}

}  // namespace scrivlox
