/*
 * Works on the text of the paths alone: cuts the source path off and puts that folder's place
 * below the start directory in front, so "/w/src/a" seen from "/w/" becomes "src/a".
 */
#include "run/report_paths.h"

#include <filesystem>

namespace scrivlox {

std::string ReportPaths::shown(const std::string& path, bool included) const {
  namespace fs = std::filesystem;
  if ((!included && !listed_sources) || source_path.empty() || start_dir.empty() ||
      path.size() <= source_path.size() || path.compare(0, source_path.size(), source_path) != 0 ||
      path.find('/', source_path.size()) != std::string::npos)
    return path;
  const std::string name = path.substr(source_path.size());
  const fs::path folder = fs::path(source_path)
                              .lexically_normal()
                              .lexically_relative(fs::path(start_dir).lexically_normal());
  // An empty result means no relative form exists, and a leading ".." a folder outside start_dir.
  if (folder.empty() || *folder.begin() == "..") return path;
  return folder == "." ? name : (folder / name).string();
}

}  // namespace scrivlox
