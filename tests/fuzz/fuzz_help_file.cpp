// The help files: the topic table and a topic read from the memo file. The first two bytes
// give the length of the table part; the rest of the input is the memo file. Every topic's
// text is read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/help_viewer.h"

using namespace scrivlox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t table_size = std::size_t(data[0]) | std::size_t(data[1]) << 8;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  if (table_size > rest.size()) table_size = rest.size();
  std::string_view table = rest.substr(0, table_size), memo = rest.substr(table_size);

  HelpTopics h = parse_help_table(table);
  if (h.names.size() != h.blocks.size()) std::abort();
  h.block_size = help_block_size(memo);
  for (int32_t block : h.blocks) {
    std::string text = help_text_at(memo, h.block_size, block);
    if (text.size() > memo.size()) std::abort();
  }
  return 0;
}
