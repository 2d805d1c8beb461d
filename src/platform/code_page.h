// Decoding source bytes to UTF-8 for the HTML pages, through iconv with any code page it knows
// (cp437, the DOS code page, by default; cp850, cp1252 and the like for later sources).
//
// The pages must show every byte and never become invalid, so the decoding is total: the control
// bytes 1..31 and 127 show as the glyphs the DOS screen gave them in every code page (a TAB stays
// a TAB, and byte 0, a blank on that screen, shows as the symbol for null so that it stays
// distinct), and a byte or sequence the code page leaves undefined becomes U+FFFD, as does any
// other control character a code page decodes to.
//
// A single-byte code page is decoded once into a table of 256 texts, so a line costs one look-up
// per byte; only then are byte offsets of a line the same in the source and in its tokens, which
// is what the pages need to link names (single_byte() says so). A multi-byte or stateful code
// page goes through iconv line by line.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace scrivlox {

class CodePage {
 public:
  CodePage() = default;
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  // Prepares the decoding from the named code page; false, with error() set, when iconv does
  // not know the name.
  bool open(const std::string& name);
  const std::string& error() const { return error_; }
  bool single_byte() const { return single_byte_; }

  // Appends the UTF-8 text of the bytes to out.
  void decode(std::string_view bytes, std::string& out);
  // The UTF-8 text of one byte of a single-byte code page.
  const std::string& glyph(unsigned char byte) const { return table_[byte]; }

 private:
  void decode_multi_byte(std::string_view bytes, std::string& out);

  void* cd_ = nullptr;  // iconv_t, kept for multi-byte code pages
  bool single_byte_ = false;
  std::array<std::string, 256> table_;
  std::string error_;
};

// Appends the UTF-8 encoding of a code point.
void append_utf8(char32_t c, std::string& out);

}  // namespace scrivlox
