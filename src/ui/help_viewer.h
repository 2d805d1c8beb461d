// The on-line help: the topic list read from the help table file, and the topic texts read
// from the memo file at each request.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_kit.h"
#include "run/options.h"

namespace scrivlox {

inline constexpr const char* kHelpTableName = "SCRIVLOX.HP1";
inline constexpr const char* kHelpTextName = "SCRIVLOX.HP2";

struct HelpTopics {
  std::vector<std::string> names;
  std::vector<int32_t> blocks;
  uint32_t block_size = 0;
  std::string text_file;  // name of the memo file, opened at each topic request
};

// The topics of a table file's bytes, in record order; records that do not lie wholly inside
// the data end the list.
HelpTopics parse_help_table(std::string_view table);
// The block size from a memo file's header, 0 when the header is cut short.
uint32_t help_block_size(std::string_view memo);
// The text stored at a block of a memo file's bytes, cut to what the file holds.
std::string help_text_at(std::string_view memo, uint32_t block_size, int32_t block);

// Loads the topic list from the two files in dir; no topics when either is missing.
HelpTopics load_help_topics(const std::string& dir);
// Reads the text of topic index (0-based) from the memo file, "" when it cannot be read.
std::string read_help_text(const HelpTopics& help, std::size_t index);

// Mode 0 loads the topic list from opt.help_path; a mode above 0 runs the topic browser.
int show_help(WindowKit& kit, HelpTopics& help, const Options& opt, int mode);

}  // namespace scrivlox
