// How a run's reports name the files they tell of.
#pragma once

#include <string>

namespace scrivlox {

// How the reports of a run (the check formats, the call graph's JSON, the database) name a
// file that the run found through its source path, a MAK entry or an INCLUDE file written
// without a folder: relative to the directory the run started in, as SARIF, the tags files and
// the pages name it, where the source path lies in that directory. A file given on the
// command line keeps the name it was given, and so does every other.
struct ReportPaths {
  std::string source_path;      // the run's, ending in "/" ("" for none)
  std::string start_dir;        // absolute, ending in "/"
  bool listed_sources = false;  // the run's sources are the entries of a MAK list
  // `path` as the reports name it: an INCLUDE file's (`included`) or a source's.
  std::string shown(const std::string& path, bool included) const;
};

}  // namespace scrivlox
