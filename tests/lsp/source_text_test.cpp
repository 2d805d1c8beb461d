/*
 * Checks edits addressed by line and column, and the conversion between single-byte code pages and
 * UTF-8, where one character can take a different number of bytes or units on each side.
 */
#include "lsp/source_text.h"

#include <gtest/gtest.h>

namespace scrivlox::lsp {
namespace {

using E = PositionEncoding;

TEST(SourceText, EditsLandAtTheSameCharacterInBothEncodings) {
  // "é" is two UTF-8 bytes and one UTF-16 unit; "𝄞" four bytes and two units.
  const std::string text = "a\t\xC3\xA9x\r\nb\xF0\x9D\x84\x9Ey\nlast";
  struct Case {
    const char* name;
    // Lines and columns count from zero and the end is exclusive: in UTF-16, {0, 3} to {0, 4}
    // covers just the "x" after "é", which in UTF-8 starts at column 4.
    Range range;
    E encoding;
    std::string expected;
  } cases[] = {
      {"after é, UTF-16", {{0, 3}, {0, 4}}, E::kUtf16, "a\t\xC3\xA9Z\r\nb\xF0\x9D\x84\x9Ey\nlast"},
      {"after é, UTF-8", {{0, 4}, {0, 5}}, E::kUtf8, "a\t\xC3\xA9Z\r\nb\xF0\x9D\x84\x9Ey\nlast"},
      {"after the clef, UTF-16",
       {{1, 3}, {1, 4}},
       E::kUtf16,
       "a\t\xC3\xA9x\r\nb\xF0\x9D\x84\x9EZ\nlast"},
      {"after the clef, UTF-8",
       {{1, 5}, {1, 6}},
       E::kUtf8,
       "a\t\xC3\xA9x\r\nb\xF0\x9D\x84\x9EZ\nlast"},
      {"across a CRLF", {{0, 4}, {1, 1}}, E::kUtf16, "a\t\xC3\xA9xZ\xF0\x9D\x84\x9Ey\nlast"},
      {"past the line's end",
       {{2, 4}, {2, 99}},
       E::kUtf16,
       "a\t\xC3\xA9x\r\nb\xF0\x9D\x84\x9Ey\nlastZ"},
      {"past the text's end", {{9, 0}, {9, 0}}, E::kUtf8, text + "Z"},
  };
  for (const Case& c : cases) {
    // The edit is made in place, so each case needs a fresh copy.
    std::string t = text;
    apply_change(t, {true, c.range, "Z"}, c.encoding);
    EXPECT_EQ(t, c.expected) << c.name;
  }
}

TEST(SourceText, CodePageBytesAndTheirColumns) {
  // Without a call to open, the charset already works as cp437.
  SourceCharset cp437;
  // 0x82 is "é" in cp437; a TAB stays a TAB.
  EXPECT_EQ(cp437.to_utf8("\t\x82x"), "\t\xC3\xA9x");
  // The clef has no cp437 byte, so its four UTF-8 bytes become a single "?".
  EXPECT_EQ(cp437.to_bytes("\t\xC3\xA9x\xF0\x9D\x84\x9E"), "\t\x82x?");
  EXPECT_EQ(cp437.units("\t\x82x", 2, E::kUtf16), 2);
  EXPECT_EQ(cp437.units("\t\x82x", 2, E::kUtf8), 3);
  EXPECT_EQ(cp437.bytes_of("\t\x82x", 3, E::kUtf8), 2u);
  EXPECT_EQ(cp437.bytes_of("\t\x82x", 2, E::kUtf8), 1u);  // inside "é": its start

  SourceCharset cp1252;
  std::string error;
  ASSERT_TRUE(cp1252.open("CP1252", error)) << error;
  // In cp437 this byte is a Greek theta, so "é" proves that the switch took effect.
  EXPECT_EQ(cp1252.to_utf8("\xE9"), "\xC3\xA9");
  EXPECT_EQ(cp1252.to_bytes("\xE2\x82\xAC"), "\x80");  // the euro sign
  EXPECT_FALSE(cp1252.open("NO-SUCH-PAGE", error));
  EXPECT_FALSE(cp1252.open("UTF-8", error));
  EXPECT_EQ(cp1252.to_utf8("\xE9"), "\xC3\xA9");  // unchanged by a failed open
}

}  // namespace
}  // namespace scrivlox::lsp
