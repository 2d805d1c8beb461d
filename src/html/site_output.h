// The files of the site as they are written: the directory made, every file opened through one
// place that refuses to write over a source of the run, and the first failure kept as the
// reason the site could not be written.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/file_system.h"

namespace scrivlox {

class SiteOutput {
 public:
  // Makes the directory; false with the reason when it cannot be made.
  bool begin(const std::string& directory, const std::vector<std::string>& protected_files,
             std::string& error);

  // False when one of these names (relative to the directory) is a source of the run: a site
  // that would replace a source is not begun.
  bool replaces_nothing(const std::vector<std::string>& names);

  bool open_page(OutputFile& out, const std::string& name);
  bool close_page(OutputFile& out);
  bool write_text(const std::string& name, std::string_view text);

  // The reason of the last failure; cleared when a failure is only noted.
  std::string error;

 private:
  bool is_protected(const std::string& path) const;

  std::string dir_;
  std::vector<FileId> protected_;
  std::set<std::string> made_;  // subfolders made so far
};

}  // namespace scrivlox
