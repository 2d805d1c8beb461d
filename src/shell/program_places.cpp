/*
 * Settles the data and configuration folders from the program's own folder. That folder is probed
 * for the help table or a keyword list first; only when neither is there does the share folder
 * beside its parent come into play, and then only if it exists.
 */
#include "shell/program_places.h"

#include "platform/dos.h"
#include "ui/help_viewer.h"
#include "xref/keywords.h"

namespace scrivlox {

namespace {

constexpr const char* kInstalledData = "../share/scrivlox/";
constexpr int kLanguages = 4;

// Whether the folder holds any of the program's data files.
bool holds_data(const std::string& dir) {
  if (file_exists(dir + kHelpTableName)) return true;
  for (int16_t language = 1; language <= kLanguages; ++language)
    if (file_exists(dir + keyword_file_name(language))) return true;
  return false;
}

// "/usr/bin/" and "../share/scrivlox/" give "/usr/share/scrivlox/".
std::string beside_parent(const std::string& program_dir) {
  std::string dir = program_dir;
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  std::size_t sep = dir.rfind('/');
  // A relative "bin/" has no slash left once its last one is dropped: the empty answer makes the
  // caller keep the program's own folder.
  if (sep == std::string::npos) return "";
  // The + 3 skips "../", as the cut has already gone up.
  return dir.substr(0, sep + 1) + (kInstalledData + 3);
}

}  // namespace

ProgramPlaces program_places(const std::string& program_dir, const std::string& config_home) {
  ProgramPlaces p{program_dir, program_dir, false};
  if (program_dir.empty() || holds_data(program_dir)) return p;
  std::string shared = beside_parent(program_dir);
  if (shared.empty() || !is_directory(shared)) return p;
  p.data_dir = shared;
  p.installed = true;
  if (!config_home.empty()) p.config_dir = config_home + "scrivlox/";
  return p;
}

}  // namespace scrivlox
