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

namespace {

// The name without the blanks around it.
std::string_view trimmed(std::string_view name) {
  std::size_t start = 0, end = name.size();
  while (end > start && name[end - 1] == ' ') --end;
  while (start < end && name[start] == ' ') ++start;
  return name.substr(start, end - start);
}

// The name's key: its first four characters (trimmed) in upper case, in `key`. Names are looked
// up by the thousand, so nothing here allocates.
std::string_view key_of(std::string_view word, char (&key)[kKeyLength]) {
  std::size_t n = 0;
  for (; n < kKeyLength && n < word.size(); ++n) key[n] = to_upper(word[n]);
  return std::string_view(key, n);
}

// The word (trimmed, any case) and the first `n` characters of the entry, case-blind.
bool same_upper(std::string_view word, std::string_view entry, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (to_upper(word[i]) != to_upper(entry[i])) return false;
  return true;
}

int find_by_key(const KeywordTable& table, std::string_view key) {
  const auto& w = table.words;
  if (w.empty()) return 0;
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

}  // namespace

int find_keyword(const KeywordTable& table, std::string_view name) {
  char key[kKeyLength];
  return find_by_key(table, key_of(trimmed(name), key));
}

namespace {

int find_among_key(const KeywordTable& table, std::string_view name, bool shortenings) {
  const std::string_view word = trimmed(name);
  char buffer[kKeyLength];
  const std::string_view key = key_of(word, buffer);
  int hit = find_by_key(table, key);
  if (hit == 0) return 0;
  const auto& w = table.words;
  auto matches = [&](const std::string& entry) {
    if (entry.size() == word.size() && same_upper(word, entry, word.size())) return true;
    return shortenings && word.size() >= kKeyLength && word.size() < entry.size() &&
           same_upper(word, entry, word.size());
  };
  // The table is in the order of the four-letter keys: the entries of this key stand together.
  std::size_t first = std::size_t(hit - 1), last = first;
  while (first > 0 && compare_key(key, w[first - 1]) == 0) --first;
  while (last + 1 < w.size() && compare_key(key, w[last + 1]) == 0) ++last;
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
