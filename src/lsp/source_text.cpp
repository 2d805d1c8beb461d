/*
 * Converts between the editor's UTF-8 text with its line and column positions and the single-byte
 * file text the readers use. Edits arrive as positions, which are resolved to byte offsets by
 * scanning lines from the start of the text and then spliced in. The charset half rests on tables
 * built once per code page: a forward table of UTF-8 glyphs with their lengths, and a reverse map
 * from code point to byte. Column conversions walk a line byte by byte through those lengths.
 */
#include "lsp/source_text.h"

#include "platform/code_page.h"

namespace scrivlox::lsp {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the UTF-8 sequence a lead byte begins (1 for a stray continuation byte).
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The mask keeps the payload bits of the lead byte, and each continuation byte adds six more. For
// C3 A9, n is 2: C3 & 1F gives 3, then 3 << 6 | 29 gives E9.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t n) {
  unsigned char lead = s[i];
  if (n == 1) return lead;
  char32_t c = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
  return c;
}

std::size_t line_start(std::string_view text, int32_t line) {
  std::size_t at = 0;
  for (int32_t l = 0; l < line; ++l) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) return text.size();
    at = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return at;
}

std::size_t line_end(std::string_view text, std::size_t start) {
  std::size_t end = text.find_first_of("\r\n", start);
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

std::string_view text_line(std::string_view text, int32_t line) {
  std::size_t start = line_start(text, line);
  return text.substr(start, line_end(text, start) - start);
}

std::size_t text_offset(std::string_view text, Position p, PositionEncoding encoding) {
  std::size_t at = line_start(text, p.line);
  std::size_t end = line_end(text, at);
  int32_t units = 0;
  while (at < end && units < p.character) {
    // A sequence cut short by the line's end must not carry the offset past it.
    std::size_t n = std::min(sequence_length(text[at]), end - at);
    // In UTF-16 a four-byte sequence is a surrogate pair, so it takes two units. With "a", an
    // emoji and "b", character 2 falls inside the pair and gives offset 1, while character 3 gives
    // offset 5.
    units += (encoding == PositionEncoding::kUtf16 && n == 4) ? 2
             : encoding == PositionEncoding::kUtf16           ? 1
                                                              : int32_t(n);
    if (units > p.character) break;  // inside a character: its start
    at += n;
  }
  return at;
}

void apply_change(std::string& text, const ContentChange& change, PositionEncoding encoding) {
  if (!change.has_range) {
    text = change.text;
    return;
  }
  // Both offsets are taken before the text changes, since the replacement would shift the second
  // one.
  std::size_t from = text_offset(text, change.range.start, encoding);
  std::size_t to = text_offset(text, change.range.end, encoding);
  if (to < from) std::swap(from, to);
  text.replace(from, to - from, change.text);
}

int32_t text_units(std::string_view utf8, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return int32_t(utf8.size());
  int32_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = sequence_length(utf8[i]);
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

SourceCharset::SourceCharset() {
  std::string error;
  if (!fill("CP437", error)) {
    // Without iconv's tables every high byte is undefined; the columns still agree.
    for (int b = 0; b < 128; ++b) {
      high_[b].clear();
      append_utf8(kReplacement, high_[b]);
      utf8_length_[b] = uint8_t(high_[b].size());
    }
  }
}

bool SourceCharset::open(const std::string& name, std::string& error) {
  SourceCharset fresh;
  // Filling a separate object leaves the current tables untouched when the name is refused.
  if (!fresh.fill(name, error)) return false;
  *this = std::move(fresh);
  return true;
}

bool SourceCharset::fill(const std::string& name, std::string& error) {
  CodePage page;
  if (!page.open(name)) {
    error = page.error();
    return false;
  }
  if (!page.single_byte()) {
    error = name + " is not a single-byte code page";
    return false;
  }
  reverse_.clear();
  for (int b = 128; b < 256; ++b) {
    std::string glyph = page.glyph(static_cast<unsigned char>(b));
    if (glyph.empty()) append_utf8(kReplacement, glyph);
    high_[b - 128] = glyph;
    utf8_length_[b - 128] = uint8_t(glyph.size());
    char32_t c = decode_at(glyph, 0, sequence_length(glyph[0]));
    // Undefined bytes stay out of the map, so U+FFFD in the text turns into "?". When two bytes
    // share a glyph, emplace keeps the lower one.
    if (c != kReplacement) reverse_.emplace(c, static_cast<unsigned char>(b));
  }
  name_ = name;
  return true;
}

std::string SourceCharset::to_bytes(std::string_view utf8) const {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = utf8[i];
    if (lead < 0x80) {
      out += char(lead);
      ++i;
      continue;
    }
    std::size_t n = std::min(sequence_length(lead), utf8.size() - i);
    auto it = reverse_.find(decode_at(utf8, i, n));
    out += it == reverse_.end() ? '?' : char(it->second);
    i += n;
  }
  return out;
}

std::string SourceCharset::to_utf8(std::string_view bytes) const {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    if (b < 128)
      out += char(b);
    else
      out += high_[b - 128];
  }
  return out;
}

int32_t SourceCharset::units(std::string_view line, std::size_t bytes,
                             PositionEncoding encoding) const {
  bytes = std::min(bytes, line.size());
  int32_t n = 0;
  for (std::size_t i = 0; i < bytes; ++i) n += units(static_cast<unsigned char>(line[i]), encoding);
  return n;
}

std::size_t SourceCharset::bytes_of(std::string_view line, int32_t units_wanted,
                                    PositionEncoding encoding) const {
  int32_t n = 0;
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    n += units(static_cast<unsigned char>(line[i]), encoding);
    // With a glyph of three UTF-8 bytes first on the line, 2 wanted units give 0 bytes and 3 give
    // 1.
    if (n > units_wanted) break;
  }
  return i;
}

}  // namespace scrivlox::lsp
