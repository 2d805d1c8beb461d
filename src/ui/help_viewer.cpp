// The help files are a table of topic names with block numbers and a memo file of texts. Both
// are read as raw bytes and every offset is checked against the file's size, so a damaged or
// truncated file gives fewer topics or shorter texts, never a read outside the data. The memo
// file is opened again at each topic request: a processing run closes every file it finds
// open, and a reload may come at any time, so nothing is kept open between calls.
#include "ui/help_viewer.h"

#include <cmath>

#include "platform/dos.h"
#include "platform/text.h"
#include "run/numeric.h"

namespace scrivlox {

namespace {

constexpr std::size_t kTableHeader = 32;
constexpr std::size_t kDescriptor = 32;
constexpr std::size_t kMemoBlockHeader = 8;

// The alert for missing help files and the box a topic is read in.
constexpr Box kMissingBox{.top = 10, .left = 10, .bottom = 15, .right = 70};
constexpr Box kTopicBox{.top = 5, .left = 5, .bottom = 22, .right = 75};

unsigned byte_at(std::string_view d, std::size_t at) { return static_cast<unsigned char>(d[at]); }
unsigned le16(std::string_view d, std::size_t at) {
  return byte_at(d, at) | byte_at(d, at + 1) << 8;
}
unsigned be16(std::string_view d, std::size_t at) {
  return byte_at(d, at) << 8 | byte_at(d, at + 1);
}

// Whether length bytes from start lie inside the data.
bool inside(std::string_view d, uint64_t start, uint64_t length) {
  return start <= d.size() && length <= d.size() - start;
}

int32_t block_number(std::string_view field) {
  double v = std::nearbyint(leading_number(field));  // halves to even
  if (std::isnan(v)) return -1;
  if (v > 2147483647.0) return 2147483647;
  if (v < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

}  // namespace

HelpTopics parse_help_table(std::string_view t) {
  HelpTopics h;
  if (t.size() < kTableHeader + 2 * kDescriptor) return h;
  // Only the low 16 bits of the record count are used, as a signed value.
  int count = static_cast<int16_t>(le16(t, 4));
  uint64_t header = le16(t, 8), record = le16(t, 10);
  std::size_t d1 = kTableHeader, d2 = kTableHeader + kDescriptor;
  uint64_t name_at = le16(t, d1 + 12), name_len = byte_at(t, d1 + 16);
  uint64_t block_at = le16(t, d2 + 12), block_len = byte_at(t, d2 + 16);
  for (int i = 0; i < count; ++i) {
    uint64_t start = header + uint64_t(i) * record;
    if (!inside(t, start + name_at, name_len) || !inside(t, start + block_at, block_len)) break;
    h.names.push_back(trim(t.substr(start + name_at, name_len)));
    h.blocks.push_back(block_number(t.substr(start + block_at, block_len)));
  }
  return h;
}

uint32_t help_block_size(std::string_view memo) {
  return memo.size() < kMemoBlockHeader ? 0 : be16(memo, 6);
}

std::string help_text_at(std::string_view memo, uint32_t block_size, int32_t block) {
  if (block < 0) return "";
  uint64_t at = uint64_t(block_size) * uint64_t(block);
  if (!inside(memo, at, kMemoBlockHeader)) return "";
  uint64_t length = be16(memo, at + 6);  // bytes 4 and 5 of the length are not used
  uint64_t text_at = at + kMemoBlockHeader;
  uint64_t held = memo.size() - text_at;
  return std::string(memo.substr(text_at, length < held ? length : held));
}

HelpTopics load_help_topics(const std::string& dir) {
  std::string table_name = dir + kHelpTableName, text_name = dir + kHelpTextName;
  std::string table, memo;
  if (!file_exists(table_name) || !file_exists(text_name)) return {};
  if (!read_whole_file(table_name, table) || !read_whole_file(text_name, memo)) return {};
  HelpTopics h = parse_help_table(table);
  h.block_size = help_block_size(memo);
  h.text_file = text_name;
  return h;
}

std::string read_help_text(const HelpTopics& help, std::size_t index) {
  std::string memo;
  if (index >= help.blocks.size() || !read_whole_file(help.text_file, memo)) return "";
  return help_text_at(memo, help.block_size, help.blocks[index]);
}

int show_help(WindowKit& kit, HelpTopics& help, const Options& opt, int mode) {
  if (mode == 0) help = load_help_topics(opt.help_path);
  if (help.names.empty()) {
    kit.show_alert(PrintMode::kWordWrap, "Help files not available, check file paths.", kMissingBox,
                   "OK", "", "");
    return 0;
  }
  if (mode <= 0) return int(help.names.size());
  for (;;) {
    int choice = kit.list_box(help.names);
    if (choice < 1 || choice > int(help.names.size())) break;
    std::size_t i = std::size_t(choice - 1);
    kit.show_alert(PrintMode::kWordWrap, help.names[i] + ":|" + read_help_text(help, i), kTopicBox,
                   "OK", "", "");
  }
  return int(help.names.size());
}

}  // namespace scrivlox
