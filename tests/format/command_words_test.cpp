// The command words: a shortening names one command, and a word is whole or shortened.
#include "format/command_words.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

TEST(CommandWords, NoTwoCommandsShareTheirFirstFourLetters) {
  for (const std::string_view* a = command_words_begin(); a != command_words_end(); ++a)
    for (const std::string_view* b = a + 1; b != command_words_end(); ++b)
      EXPECT_NE(a->substr(0, 4), b->substr(0, 4)) << *a << " " << *b;
}

TEST(CommandWords, AWordIsACommandWholeOrShortenedToFourLetters) {
  EXPECT_EQ(whole_command("REPL"), "REPLACE");
  EXPECT_EQ(whole_command("REPLACE"), "REPLACE");
  EXPECT_EQ(whole_command("ENDI"), "ENDIF");
  EXPECT_EQ(whole_command("LOCA"), "LOCATE");
  EXPECT_EQ(whole_command("LOCAL"), "LOCAL");
  EXPECT_EQ(whole_command("USE"), "USE");
  EXPECT_EQ(whole_command("REP"), "");
  EXPECT_EQ(whole_command("REPLACED"), "");
  EXPECT_EQ(whole_command("PRINTINV"), "");
}

}  // namespace
}  // namespace scrivlox
