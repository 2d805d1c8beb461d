#include "platform/text.h"

namespace scrivlox {

KeywordPlaces::KeywordPlaces(std::string_view text) {
  // Every piece of every keyword, the empty one too; a word with no place in the text is
  // absent from the table. The text is short: its places fit in 16 bits, its pieces in the
  // slots with room to spare.
  auto add = [&](std::string_view piece) {
    if (piece.size() > kLongest) return;
    const unsigned char first = piece.empty() ? 0 : static_cast<unsigned char>(piece[0]);
    firsts_[piece.size()][first >> 6] |= uint64_t(1) << (first & 63);
    const Key key = key_of(piece);
    std::size_t at = slot_of(key);
    while (slots_[at].place != kEmpty) {
      if (slots_[at].key.low == key.low && slots_[at].key.high == key.high) return;
      at = (at + 1) & (kSlots - 1);
    }
    slots_[at] = Slot{key, uint16_t(text.find(piece))};
  };
  add({});
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    for (std::size_t from = start; from < end; ++from)
      for (std::size_t to = from + 1; to <= end; ++to) add(text.substr(from, to - from));
    start = end + 1;
  }
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = to_upper(c);
  return out;
}

std::string trim_right(std::string_view s) {
  std::size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return std::string(s.substr(0, end));
}

std::string trim_left(std::string_view s) {
  std::size_t start = 0;
  while (start < s.size() && s[start] == ' ') ++start;
  return std::string(s.substr(start));
}

std::string trim(std::string_view s) { return trim_left(trim_right(s)); }

std::string fixed(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string signed_number(long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  return (value < 0 ? "-" : " ") + digits;
}

std::string number_field(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace scrivlox
