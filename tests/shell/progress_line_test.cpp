// The progress line with a clock the test moves: silent in the first second, redrawn in place
// at most ten times a second, cut to the terminal, erased at the end.
#include "shell/progress_line.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

TEST(ProgressLine, QuietAtFirstThenRedrawnInPlaceAndErased) {
  double now = 0;
  std::string out;
  {
    ProgressLine p([&](const std::string& s) { out += s; }, 80, [&] { return now; });
    p.set_total_files(3);
    p.file_started("src/a.prg");
    for (int i = 0; i < 1000; ++i) p.line_read();
    EXPECT_EQ(out, "") << "nothing in the first second";
    now = 1.5;
    p.file_started("src/b.prg");
    EXPECT_EQ(out, "\r\x1b[Ksrc/b.prg  1 of 3 files  1000 lines");
    now = 1.55;  // too soon to draw again
    p.file_started("src/c.prg");
    EXPECT_EQ(out, "\r\x1b[Ksrc/b.prg  1 of 3 files  1000 lines");
    now = 1.7;  // drawn again at the next look at the clock, 24 lines on
    for (int i = 0; i < 256; ++i) p.line_read();
    EXPECT_EQ(out.substr(out.rfind('\r')), "\r\x1b[Ksrc/c.prg  2 of 3 files  1024 lines");
    out.clear();
  }  // the end of the run erases it
  EXPECT_EQ(out, "\r\x1b[K");
}

TEST(ProgressLine, NothingToEraseWhenNothingWasDrawn) {
  std::string out;
  ProgressLine p([&](const std::string& s) { out += s; }, 80, [] { return 0.0; });
  p.file_started("a.prg");
  p.finish();
  EXPECT_EQ(out, "");
}

TEST(ProgressLine, NeverWiderThanTheTerminal) {
  struct Case {
    int width;
    std::string want;
  } cases[] = {
      {60, "a/very/long/path/to/main.prg  0 of 1 files  0 lines"},
      {40, "...h/to/main.prg  0 of 1 files  0 lines"},
      {20, "  0 of 1 files  0 l"},
  };
  for (const Case& c : cases) {
    ProgressLine p([](const std::string&) {}, c.width, [] { return 0.0; });
    p.set_total_files(1);
    p.file_started("a/very/long/path/to/main.prg");
    EXPECT_EQ(p.text(), c.want) << c.width;
    EXPECT_LT(static_cast<int>(p.text().size()), c.width);
  }
}

}  // namespace
}  // namespace scrivlox
