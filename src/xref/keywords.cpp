#include "xref/keywords.h"

#include <cstdint>

#include "platform/dos.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorEnd = 64;
constexpr std::size_t kKeyLength = 4;

unsigned u16(std::string_view d, std::size_t at) {
  return static_cast<unsigned char>(d[at]) | (static_cast<unsigned char>(d[at + 1]) << 8);
}

// Compares the first four characters of two texts by code; a beginning sorts first.
int compare_key(std::string_view a, std::string_view b) {
  a = a.substr(0, kKeyLength);
  b = b.substr(0, kKeyLength);
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = a[i], y = b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::string keyword_file_name(int language) {
  switch (language) {
    case 1:
      return "FOXPRO.WKY";
    case 2:
      return "DBASEIV.WKY";
    case 3:
      return "FOXBASE.WKY";
    case 4:
      return "DBASEIII.WKY";
    default:
      return "";
  }
}

KeywordTable parse_keyword_file(std::string_view data) {
  KeywordTable t;
  if (data.size() < kDescriptorEnd) return t;
  // Only the low two bytes of the record count are used.
  uint32_t count = u16(data, 4);
  uint32_t header = u16(data, 8);
  uint32_t record = u16(data, 10);
  uint32_t displacement = u16(data, kHeaderSize + 12);
  uint32_t length = static_cast<unsigned char>(data[kHeaderSize + 16]);
  t.words.reserve(count < 4096 ? count : 4096);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t start = uint64_t(header) + uint64_t(i) * record + displacement;
    if (start + length > data.size()) break;
    t.words.push_back(trim(data.substr(start, length)));
    // A record length of 0 puts every record at the same place; one is enough then.
    if (record == 0) break;
  }
  return t;
}

bool load_keywords(const Options& opt, KeywordTable& table) {
  table = KeywordTable{};
  std::string name = opt.keyword_path + keyword_file_name(opt.language);
  std::string data;
  if (!file_exists(name) || !read_whole_file(name, data)) return false;
  table = parse_keyword_file(data);
  for (const std::string& w : table.words)
    if (!w.empty()) return true;
  table.words.clear();
  return false;
}

int find_keyword(const KeywordTable& table, std::string_view name) {
  const auto& w = table.words;
  if (w.empty()) return 0;
  std::string key = upper(trim(name)).substr(0, kKeyLength);
  if (compare_key(key, w.front()) < 0 || compare_key(key, w.back()) > 0) return 0;
  long low = 1, high = static_cast<long>(w.size());
  while (low <= high) {
    long middle = (low + high) / 2;
    int c = compare_key(key, w[middle - 1]);
    if (c == 0) return static_cast<int>(middle);
    if (c < 0) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return 0;
}

namespace {

int find_among_key(const KeywordTable& table, std::string_view name, bool shortenings) {
  int hit = find_keyword(table, name);
  if (hit == 0) return 0;
  const std::string word = upper(trim(name));
  const auto& w = table.words;
  auto matches = [&](const std::string& entry) {
    if (upper(entry) == word) return true;
    return shortenings && word.size() >= kKeyLength && word.size() < entry.size() &&
           upper(entry.substr(0, word.size())) == word;
  };
  // The table is in the order of the four-letter keys: the entries of this key stand together.
  std::size_t first = std::size_t(hit - 1), last = first;
  while (first > 0 && compare_key(word, w[first - 1]) == 0) --first;
  while (last + 1 < w.size() && compare_key(word, w[last + 1]) == 0) ++last;
  for (std::size_t i = first; i <= last; ++i)
    if (matches(w[i])) return static_cast<int>(i + 1);
  return 0;
}

}  // namespace

int find_keyword_whole(const KeywordTable& table, std::string_view name) {
  return find_among_key(table, name, true);
}

int find_keyword_exact(const KeywordTable& table, std::string_view name) {
  return find_among_key(table, name, false);
}

}  // namespace scrivlox
