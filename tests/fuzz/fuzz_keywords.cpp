// The keyword-file loader and the four-letter look-up. Besides the sanitizers it checks the
// look-up's promise: a match is an entry with the same first four characters, and in a table
// whose entries stand in order every upper-case entry finds itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text.h"
#include "xref/keywords.h"

using namespace scrivlox;

namespace {

std::string key_of(std::string_view s) { return upper(trim(s)).substr(0, 4); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  KeywordTable t = parse_keyword_file(bytes);
  bool ordered = true;
  for (std::size_t i = 1; i < t.words.size(); ++i)
    if (t.words[i - 1].substr(0, 4) > t.words[i].substr(0, 4)) ordered = false;

  auto check = [&](std::string_view name) {
    int found = find_keyword(t, name);
    if (found < 0 || std::size_t(found) > t.words.size()) std::abort();
    if (found > 0 && t.words[std::size_t(found) - 1].substr(0, 4) != key_of(name)) std::abort();
    return found;
  };
  for (const std::string& w : t.words) {
    int found = check(w);
    if (ordered && w == upper(w) && found == 0) std::abort();
  }
  // Names taken from the raw bytes as well, so the look-up meets texts the table never held.
  for (std::size_t at = 0; at + 6 <= size && at < 512; at += 7) check(bytes.substr(at, 6));
  return 0;
}
