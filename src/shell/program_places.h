// Where the program finds its data files (keyword lists, help files) and keeps its
// configuration file. Beside the program comes first, as in a build tree; a program installed
// as PREFIX/bin/scrivlox finds its data in PREFIX/share/scrivlox/ instead and, since it cannot
// write its own folder, keeps the configuration in the user's folder (scrivlox/ under
// $XDG_CONFIG_HOME, by default ~/.config/scrivlox/).
#pragma once

#include <string>

namespace scrivlox {

struct ProgramPlaces {
  std::string data_dir;    // ending in "/", or "" for the current directory
  std::string config_dir;  // ending in "/", or "" for the current directory
  bool installed = false;  // data found under share/scrivlox: config_dir is the user's
};

// program_dir ends in "/" (or is ""); config_home is what user_config_home() gives.
ProgramPlaces program_places(const std::string& program_dir, const std::string& config_home);

}  // namespace scrivlox
