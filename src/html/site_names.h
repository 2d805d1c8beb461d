// The names of the site's pages and the ids of what they hold, chosen so that links last: the
// same source gives the same page name and the same anchors whatever other files the run
// holds.
//
// A file's page is named after its path relative to the common folder of the run's sources,
// in subfolders that follow the source folders ("d01/main.prg" -> "d01/main.prg.html"). Bytes
// other than ASCII letters, digits, ".", "-" and "_" become "_", and "." and ".." folders
// become "_" and "__", so a name never leaves the site's directory. Names are compared
// without regard to letter case, so that the site can be copied to a case-blind file system.
// A path that had to be changed, a file that would take one of the site's own names, and a
// file that would share its name with another (all but the first in byte order) get a short
// hash of their path ("my_prog.prg-1a2b3c4d.html"): a changed name never depends on the other
// files of the run.
//
// Ids: lines are L<n> (I<k>-L<n> for the k-th INCLUDE block); a routine is r-<name>, with
// -2, -3 ... for later routines of the same name in the file; names in ids keep ASCII
// letters, digits and "_" and write every other byte as "_".
//
// So page names and ids hold no blank, quotation mark, "=", "<", ">" or "`": the listings write
// them as attribute values without quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scrivlox {

// How many leading folders the paths share (none between absolute and relative paths).
std::size_t common_folders(const std::vector<std::string>& paths);

// The path without its first n folders, as written: what the site shows of a file's path.
std::string_view after_folders(std::string_view path, std::size_t n);

// The page name of each path (same order), relative to the site's directory.
std::vector<std::string> page_names(const std::vector<std::string>& paths);

// A name as a part of an id: ASCII letters, digits and "_" kept, every other byte "_".
std::string id_part(std::string_view name);

// Ids for names in the order given: prefix + id_part(name), and for a later name with the same
// id the same with "-2", "-3" ...
class IdMaker {
 public:
  std::string make(std::string_view prefix, std::string_view name);

 private:
  std::vector<std::pair<std::string, int>> used_;  // sorted by id
};

}  // namespace scrivlox
