// A directory of outputs (a site of pages) built beside its place and put there when it is
// whole. The files are written into a fresh directory next to the final one; commit() then
// moves them into the final directory (taking the staged directory whole when the final one
// does not exist yet), removes the files that the last commit listed and this one did not
// write, and lists this commit's files in kManifest. Files in the final directory that no
// commit wrote are left alone. Until the commit, an interruption removes the staged directory
// with its files, and so does a StagedDirectory that goes without a commit.
//
// The staged directory holds files, in subdirectories too (a site's pages follow the source
// folders); the manifest lists them by their paths relative to the directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/signals.h"

namespace scrivlox {

class StagedDirectory {
 public:
  static constexpr const char* kManifest = ".scrivlox-files";

  StagedDirectory() = default;
  ~StagedDirectory();
  StagedDirectory(const StagedDirectory&) = delete;
  StagedDirectory& operator=(const StagedDirectory&) = delete;

  // Makes the final directory's missing parents (names used as written) and the staged
  // directory beside it. Fails when the final name exists and is no directory.
  bool create(const std::string& final_dir, std::string& error);
  // The staged directory, ending in "/".
  const std::string& path() const { return path_; }
  // Puts the files in place. Nothing moves when a file of the final directory that would be
  // replaced is one of `keep` (the sources of the run).
  bool commit(const std::vector<FileId>& keep, std::string& error);

 private:
  void remove_staged();
  std::string final_;  // as given, without a trailing "/"
  std::string path_;
  std::optional<EmptyOnInterrupt> guard_;
};

}  // namespace scrivlox
