// The texts of a source as the two sides hold them. The editor holds UTF-8 and counts a line's
// columns in the session's units (UTF-8 bytes or UTF-16 code units); the readers hold the
// file's bytes in its code page (cp437 unless the settings say otherwise) and count bytes.
//
// The code page must be a single-byte one, so that each byte of the file is one character of
// the editor's text and back: the n-th byte of a line is its n-th character, which is what
// keeps the columns of the two sides in step. Bytes below 128 are ASCII (a TAB is a TAB); a
// character the code page cannot hold becomes "?" in the bytes, and a byte the code page leaves
// undefined becomes U+FFFD in the text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lsp/protocol.h"

namespace scrivlox::lsp {

enum class PositionEncoding { kUtf8, kUtf16 };

// The byte offset in a UTF-8 text of a position; a line past the end gives the text's end, a
// character past its line's end the line's end.
std::size_t text_offset(std::string_view text, Position p, PositionEncoding encoding);

// Applies one change (whole text, or a range's replacement) to the text.
void apply_change(std::string& text, const ContentChange& change, PositionEncoding encoding);

// The units of a UTF-8 text.
int32_t text_units(std::string_view utf8, PositionEncoding encoding);

// The line of a text from 0 (without its end), or "" past the end.
std::string_view text_line(std::string_view text, int32_t line);

class SourceCharset {
 public:
  SourceCharset();  // cp437
  // False, with the reason, when iconv does not know the name or it is not single-byte.
  bool open(const std::string& name, std::string& error);
  const std::string& name() const { return name_; }

  std::string to_bytes(std::string_view utf8) const;
  std::string to_utf8(std::string_view bytes) const;
  // The units of one byte of the file in the editor's text.
  int32_t units(unsigned char byte, PositionEncoding encoding) const {
    if (byte < 128) return 1;
    return encoding == PositionEncoding::kUtf16 ? 1 : utf8_length_[byte - 128];
  }
  // The units of the first `bytes` bytes of a line of the file.
  int32_t units(std::string_view line, std::size_t bytes, PositionEncoding encoding) const;
  // The byte count of a line of the file that `units` units cover (a unit inside a character
  // counts as its start).
  std::size_t bytes_of(std::string_view line, int32_t units, PositionEncoding encoding) const;

 private:
  bool fill(const std::string& name, std::string& error);

  std::string name_;
  std::array<std::string, 128> high_;  // UTF-8 of the bytes 128..255
  std::array<uint8_t, 128> utf8_length_{};
  std::unordered_map<char32_t, unsigned char> reverse_;
};

}  // namespace scrivlox::lsp
