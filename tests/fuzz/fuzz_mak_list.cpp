// The MAK-list reader: the items of a list file, one after the other to its end. Every item
// that was not quoted must have lost its blanks at the end and hold no line end or comma.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "shell/config_file.h"

using namespace scrivlox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string name = fuzz::scratch_dir() + "in.mak";
  fuzz::write_file(name, data, size);
  InputFile in;
  if (!in.open(name)) std::abort();
  std::string item;
  std::size_t items = 0;
  for (;;) {
    while (in.peek() == ' ') in.get();
    const bool quoted = in.peek() == '"';
    if (!read_item(in, item)) break;
    if (++items > size + 1) std::abort();  // every item takes at least one byte
    if (!quoted &&
        (item.find_first_of("\r\n,") != std::string::npos || (!item.empty() && item.back() == ' ')))
      std::abort();
  }
  return 0;
}
