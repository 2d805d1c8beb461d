// The on-line help: the topic list read from the help table file, and the topic texts read
// from the memo file at each request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/context.h"

namespace scrivlox {

inline constexpr const char* kHelpTableName = "SCRIVLOX.HP1";
inline constexpr const char* kHelpTextName = "SCRIVLOX.HP2";

struct HelpTopics {
  std::vector<std::string> names;
  std::vector<int32_t> blocks;
  uint32_t block_size = 0;
  std::string text_file;  // name of the memo file, opened at each topic request
};

// Mode 0 loads the topic list; a mode above 0 runs the topic browser.
int show_help(Context& ctx, int mode);

}  // namespace scrivlox
