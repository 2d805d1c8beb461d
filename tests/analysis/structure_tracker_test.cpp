/*
 * Documents small sources in process and checks how open structures show: the marker columns
 * before each statement, and the messages for branches and closers that match nothing open. Checks
 * of indentation go through listed(), which gives the listing line by line, and checks of messages
 * through doc_of(), which gives the whole document. Each call builds a run of its own, so a
 * structure left open in one source cannot indent the next.
 */
#include "analysis/structure_tracker.h"

#include <gtest/gtest.h>

#include "../support/in_process.h"

namespace scrivlox {
namespace {

using testing::InProcessRun;
using testing::listing_lines;

std::vector<std::string> listed(const std::string& source, int indent = 3) {
  InProcessRun run;
  // A level takes one marker column and this many blanks: 3 makes levels four columns wide, 0
  // leaves bare markers.
  run.ctx.opt.indent_width = static_cast<int16_t>(indent);
  run.source("P.PRG", source);
  return listing_lines(run.run("P.PRG"));
}

std::string doc_of(const std::string& source) {
  InProcessRun run;
  run.source("P.PRG", source);
  return run.run("P.PRG");
}

TEST(TrackStatement, MarkersFollowTheStructures) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> listing;
  } cases[] = {
      {"do case with branches",
       "DO CASE\nCASE a\n? 1\nCASE b\n? 2\nOTHERWISE\n? 3\nENDCASE\n",
       {"DO CASE ", "    CASE a ", "    1   ? 1 ", "    CASE b ", "    2   ? 2 ", "    OTHERWISE ",
        "    O   ? 3 ", "ENDCASE "}},
      {"do while and do case anywhere in the statement",
       "DO Showcase WITH x\nENDCASE\nDO proc WITH awhile\nENDDO\nDO Report\n",
       {"DO Showcase WITH x ", "ENDCASE ", "DO proc WITH awhile ", "ENDDO ", "DO Report "}},
      {"shortened keywords",
       "FO i=1 TO 2\nENDF\nSC\nENDS\nDO WHILE .T.\nEN\nTE\nx\nENDT\n",
       {"FO i=1 TO 2 ", "ENDF ", "SC ", "ENDS ", "DO WHILE .T. ", "EN ", "TE ", "    x ", "ENDT "}},
      {"words inside the keyword text are plain",
       "OR x\nSE y\nE\nIFFY\n",
       {"OR x ", "SE y ", "E ", "IFFY "}},
      {"comments and leading numbers", "*IF x\n10 IF y\nENDIF\n", {"*IF x ", "10 IF y ", "ENDIF "}},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(c.source), c.listing) << c.name;
}

// A branch number uses up blanks of its own level and never pushes the statement right. At width 1
// a level has two columns, so 1 leaves one blank and 10 fills both.
TEST(TrackStatement, CaseMarkersKeepTheLevelWidth) {
  std::string src = "DO CASE\n";
  for (int i = 1; i <= 10; ++i) src += "CASE c\n? x\n";
  src += "ENDCASE\n";
  std::vector<std::string> w3 = listed(src, 3), w1 = listed(src, 1);
  EXPECT_EQ(w3[20], "    10  ? x ");
  EXPECT_EQ(w1[20], "  10? x ");
  EXPECT_EQ(w1[2], "  1 ? x ");
}

// The last row has its IF open, but the FOR inside it is innermost, so the ENDIF still finds no IF
// to close.
TEST(TrackStatement, MisplacedStatementsGetTheirMessage) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"ELSE\n", "ELSE statement encountered without corresponding IF statement"},
      {"CASE x\n", "CASE statement encountered without corresponding DO CASE statement"},
      {"OTHERWISE\n", "OTHERWISE statement encountered without corresponding DO CASE statement"},
      {"ENDFOR\n", "ENDFOR statement encountered without corresponding FOR statement"},
      {"ENDDO\n", "ENDDO statement encountered without corresponding DO statement"},
      {"ENDSCAN\n", "ENDSCAN statement encountered without corresponding SCAN statement"},
      {"ENDTEXT\n", "ENDTEXT statement encountered without corresponding TEXT statement"},
      {"ENDCASE\n", "ENDCASE statement encountered without corresponding DO CASE statement"},
      {"IF a\nFOR i=1 TO 2\nENDIF\n",
       "END IF statement encountered without corresponding IF statement"},
  };
  for (const Case& c : cases) {
    std::string doc = doc_of(c.source);
    EXPECT_NE(doc.find(" \r\n" + std::string(c.message) + "\r\n"), std::string::npos) << c.source;
  }
  // An ENDIF met while a FOR inside the IF is open leaves both open, innermost reported first.
  std::string doc = doc_of("IF a\nFOR i=1 TO 2\nENDIF\n");
  // One search string over both lines proves their order and that nothing stands between them.
  EXPECT_NE(doc.find("Open FOR..ENDFOR from line    2\r\nOpen IF..ENDIF from line    1\r\n"),
            std::string::npos);
}

TEST(TrackStatement, DeepNestingNeverLosesAStructure) {
  std::string src;
  for (int i = 0; i < 30; ++i) src += "IF x\n";
  for (int i = 0; i < 30; ++i) src += "ENDIF\n";
  std::vector<std::string> lines = listed(src, 0);
  // The thirtieth IF shows the 29 opened before it, one T each.
  EXPECT_EQ(lines[29], std::string(29, 'T') + "IF x ");
  EXPECT_EQ(lines.back(), "ENDIF ");
}

}  // namespace
}  // namespace scrivlox
