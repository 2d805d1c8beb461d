// The byte searches of the statement loops and the keyword table: the first of a few bytes,
// sixteen or eight bytes at a time, must be found where a byte-by-byte search finds it, the
// first byte past the blanks likewise, and a word's place in the keyword text where the search
// of the text puts it.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrivlox {
namespace {

std::size_t slow_find(const std::string& s, std::size_t from, std::size_t end) {
  for (std::size_t i = from; i < end; ++i)
    if (s[i] == '"' || s[i] == '\'' || s[i] == '[' || s[i] == '&') return i;
  return end;
}

TEST(FindAnyByte, AgreesWithAByteByByteSearch) {
  // Neighbours of the bytes looked for ("!" and "#" beside '"', "%" and "(" beside "&" and "'"),
  // bytes with the high bit set and NUL, in which a word-wide test could carry or borrow.
  const std::string fillers[] = {
      "a", "!", "#", "%(", "\x80\xff", std::string(1, '\0'), "\x21\x23\x5a\x5c"};
  for (const std::string& filler : fillers) {
    // Up to two blocks of sixteen, a word of eight and a few single bytes.
    for (std::size_t length = 0; length <= 42; ++length) {
      std::string base;
      while (base.size() < length) base += filler;
      base.resize(length);
      for (char wanted : {'"', '\'', '[', '&'}) {
        for (std::size_t at = 0; at <= length; ++at) {
          std::string s = base;
          if (at < length) s[at] = wanted;
          for (std::size_t from = 0; from <= length; ++from) {
            const std::size_t got = find_any_byte<'"', '\'', '[', '&'>(s.data(), from, length);
            ASSERT_EQ(got, slow_find(s, from, length))
                << "filler " << int(static_cast<unsigned char>(filler[0])) << " length " << length
                << " at " << at << " from " << from;
            // The string's own search, with bytes looked for left in its buffer past its end.
            std::string cut = s.substr(0, length) + std::string(24, wanted);
            cut.resize(length);
            ASSERT_EQ((find_any_byte<'"', '\'', '[', '&'>(cut, from)), got)
                << "length " << length << " at " << at << " from " << from;
          }
        }
      }
    }
  }
}

TEST(FindAnyByte, StopsAtTheEndGivenNotAtTheTextsEnd) {
  const std::string s = "abcdefghij\"klmnop";
  EXPECT_EQ(find_any_byte<'"'>(s.data(), 0, 10), 10u);
  EXPECT_EQ(find_any_byte<'"'>(s.data(), 0, s.size()), 10u);
  EXPECT_EQ((find_any_byte<'"', '\''>(s.data(), 11, s.size())), s.size());
}

TEST(SkipBlanks, StopsAtTheFirstByteThatIsNeitherBlankNorTab) {
  // Runs of blanks and TABs of every length up to two blocks of sixteen and a few more, ended
  // by the bytes beside the two (TAB is 9, blank 32) or by the end, looked at from any start.
  for (char stop : {'\x08', '\x0a', '\x1f', '!', 'A', '\xa0', '\0'}) {
    for (std::size_t length = 0; length <= 40; ++length) {
      std::string s;
      for (std::size_t k = 0; k < length; ++k) s += k % 3 == 1 ? '\t' : ' ';
      const std::string stopped = s + stop + "  ";
      for (std::size_t from = 0; from <= length; ++from) {
        ASSERT_EQ(skip_blanks(stopped.data(), from, stopped.size()), length) << length;
        ASSERT_EQ(skip_blanks(s.data(), from, s.size()), length);
      }
    }
  }
}

TEST(KeywordPlaces, AnswersAsTheSearchOfTheText) {
  constexpr std::string_view text = "DO ENDDO CASE OTHERWISE ENDCASE FOR ENDFOR IF ELSE ENDIF";
  const KeywordPlaces places(text);
  // Every piece of the text that holds no blank, then words that are not in it: a keyword run
  // on, pieces that differ in their last letter, lower case, a NUL, one too long for the table.
  std::vector<std::string> words;
  for (std::size_t from = 0; from <= text.size(); ++from)
    for (std::size_t to = from; to <= text.size(); ++to) {
      std::string_view piece = text.substr(from, to - from);
      if (piece.find(' ') == std::string_view::npos) words.emplace_back(piece);
    }
  for (const char* w : {"DOX", "ENDDOX", "ENDCASEE", "ENDFOX", "do", "Q", "OTHERWISEOTHERWISE"})
    words.emplace_back(w);
  words.emplace_back(std::string("EN\0D", 4));
  for (const std::string& w : words) EXPECT_EQ(places.find(w), text.find(w)) << w;
  // A word read up to a NUL byte, as its c_str() reads it: short ones, in the string's own
  // buffer, and long ones whose first bytes are a keyword.
  for (std::string w : {std::string("EN\0D", 4), std::string("\0X", 2), std::string("ENDDO\0", 6),
                        std::string("ENDIF"), std::string("ENDIFX"), std::string("D"),
                        std::string("ELSE\0ELSEELSEELSEELSE", 21), std::string("OTHERWISE"),
                        std::string(15, 'E'), std::string(16, 'E'), std::string(40, 'x')}) {
    EXPECT_EQ(places.find_up_to_nul(w), text.find(w.c_str())) << w;
    w.reserve(100);  // the same word in a buffer of its own
    EXPECT_EQ(places.find_up_to_nul(w), text.find(w.c_str())) << w;
  }
}

// Every length up to past the largest inline size, at every alignment of both ends: the
// bytes arrive and nothing on either side of them is touched.
TEST(CopyBytes, CopiesExactlyTheBytesAskedFor) {
  std::string from(200, 0);
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = char('a' + i % 26);
  for (std::size_t n = 0; n <= 80; ++n) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
      std::string to(200, '#');
      copy_bytes(to.data() + offset + 4, from.data() + offset, n);
      std::string want(200, '#');
      want.replace(offset + 4, n, from, offset, n);
      ASSERT_EQ(to, want) << n << " bytes at " << offset;
    }
  }
}

}  // namespace
}  // namespace scrivlox
