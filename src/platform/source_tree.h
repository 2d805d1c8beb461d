// The walk over a directory tree that finds the source files beneath it: every plain file
// whose name ends in one of the given extensions (letter case ignored), named by the
// directory as given followed by its path below it, in byte order of those names (the order
// of `LC_ALL=C sort`). The walk follows no symbolic link to a directory, so it ends on any
// tree; a link to a file counts as that file. Hidden directories (".git") are skipped. A
// directory that cannot be read is reported and the walk goes on with the rest.
#pragma once

#include <string>
#include <vector>

namespace scrivlox {

struct TreeWalk {
  struct Unreadable {
    std::string path;
    std::string error;
  };
  std::vector<std::string> files;
  std::vector<Unreadable> unreadable;
};

// extensions without their dot ("prg", "spr").
TreeWalk walk_tree(const std::string& dir, const std::vector<std::string>& extensions);

}  // namespace scrivlox
