// Decoding source bytes for the pages: the code pages as iconv knows them, the DOS glyphs of the
// control bytes in every code page, and U+FFFD where a code page leaves a byte undefined.
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace scrivlox {
namespace {

std::string decoded(const std::string& code_page, const std::string& bytes) {
  CodePage cp;
  EXPECT_TRUE(cp.open(code_page)) << code_page;
  std::string out;
  cp.decode(bytes, out);
  return out;
}

TEST(CodePage, DecodesBytesAsTheCodePageSays) {
  struct Case {
    const char* name;
    const char* code_page;
    std::string bytes;
    const char* utf8;
  } cases[] = {
      {"ascii stays", "cp437", "x = 'A&b'", "x = 'A&b'"},
      {"cp437 letters and frames", "cp437", "\x82\x94\xB0\xC9\xCD\xE1",
       "é"
       "ö"
       "░"
       "╔"
       "═"
       "ß"},
      {"cp437 0xFF is a no-break space", "cp437", "\xFF", "\u00A0"},
      {"control bytes as DOS glyphs", "cp437", "\x01\x0D\x0E\x1A\x7F", "☺♪♫→⌂"},
      {"a TAB stays a TAB", "cp437", "a\tb", "a\tb"},
      {"byte 0 stays visible", "cp437", std::string("a\0b", 3), "a\u2400b"},
      {"cp1252 euro and letters", "cp1252", "\x80\xE9\xFC", "€éü"},
      {"cp1252 undefined bytes", "cp1252", "\x81\x8D\x90", "\uFFFD\uFFFD\uFFFD"},
      {"cp1252 control glyphs too", "CP1252", "\x0D", "♪"},
      {"cp850", "cp850", "\x9B\xD5", "øı"},
      {"latin-1 C1 controls are not shown raw", "ISO-8859-1", "\x85\xE9",
       "\uFFFD"
       "é"},
      {"utf-8 passes", "UTF-8", "caf\xC3\xA9", "café"},
      {"utf-8 invalid byte", "UTF-8",
       "a\xFF"
       "b",
       "a\uFFFDb"},
      {"utf-8 cut-off sequence at the end", "UTF-8", "a\xE2\x82", "a\uFFFD\uFFFD"},
      {"utf-8 control glyphs", "UTF-8", "\x01\x7F", "☺⌂"},
      // iconv passes on a sequence past U+10FFFF; it must not reach a page.
      {"utf-8 past the last code point", "UTF-8", "\xF5\x8B\x8B\x8B", "\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.code_page, c.bytes), c.utf8) << c.name;
}

TEST(CodePage, SingleByteCodePagesAreTables) {
  CodePage cp;
  ASSERT_TRUE(cp.open("cp437"));
  EXPECT_TRUE(cp.single_byte());
  EXPECT_EQ(cp.glyph(0x82), "é");
  ASSERT_TRUE(cp.open("UTF-8"));
  EXPECT_FALSE(cp.single_byte());
}

TEST(CodePage, UnknownNameIsRefused) {
  CodePage cp;
  EXPECT_FALSE(cp.open("no-such-code-page"));
  EXPECT_NE(cp.error().find("no-such-code-page"), std::string::npos);
}

// Every byte of cp437 decodes to a different text, so a page gives its source back.
TEST(CodePage, Cp437IsOneToOne) {
  CodePage cp;
  ASSERT_TRUE(cp.open("cp437"));
  std::set<std::string> seen;
  for (int b = 0; b < 256; ++b) EXPECT_TRUE(seen.insert(cp.glyph(b)).second) << b;
}

}  // namespace
}  // namespace scrivlox
