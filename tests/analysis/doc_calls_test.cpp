// What a second documentation writer beside the text writer receives: the same run told as
// calls that carry each line's file, physical line, listing number, level and marks.
#include <gtest/gtest.h>

#include "../support/in_process.h"
#include "platform/text.h"
#include "run/doc_writer.h"

namespace scrivlox {
namespace {

using testing::InProcessRun;

// Records every call as one readable line.
struct RecordingWriter : DocWriter {
  std::vector<std::string> calls;
  std::string dir;  // cut from file names
  std::string file(std::string_view f) const {
    std::string s(f);
    return s.rfind(dir, 0) == 0 ? s.substr(dir.size()) : s;
  }
  void page_started(const PageStart& p) override {
    calls.push_back("page " + std::to_string(p.number) + " [" + p.heading + "]");
  }
  void listing_line(const ListingLine& l) override {
    calls.push_back("line " + file(l.file) + ":" + std::to_string(l.physical_line) + " #" +
                    std::to_string(l.number) + " level " + std::to_string(l.include_level) + " [" +
                    std::string(l.marks) + "]" + std::string(l.text) + " in " +
                    std::string(l.subroutine));
  }
  void message(const DocMessage& m) override {
    calls.push_back("message " + file(m.file) + ":" + std::to_string(m.physical_line) + " #" +
                    std::to_string(m.listing_line) + " " + std::string(m.text));
  }
  void open_structure(const OpenStructureLine& o) override {
    calls.push_back(std::string("open ") + o.kind + " " + file(o.file) + ":" +
                    std::to_string(o.physical_line) + " #" + std::to_string(o.start_line));
  }
  void report_heading(const ReportHeading& h) override {
    calls.push_back("heading " + std::string(h.title));
  }
  void report_line(const ReportLine& l) override {
    std::string s = l.page ? "row after page " + std::to_string(l.page->number) + ":" : "row:";
    s += l.continuation ? " (more)" : "";
    s += " " + trim_right(l.name);
    for (int32_t n : l.lines) s += " " + std::to_string(n);
    for (std::string_view n : l.subroutines) s += " " + trim_right(n);
    calls.push_back(s);
  }
  void contents_heading() override { calls.push_back("contents"); }
  void contents_entry(const ContentsEntry& e) override {
    calls.push_back("entry " + trim_right(std::string(e.name)) + " page " + std::to_string(e.page));
  }
};

TEST(DocumentationCalls, CarryWhereEachLineComesFrom) {
  InProcessRun run;
  run.ctx.opt.process_includes = kOn;
  run.ctx.opt.page_header = "P\\P";
  run.ctx.opt.local_vars = kOn;
  run.ctx.opt.line_length = 34;  // two uses to a report line
  run.source("M.PRG", "IF a\nINCLUDE $ 'inc.prg'\nENDDO\nPROCEDURE Two\nFOR i = i TO i\n");
  run.source("inc.prg", "* included\n? \"b\n");
  RecordingWriter rec;
  rec.dir = run.dir.path.string() + "/";
  run.ctx.doc.add(&rec);
  run.run("M.PRG");
  run.ctx.doc.remove(&rec);
  const std::vector<std::string> want = {
      "page 1 [P  1]",
      "line M.PRG:1 #1 level 1 []IF a  in M",
      "line M.PRG:2 #2 level 1 [T   ]INCLUDE $ 'inc.prg'  in M",
      "line inc.prg:1 #3 level 2 [## T   ]* included  in M",
      "message inc.prg:2 #4 Mismatched double quotation marks in line     4",
      "line inc.prg:2 #4 level 2 [## T   ]? \"b  in M",
      "line M.PRG:3 #5 level 1 [T   ]ENDDO  in M",
      "message M.PRG:3 #5 ENDDO statement encountered without corresponding DO statement",
      "open I M.PRG:1 #1",
      "heading Local Variable Cross Reference for Subroutine: M",
      "row: a 1",
      "row: b 4",
      "row: ENDDO 5",
      "row: IF 1",
      "row: INCLUDE 2",
      "row: PROCEDURE 6",  // the word that ends a subroutine is still counted in it
      "page 2 [P  2]",
      "line M.PRG:4 #1 level 1 []PROCEDURE Two  in Two",
      "line M.PRG:5 #2 level 1 []FOR i = i TO i  in Two",
      "open F M.PRG:5 #2",
      "heading Local Variable Cross Reference for Subroutine: Two",
      "row: FOR 2",
      "row: i 2 2",
      "row: (more) i 2",
      "row: TO 2",
      "row: Two 1",
      "page 3 [P  3]",
      "contents",
      "entry M page 1",
      "entry Two page 2",
  };
  EXPECT_EQ(rec.calls, want);
}

// Under the language's rules every line of a continued statement is a listing line of its own
// with the marks of the first; the structures a closer recovers from come right after it.
TEST(DocumentationCalls, ContinuedLinesUnderTheLanguagesRules) {
  InProcessRun run;
  run.ctx.opt.statements = StatementRules::kLanguage;
  run.ctx.opt.page_header = "P\\P";
  run.source("M.PRG", "IF a\n  x = 1 + ;\n    2\nSCAN\nIF b ;\n  AND c\nENDSCAN\n");
  RecordingWriter rec;
  rec.dir = run.dir.path.string() + "/";
  run.ctx.doc.add(&rec);
  run.run("M.PRG");
  run.ctx.doc.remove(&rec);
  const std::vector<std::string> want = {
      "page 1 [P  1]",
      "line M.PRG:1 #1 level 1 []IF a  in M",
      "line M.PRG:2 #2 level 1 [T   ]x = 1 + ;  in M",
      "line M.PRG:3 #3 level 1 [T   ]2  in M",
      "line M.PRG:4 #4 level 1 [T   ]SCAN  in M",
      "line M.PRG:5 #5 level 1 [T   S   ]IF b ;  in M",
      "line M.PRG:6 #6 level 1 [T   S   ]AND c  in M",
      "line M.PRG:7 #7 level 1 [T   ]ENDSCAN  in M",
      "open I M.PRG:5 #5",
      "open I M.PRG:1 #1",
      "page 2 [P  2]",
      "contents",
      "entry M page 1",
  };
  EXPECT_EQ(rec.calls, want);
}

// A page that breaks a report travels with the report line it stands before, so that every
// writer sees the break in the same place.
TEST(DocumentationCalls, PageBreakInAReportComesWithItsLine) {
  InProcessRun run;
  run.ctx.opt.page_header = "P\\P";
  run.ctx.opt.local_vars = kOn;
  run.ctx.opt.page_length = 9;
  run.source("M.PRG", "a = b\nc = d\n");
  RecordingWriter rec;
  rec.dir = run.dir.path.string() + "/";
  run.ctx.doc.add(&rec);
  run.run("M.PRG");
  run.ctx.doc.remove(&rec);
  const std::vector<std::string> want = {
      "page 1 [P  1]",
      "line M.PRG:1 #1 level 1 []a = b  in M",
      "line M.PRG:2 #2 level 1 []c = d  in M",
      "page 2 [P  2]",  // a local heading needs five lines left on the page
      "heading Local Variable Cross Reference for Subroutine: M",
      "row: a 1",
      "row: b 1",
      "row after page 3: c 2",
      "row: d 2",
      "page 4 [P  4]",
      "contents",
      "entry M page 1",
  };
  EXPECT_EQ(rec.calls, want);
}

}  // namespace
}  // namespace scrivlox
