// The call reports' lines over hand-made models, and the pages they take.
#include "xref/call_reports.h"

#include <gtest/gtest.h>

#include "../support/model_builder.h"

namespace scrivlox {
namespace {

using testing::ModelBuilder;

// Ends every line with a newline, so a whole report compares with one literal and a blank line in
// it stays visible.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(CallReports, EveryReportWithItsPlaces) {
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("app/MAIN.PRG")
                       .routine("Setup", 10)
                       .call(CallKind::kSetProcedure, "LIB", 0, 1)
                       .call(CallKind::kDo, "Setup", 0, 2)
                       .call(CallKind::kDo, "Helper", 0, 3)
                       .open_call("&lcForm", 0, 4)
                       .call(CallKind::kDo, "Twice", 1, 11)
                       .call(CallKind::kFunction, "Missing", 1, 12)
                       .call(CallKind::kDo, "Setup", 1, 13)
                       .model);
  models.push_back(ModelBuilder("app/LIB.PRG").routine("Helper", 5).routine("Spare", 9).model);
  // Two files define Twice and MAIN.PRG opens neither, so nothing decides between them.
  models.push_back(ModelBuilder("x/A.PRG").routine("Twice", 2).model);
  models.push_back(ModelBuilder("y/B.PRG").routine("Twice", 2).model);
  const ProgramIndex index = build_program_index(models, {});
  const std::vector<CallReport> reports = call_reports(index, 80);
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0].title, "Call Tree");
  // A resolved call shows where the routine is defined, while an ambiguous, missing or
  // unresolvable one shows where the call stands. Setup is printed again under itself as a cycle,
  // but not expanded a second time.
  EXPECT_EQ(joined(reports[0].lines),
            "Sources read: 4 files: .prg 4\n"
            "\n"
            "app/MAIN.PRG\n"
            "   Setup  app/MAIN.PRG:10\n"
            "      Twice  app/MAIN.PRG:11  (2 definitions: x/A.PRG:2, y/B.PRG:2)\n"
            "      Missing  app/MAIN.PRG:12  (not in the run)\n"
            "      Setup  app/MAIN.PRG:10  (cycle)\n"
            "   Helper  app/LIB.PRG:5\n"
            "   &lcForm  app/MAIN.PRG:4  (not resolvable)\n");
  // Compares only the first nine lines, enough to show both directions: what a file opens and
  // calls, and who calls a routine. The report must hold at least nine lines for the iterator
  // range to be valid.
  EXPECT_EQ(joined({reports[1].lines.begin(), reports[1].lines.begin() + 9}),
            "app/MAIN.PRG\n"
            "   opens      app/LIB.PRG  app/MAIN.PRG:1\n"
            "   calls      Setup  app/MAIN.PRG:2\n"
            "   calls      Helper  app/MAIN.PRG:3\n"
            "   calls      &lcForm  app/MAIN.PRG:4  (not resolvable)\n"
            "\n"
            "Setup  app/MAIN.PRG:10\n"
            "   called by  app/MAIN.PRG  app/MAIN.PRG:2\n"
            "   called by  Setup  app/MAIN.PRG:13\n");
  // Twice is absent although its call is ambiguous: such a call counts as a use of both
  // definitions.
  EXPECT_EQ(joined(reports[2].lines), "Spare  app/LIB.PRG:9\n");
  EXPECT_EQ(joined(reports[3].lines), "Missing\n   from  Setup  app/MAIN.PRG:12\n");
  EXPECT_EQ(joined(reports[4].lines), "&lcForm  app/MAIN.PRG:4  (in app/MAIN.PRG)\n");
}

TEST(CallReports, LongLinesGoOnBelowAndPagesAreCounted) {
  std::vector<FileModel> models;
  const std::string long_name(70, 'N');
  models.push_back(ModelBuilder("M.PRG").routine(long_name, 3).model);
  const ProgramIndex index = build_program_index(models, {});
  const std::vector<CallReport> reports = call_reports(index, 40);
  const std::vector<std::string>& lines = reports[2].lines;
  // At width 40 the name fills the first line, and its other 30 letters follow an indent of six,
  // reaching column 36. Two blanks and the seven characters of "M.PRG:3" would reach 45, so the
  // place gets a third line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(40, 'N'));
  EXPECT_EQ(lines[1], "      " + std::string(30, 'N'));  // broken at the blanks
  EXPECT_EQ(lines[2], "      M.PRG:3");

  // A page of 60 lines: the page heading, the report's, and lines until the count passes 60.
  CallReport report{"R", std::vector<std::string>(53, "x")};
  // The two checks pin the boundary: 53 lines still fit on one page and the 54th opens a second.
  EXPECT_EQ(call_report_pages(report, 60), 1);
  report.lines.push_back("x");
  EXPECT_EQ(call_report_pages(report, 60), 2);
}

}  // namespace
}  // namespace scrivlox
