/*
 * Collects a run's output files in a fresh directory beside the final one and moves them over on
 * commit. create() makes that directory and registers it for deletion on interruption; the caller
 * then writes under path(). commit() checks for clashes with the run's sources, writes the
 * manifest, and either renames the whole directory or merges it file by file, using the previous
 * manifest to find stale files. A non-empty path_ means that a staged directory is still owned,
 * and remove_staged() relies on it.
 */
#include "platform/staged_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace scrivlox {

namespace {

// The plain files of a directory and of its subdirectories, by their paths relative to it
// ("a.html", "d01/b.html"); with `folders`, the subdirectories too, deepest first.
void files_in(const std::string& dir, const std::string& under, std::vector<std::string>& names,
              std::vector<std::string>* folders) {
  DIR* d = opendir((dir + under).c_str());
  if (!d) return;
  std::vector<std::string> subs;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as neither file nor directory and the
    // walk cannot leave the tree through it.
    if (name == "." || name == ".." || lstat((dir + under + name).c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) names.push_back(under + name);
    if (S_ISDIR(st.st_mode)) subs.push_back(under + name + "/");
  }
  // Closed before descending, so that only one directory is open at a time however deep the tree
  // is.
  closedir(d);
  for (const std::string& sub : subs) {
    files_in(dir, sub, names, folders);
    // Added after its own subdirectories: "a/b/" comes before "a/", the order in which rmdir finds
    // them empty.
    if (folders) folders->push_back(sub);
  }
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  files_in(dir, "", names, nullptr);
  std::sort(names.begin(), names.end());
  return names;
}

// A name a manifest may list: a path inside the directory, never one that leads out of it.
bool inside(const std::string& name) {
  // Checked part by part: "d01/b.html" passes, while "/x", "../x", "a//b" and "d01/" are refused,
  // the last two for an empty part.
  if (name.empty() || name[0] == '/') return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = name.find('/', start);
    std::string part = name.substr(start, end == std::string::npos ? end : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// A missing or unreadable manifest gives an empty set, so commit() then removes nothing as stale.
// Lines that fail inside() are dropped, because the names returned here are later deleted.
std::set<std::string> manifest_names(const std::string& file) {
  std::set<std::string> names;
  std::string text;
  if (!read_whole_file(file, text)) return names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (inside(name)) names.insert(name);
    start = end + 1;
  }
  return names;
}

// Makes each directory that ends before a slash, but not the last component: "a/b/c" makes "a" and
// "a/b". Starting at 1 passes over the slash of an absolute path.
bool make_parents(const std::string& path, std::string& error) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) {
      error = prefix + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

StagedDirectory::~StagedDirectory() { remove_staged(); }

bool StagedDirectory::create(const std::string& final_dir, std::string& error) {
  final_ = final_dir;
  while (final_.size() > 1 && final_.back() == '/') final_.pop_back();
  struct stat st;
  if (stat(final_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    error = final_ + ": " + std::strerror(ENOTDIR);
    return false;
  }
  if (!make_parents(final_, error)) return false;
  std::string base = final_ + ".tmp" + std::to_string(getpid());
  std::string candidate = base;
  for (int i = 1;; ++i) {
    // mkdir itself tests whether the name is free, so no other process can take it between a check
    // and the creation. With process 123, "site.tmp123" is tried first, then "site.tmp123.1". A
    // name beside the final one normally keeps both on one file system, which rename needs.
    if (mkdir(candidate.c_str(), 0777) == 0) break;
    if (errno != EEXIST) {
      error = candidate + ": " + std::strerror(errno);
      return false;
    }
    candidate = base + "." + std::to_string(i);
  }
  // Made absolute so that a later change of working directory affects neither the cleanup nor the
  // guard.
  path_ = absolute_path(candidate) + "/";
  guard_.emplace(path_);
  return true;
}

// Does nothing when path_ is empty: before create(), after a commit or on a second call. Files go
// first, then folders from the deepest up, since rmdir takes only empty directories.
void StagedDirectory::remove_staged() {
  if (path_.empty()) return;
  std::vector<std::string> names, folders;
  files_in(path_, "", names, &folders);
  for (const std::string& name : names) unlink((path_ + name).c_str());
  for (const std::string& folder : folders) rmdir((path_ + folder).c_str());
  rmdir(path_.c_str());
  guard_.reset();
  path_.clear();
}

bool StagedDirectory::commit(const std::vector<FileId>& keep, std::string& error) {
  const std::vector<std::string> written = files_in(path_);
  const std::string dir = final_ + "/";
  // The whole list is checked before the first rename, so a clash leaves the final directory
  // untouched.
  for (const std::string& name : written) {
    std::optional<FileId> id = file_id_as_written(dir + name);
    if (id && std::find(keep.begin(), keep.end(), *id) != keep.end()) {
      error = dir + name + " is a source of the run; the site is not written over it";
      return false;
    }
  }
  std::string list;
  for (const std::string& name : written)
    if (name != kManifest) list += name + "\n";
  OutputFile manifest;
  // The result of write() is passed over here; close() decides whether the manifest was written.
  if (!manifest.open_as_written(path_ + kManifest) || (manifest.write(list), !manifest.close())) {
    error = path_ + kManifest + ": " + manifest.error();
    return false;
  }
  // A directory that is not there yet is the staged one, in one step.
  struct stat st;
  // lstat sees a dangling symbolic link as a name that is taken, so the whole-directory rename is
  // used only when nothing at all has the name.
  if (lstat(final_.c_str(), &st) != 0 && errno == ENOENT) {
    if (rename(path_.c_str(), final_.c_str()) != 0) {
      error = final_ + ": " + std::strerror(errno);
      return false;
    }
    guard_.reset();
    path_.clear();
    return true;
  }
  // Read now, because the last rename below replaces this manifest with the new one.
  const std::set<std::string> before = manifest_names(dir + kManifest);
  const std::set<std::string> now(written.begin(), written.end());
  for (const std::string& name : written) {
    if (name == kManifest) continue;
    if (name.find('/') != std::string::npos && !make_parents(dir + name, error)) return false;
    if (rename((path_ + name).c_str(), (dir + name).c_str()) != 0) {
      error = dir + name + ": " + std::strerror(errno);
      return false;
    }
  }
  // Pages an earlier run wrote and this one did not go; a file no run wrote stays.
  for (const std::string& name : before) {
    if (now.count(name) || name == kManifest) continue;
    // Only a plain file is removed; if a link or a directory now has the listed name, it stays.
    if (lstat((dir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink((dir + name).c_str());
    // Its folders go with it once they are empty; a folder with a file no run wrote stays.
    for (std::size_t slash = name.rfind('/'); slash != std::string::npos && slash > 0;
         slash = name.rfind('/', slash - 1)) {
      // rmdir fails on a folder that still holds something, which ends the climb. For "d/e/x.html"
      // it tries "d/e", then "d", and never the final directory itself.
      if (rmdir((dir + name.substr(0, slash)).c_str()) != 0) break;
    }
  }
  // The manifest moves last, so the old list stands until the new files are placed and the stale
  // ones handled.
  if (rename((path_ + kManifest).c_str(), (dir + kManifest).c_str()) != 0) {
    error = dir + kManifest + ": " + std::strerror(errno);
    return false;
  }
  // By now only emptied subfolders should remain; this also releases the guard.
  remove_staged();
  return true;
}

}  // namespace scrivlox
