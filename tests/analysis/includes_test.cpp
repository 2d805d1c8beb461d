#include "analysis/includes.h"

#include <gtest/gtest.h>

#include "../support/in_process.h"

namespace scrivlox {
namespace {

using testing::InProcessRun;
using testing::listing_lines;

TEST(IncludeFile, FindsNamesCaseBlindAndSkipsWhatIsNoFile) {
  InProcessRun run;
  run.ctx.opt.process_includes = kOn;
  run.source("M.PRG",
             "INCLUDE $ 'COMMON.PRG'\n"     // on disk as common.prg
             "INCLUDE $ 'SUBDIR'\n"         // a directory
             "INCLUDE $ 'GONE.PRG'\n"       // missing
             "INCLUDE $ 'sub\\Deep.prg'\n"  // a relative path with a backslash, other case
             "x = 1\n");
  run.source("common.prg", "IF a\n");
  run.source("SUB/DEEP.PRG", "ENDIF\n");
  testing::fs::create_directories(run.dir.path / "SUBDIR");
  std::vector<std::string> lines = listing_lines(run.run("M.PRG"));
  // The IF opened in the included file goes on after it, and the next one closes it.
  std::vector<std::string> want = {"INCLUDE $ 'COMMON.PRG' ",
                                   "## IF a ",
                                   "T   INCLUDE $ 'SUBDIR' ",
                                   "T   INCLUDE $ 'GONE.PRG' ",
                                   "T   INCLUDE $ 'sub\\Deep.prg' ",
                                   "## ENDIF ",
                                   "x = 1 "};
  EXPECT_EQ(lines, want);
  EXPECT_EQ(run.alerts, "");
}

}  // namespace
}  // namespace scrivlox
