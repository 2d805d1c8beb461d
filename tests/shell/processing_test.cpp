/*
 * Runs the documentation of small programs inside the test process and looks at what is left
 * behind: descriptors, files, alerts and the text produced. Each test writes its sources through
 * an InProcessRun, sets options in its ctx and then calls run, whose result is the documentation.
 * Options must be set before that call, and the context persists from one run to the next on the
 * same object.
 */
#include "shell/processing.h"

#include <gtest/gtest.h>

#include "../support/in_process.h"

namespace scrivlox {
namespace {

using testing::InProcessRun;
using testing::fs::directory_iterator;

// The walk itself holds a descriptor on the directory, so the count includes it. Both calls
// include it alike, so only the comparison of two counts means anything.
int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(RunProcessing, EveryEndClosesItsFilesAndDeletesTheWorkFile) {
  struct Case {
    const char* name;
    bool mak;
    std::string input;
    const char* alert;
  } cases[] = {
      {"missing single file", false, "NONE.PRG", "does not exist."},
      {"missing MAK list", true, "NONE.MAK", "does not exist."},
      {"MAK entry missing, answered as Esc", true, "L.MAK", "File "},
      {"normal end", false, "A.PRG", ""},
      {"binary single file goes on after Esc", false, "B.PRG", "appears to be a binary file."},
  };
  for (const Case& c : cases) {
    InProcessRun run;
    run.source("A.PRG", "IF x\nPROC P\n? 'a\n");
    run.source("B.PRG", "\x81\x82 binary\n");
    // The missing entry stands between two good ones, so the run meets it after a source has
    // already been processed.
    run.source("L.MAK", "A.PRG\nGONE.PRG\nA.PRG\n");
    run.ctx.opt.mak_list = c.mak ? kOn : kOff;
    run.ctx.opt.local_vars = run.ctx.opt.global_keys = kOn;
    run.ctx.opt.make_indented = kOn;
    int before = open_descriptors();
    run.run(c.input);
    // Checked while the InProcessRun still exists, so its destructor cannot be what closed the
    // files.
    EXPECT_EQ(open_descriptors(), before) << c.name;
    EXPECT_FALSE(testing::fs::exists(run.dir.path / kWorkFileName)) << c.name;
    EXPECT_NE(run.alerts.find(c.alert), std::string::npos) << c.name << ": " << run.alerts;
  }
}

TEST(RunProcessing, TheDocumentationNeverReplacesASource) {
  InProcessRun run;
  run.source("A.PRG", "x = 1\n");
  // Differs from the source A.PRG only in letter case, and the alert is expected all the same.
  run.ctx.opt.output_name = (run.dir.path / "a.prg").string();
  run.run("A.PRG");
  EXPECT_EQ(testing::read_file(run.dir.path / "A.PRG"), "x = 1\n");
  EXPECT_NE(run.alerts.find("is the source file"), std::string::npos) << run.alerts;
}

TEST(RunProcessing, AnIndentedCopyNeverReplacesAFileTheSourceIncludes) {
  InProcessRun run;
  run.source("MAIN.PRG", "INCLUDE $ 'MAIN.INC'\nIF x\n? 1\nENDIF\n");
  run.source("MAIN.INC", "y = 2\n");
  run.ctx.opt.process_includes = run.ctx.opt.make_indented = kOn;
  // With this extension the indented copy of MAIN.PRG would be named MAIN.INC, the very file it
  // includes.
  run.ctx.opt.indent_ext = "INC";
  std::string doc = run.run("MAIN.PRG");
  EXPECT_NE(doc.find("## y = 2 "), std::string::npos);  // read as it was
  EXPECT_EQ(testing::read_file(run.dir.path / "MAIN.INC"), "y = 2\n");
  EXPECT_NE(run.alerts.find("would replace the included file"), std::string::npos) << run.alerts;
  // Nothing is left under a temporary name; with another extension the copy is written.
  run.ctx.opt.indent_ext = "SRC";
  run.run("MAIN.PRG");
  EXPECT_EQ(testing::read_file(run.dir.path / "MAIN.SRC"),
            "INCLUDE $ 'MAIN.INC' \r\nIF x \r\n   ? 1 \r\nENDIF \r\n");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : directory_iterator(run.dir.path)) ++files;
  EXPECT_EQ(files, 4u);  // MAIN.PRG, MAIN.INC, OUT, MAIN.SRC
}

TEST(RunProcessing, ASecondRunOfTheMakListReadsTheListAgain) {
  InProcessRun run;
  run.source("A.PRG", "x = 1\n");
  run.source("L.MAK", "A.PRG\n");
  run.ctx.opt.mak_list = kOn;
  std::string first = run.run("L.MAK");
  // After the entries are processed the input name must be the list again, not A.PRG.
  EXPECT_EQ(run.ctx.opt.input_name, (run.dir.path / "L.MAK").string());
  EXPECT_EQ(run.run("L.MAK"), first);
}

// A program far beyond 16-bit counters: a subroutine of 70,000 lines, then 40,000 small ones.
TEST(RunProcessing, LargeProgramsKeepTheirNumbers) {
  InProcessRun run;
  std::string src;
  src.reserve(3 << 20);
  src += "DO WHILE .T.\n";
  // Even i opens an IF and odd i closes it, so the nesting stays shallow over all 70,000 lines.
  for (int i = 0; i < 70000; ++i) src += (i % 2 ? "ENDIF\n" : "IF x\n");
  src += "ENDDO\n";
  for (int i = 0; i < 40000; ++i) src += "PROCEDURE P" + std::to_string(i) + "\nx = 1\n";
  run.source("BIG.PRG", src);
  run.ctx.opt.local_vars = run.ctx.opt.global_vars = kOn;
  run.ctx.opt.page_length = 32767;
  std::string doc = run.run("BIG.PRG");
  EXPECT_EQ(run.alerts, "");
  EXPECT_NE(doc.find("  %70002   ENDDO \r\n"), std::string::npos);
  // Every procedure has its own page and its own entry in the contents: the main program
  // fills three pages, so the last procedure begins on page 40003.
  std::size_t at = doc.find("\r\nP39999" + std::string(23, ' '));
  ASSERT_NE(at, std::string::npos);
  // Skips the line end matched in front of the name, then takes the page column 59 characters into
  // the entry. P0 begins on page 4, hence P39999 on 4 + 39999 = 40003.
  EXPECT_EQ(doc.substr(at + 2 + 59, 8), " 40003 \r");
}

}  // namespace
}  // namespace scrivlox
