// The program-wide index over hand-made models: resolution, the call tree, the reports' lists
// and the names the language reads as one.
#include "model/program_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/model_builder.h"

namespace scrivlox {
namespace {

using testing::ModelBuilder;

// "file:routine" of each candidate of call `c`, joined by blanks.
std::string reached(const ProgramIndex& index, int32_t c) {
  std::string out;
  // Candidates are routine ids, so the path is found through the routine's file. A call without
  // candidates gives the empty text, which the unresolved and the macro case expect.
  for (int32_t id : index.calls[c].candidates) {
    if (!out.empty()) out += " ";
    out += index.files[index.routines[id].file].path + ":" + index.routine(id).name;
  }
  return out;
}

TEST(ProgramIndex, ResolvesEachCallNearestFirst) {
  // Calls are numbered from 0 in the order they are added here, and the cases below stand in the
  // same order, so a new call must go into both at the same place. The numbers 6, 7 and 8 further
  // down are calls too: the macro, Shared and Twice. The number after a call's target is the
  // routine it stands in, where 0 is the file's own code and 1 is Local.
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("app/MAIN.PRG")
                       .routine("Local", 20)
                       .call(CallKind::kSetProcedure, "lib\\Procs", 0, 1)
                       .call(CallKind::kDo, "local", 0, 2)              // same file
                       .call(CallKind::kDo, "InProcs", 0, 3)            // SET PROCEDURE file
                       .call(CallKind::kDo, "report", 0, 4)             // program file, subdir
                       .call(CallKind::kDo, "Nowhere", 0, 5)            // nothing
                       .call(CallKind::kDoIn, "Helper", 0, 6, "other")  // DO x IN y only
                       .open_call("&lcProg", 0, 7)
                       .call(CallKind::kFunction, "Shared", 1, 21)  // another file, own dir
                       .call(CallKind::kDo, "Twice", 1, 22)         // two files elsewhere
                       .call(CallKind::kDoFile, "menu.MPR", 0, 8)
                       .model);
  models.push_back(ModelBuilder("app/lib/PROCS.PRG").routine("InProcs", 3).model);
  models.push_back(ModelBuilder("app/lib/report.prg").model);
  models.push_back(ModelBuilder("app/other.prg").routine("Helper", 2).model);
  // This second helper must stay unreached: DO Helper IN other may look in app/other.prg alone.
  models.push_back(ModelBuilder("app/util.prg").routine("Shared", 2).routine("helper", 9).model);
  models.push_back(ModelBuilder("x/a.prg").routine("Twice", 2).model);
  // Report competes with the file app/lib/report.prg for DO report and loses, as a program file
  // below the caller's directory comes first.
  models.push_back(ModelBuilder("y/b.prg").routine("Twice", 2).routine("Report", 4).model);
  models.push_back(ModelBuilder("app/Menu.mpr").model);
  const ProgramIndex index = build_program_index(models, {});

  struct Case {
    const char* name;
    CallResolution resolution;
    const char* reached;
  } cases[] = {
      {"SET PROCEDURE TO names a file", CallResolution::kResolved,
       "app/lib/PROCS.PRG:app/lib/PROCS.PRG"},
      {"a routine of the same file", CallResolution::kResolved, "app/MAIN.PRG:Local"},
      {"a routine of the SET PROCEDURE file", CallResolution::kResolved,
       "app/lib/PROCS.PRG:InProcs"},
      {"a program file below, before a routine of that name", CallResolution::kResolved,
       "app/lib/report.prg:app/lib/report.prg"},
      {"nothing", CallResolution::kUnresolved, ""},
      {"DO x IN y looks in y alone", CallResolution::kResolved, "app/other.prg:Helper"},
      {"a macro", CallResolution::kNotResolvable, ""},
      {"a routine of another file of the directory", CallResolution::kResolved,
       "app/util.prg:Shared"},
      {"two definitions elsewhere", CallResolution::kAmbiguous, "x/a.prg:Twice y/b.prg:Twice"},
      {"DO file.mpr, case-blind", CallResolution::kResolved, "app/Menu.mpr:app/Menu.mpr"},
  };
  // Stops the test here on a mismatch, since the loop below indexes the calls by case number.
  ASSERT_EQ(index.calls.size(), std::size(cases));
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].name);
    EXPECT_EQ(index.calls[c].resolution, cases[c].resolution);
    EXPECT_EQ(reached(index, static_cast<int32_t>(c)), cases[c].reached);
  }

  // The files that nothing reaches, no statement names and no library are the main programs.
  std::vector<std::string> mains;
  // A main program is kept as the id of a routine, the one that stands for the file's own code, so
  // its path again comes by way of the file. Files entered just through a routine in them, such as
  // app/util.prg, are not listed.
  for (int32_t id : index.main_programs) mains.push_back(index.files[index.routines[id].file].path);
  EXPECT_EQ(mains, std::vector<std::string>{"app/MAIN.PRG"});

  std::vector<std::string> uncalled;
  for (int32_t id : uncalled_routines(index)) uncalled.push_back(index.routine(id).name);
  // An ambiguous call counts as a call of each candidate, so neither Twice is listed. The main
  // program's own code is not listed either, though nothing calls it.
  EXPECT_EQ(uncalled, (std::vector<std::string>{"helper", "Report"}));

  const std::vector<UnresolvedTarget> open = unresolved_targets(index);
  // The macro is no unresolved target: it has no name to look for and goes to the list of calls
  // that cannot be resolved.
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].target, "Nowhere");
  EXPECT_EQ(not_resolvable_calls(index), std::vector<int32_t>{6});

  // Callers and callees, both ways.
  const int32_t twice_a = index.calls[8].candidates[0];
  // Callers and callees hold numbers of calls, not of routines: call 8 is the ambiguous DO Twice,
  // and it is entered at its candidate all the same.
  EXPECT_EQ(index.routines[twice_a].callers, std::vector<int32_t>{8});
  // The routine at first_routine is the file's own code, so one further on is Local, which makes
  // calls 7 and 8.
  EXPECT_EQ(index.routines[index.files[0].first_routine + 1].callees, (std::vector<int32_t>{7, 8}));
}

// name(...) where the name shortens a keyword: a call of the routine that answers it, and the
// language's own function (no call at all) where none does.
TEST(ProgramIndex, AShortenedKeywordIsACallOnlyWhereARoutineAnswersIt) {
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("MAIN.PRG")
                       .routine("Calc", 20)
                       .call(CallKind::kFunction, "Calc", 0, 2)
                       .call(CallKind::kFunction, "Subs", 0, 3)
                       .model);
  // Both calls get the mark, so what tells them apart is just that the file defines Calc and
  // nothing defines Subs.
  for (Call& c : models[0].calls) c.shortens_keyword = true;
  const ProgramIndex index = build_program_index(models, {});
  // The model has two calls and the index one: Subs is dropped altogether, not kept as unresolved,
  // so the numbers of calls in the index can differ from those in the model.
  ASSERT_EQ(index.calls.size(), 1u);
  EXPECT_EQ(reached(index, 0), "MAIN.PRG:Calc");
  EXPECT_TRUE(unresolved_targets(index).empty());
}

TEST(ProgramIndex, ProgramFilesNearestDirectoryFirst) {
  // The worse match is added first in both pairs, lib/common.prg before src/Common.PRG and x.spr
  // before X.PRG, so taking the first file that fits would fail the test.
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("src/mod/a.prg").call(CallKind::kDo, "COMMON", 0, 1).model);
  models.push_back(ModelBuilder("lib/common.prg").model);
  models.push_back(ModelBuilder("src/Common.PRG").model);
  models.push_back(ModelBuilder("src/mod/b.prg").call(CallKind::kDo, "x", 0, 1).model);
  models.push_back(ModelBuilder("src/mod/x.spr").model);
  models.push_back(ModelBuilder("src/mod/X.PRG").model);
  const ProgramIndex index = build_program_index(models, {});
  EXPECT_EQ(reached(index, 0), "src/Common.PRG:src/Common.PRG");  // the parent before anywhere
  EXPECT_EQ(reached(index, 1), "src/mod/X.PRG:src/mod/X.PRG");    // DO x runs the .prg
}

// Names that differ only after the 10th character, at three significant lengths.
TEST(ProgramIndex, SignificantLength) {
  // The names are chosen by their lengths. PrintInvoiceA and PrintInvoiceB differ in character 13,
  // so they are one name at 10 and at 12. gfCloseFile and gfCloseFille differ in character 11, as
  // do lnSlnCount1 and lnSlnCount2, so these pairs are one name at 10 and two at 12.
  auto models = [] {
    std::vector<FileModel> out;
    out.push_back(ModelBuilder("MAIN.PRG")
                      .routine("PrintInvoiceA", 10)
                      .routine("PrintInvoiceB", 20)
                      .call(CallKind::kDo, "PrintInvoiceB", 0, 1)
                      .call(CallKind::kFunction, "gfCloseFille", 0, 2)
                      .routine("gfCloseFile", 30)
                      .name("lnSlnCount1", 0, 3, kNameAssigned)
                      .name("lnSlnCount2", 0, 4, kNameAssigned)
                      .name("lnSlnCount1", 0, 5, 0)
                      .model);
    return out;
  };
  struct Case {
    // 0 means that whole names count.
    int significant;
    const char* print_invoice_b;  // what DO PrintInvoiceB reaches
    CallResolution close_file;
    // In the order significance_problems gives them, which the test compares as well. At 10 these
    // are the two calls, the variables and the routine; at 12 the call of gfCloseFille and the
    // variables drop out.
    std::vector<IndexProblemKind> problems;
  } cases[] = {
      // DO PrintInvoiceB runs PrintInvoiceA, which the first problem says.
      {10,
       "MAIN.PRG:PrintInvoiceA",
       CallResolution::kResolved,
       {IndexProblemKind::kCutCall, IndexProblemKind::kCutCall, IndexProblemKind::kMergedVariables,
        IndexProblemKind::kShadowedRoutine}},
      {12,
       "MAIN.PRG:PrintInvoiceA",
       CallResolution::kUnresolved,
       {IndexProblemKind::kCutCall, IndexProblemKind::kShadowedRoutine}},
      {0, "MAIN.PRG:PrintInvoiceB", CallResolution::kUnresolved, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.significant);
    const std::vector<FileModel> run = models();
    const ProgramIndex index = build_program_index(run, {test.significant});
    EXPECT_EQ(reached(index, 0), test.print_invoice_b);
    // Call 1 is gfCloseFille, which finds gfCloseFile at 10 characters alone.
    EXPECT_EQ(index.calls[1].resolution, test.close_file);
    std::vector<IndexProblemKind> kinds;
    for (const IndexProblem& problem : significance_problems(index)) kinds.push_back(problem.kind);
    EXPECT_EQ(kinds, test.problems);
  }
}

TEST(ProgramIndex, ProblemsNameTheOtherAndTheLanguageReadsTheRestAsWritten) {
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("MAIN.PRG")
                       .routine("PrintInvoiceB", 10)
                       .routine("PrintInvoiceA", 20)
                       .routine("Short", 30)
                       .routine("ShortToo", 40)
                       .call(CallKind::kDo, "gfCloseFille", 0, 2)
                       .call(CallKind::kDo, "printinvoicea", 0, 3)  // letter case only
                       .name("lnSlnCount1", 0, 3, kNameAssigned)
                       .name("lnSlnCount2", 0, 4, kNameDeclared)
                       .name("lnSlnCount2", 0, 5, kNameAssigned)  // reported once
                       .name("lnSlnCount3", 1, 5, kNameAssigned)  // another routine
                       .name("FIELD_NAME_ONE", 0, 6, 0)           // no variable here
                       .name("FIELD_NAME_TWO", 0, 7, 0)
                       .name("lnCount", 0, 8, kNameAssigned)
                       .name("LNCOUNT", 0, 9, kNameAssigned)  // the same name
                       .model);
  // Found from MAIN.PRG with no SET PROCEDURE, as a routine of another file in the same directory.
  models.push_back(ModelBuilder("COMMON.PRG").routine("gfCloseFile", 12).model);
  const ProgramIndex index = build_program_index(models, {});
  std::vector<std::string> messages;
  for (const IndexProblem& problem : significance_problems(index)) {
    messages.push_back(std::to_string(problem.span.line) + ": " + problem.message);
  }
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "2: Call of gfCloseFille reaches gfCloseFile only by the first 10 characters, at "
                "COMMON.PRG line 12",
                "4: Variable lnSlnCount2 is lnSlnCount1 to the language (the first 10 "
                "characters), first met at line 3",
                "10: Procedure PrintInvoiceB never runs: to the language its name is "
                "PrintInvoiceA's (the first 10 characters), at line 20",
            }));
}

TEST(ProgramIndex, VisualFoxProFilesReadWholeNames) {
  // Both files hold the same two clashing routines, so the statements alone decide whether the
  // clash is reported.
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("FORM.PRG")
                       .statement("DEFI", "DEFI CLASS frm AS Form")
                       .routine("PrintInvoiceA", 10)
                       .routine("PrintInvoiceB", 20)
                       .model);
  models.push_back(ModelBuilder("OLD.PRG")
                       .statement("DEFINE", "DEFINE WINDOW w FROM 1,1 TO 5,5")
                       .statement("WITH", "WITHx = 1")
                       .routine("PrintInvoiceA", 10)
                       .routine("PrintInvoiceB", 20)
                       .model);
  // Makes the last statement an assignment to a variable WITHx, whose first word is longer than
  // the keyword it begins with. It must not mark the file as Visual FoxPro. This changes the
  // statement added last, so it has to stay behind the WITH line.
  models.back().statements.back().first_word = "WITHX";
  const ProgramIndex index = build_program_index(models, {});
  // 0 stands for whole names, 10 for the length used when the options give none.
  EXPECT_EQ(index.files[0].significant, 0);
  EXPECT_EQ(index.files[1].significant, 10);
  const std::vector<IndexProblem> problems = significance_problems(index);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].file, 1);

  // Words of Visual FoxPro alone mark its files; their shortenings shared with older words do
  // not.
  const struct {
    // The first word as the model holds it; the line is the whole statement. The pairs show that
    // the first word is often not enough: FOR EACH marks the file but an EACH at the end of a FOR
    // does not, and DO FORM needs a name behind it, since DO form and DO Form WITH 1 run a program
    // called form.
    const char* word;
    const char* line;
    int significant;
  } cases[] = {
      {"ENDPROC", "ENDPROC", 0},
      {"ENDFUNC", "endfunc && x", 0},
      {"FOR", "FOR EACH o IN a", 0},
      {"ENDF", "ENDF", 10},
      {"ENDP", "ENDP", 10},
      {"FOR", "FOR i = 1 TO EACH", 10},
      {"DO", "DO FORM frmMain", 0},
      {"DO", "DO form", 10},
      {"DO", "DO Form WITH 1", 10},
      {"READ", "READ EVENTS", 0},
      {"CLEA", "CLEA EVENTS", 0},
      {"READ", "READ CYCLE", 10},
      {"TEXT", "TEXT TO lcX NOSHOW", 0},
      {"TEXT", "TEXT", 10},
      {"NODEFAULT", "NODEFAULT", 0},
  };
  for (const auto& c : cases) {
    // One statement to a file, so that no other line can decide the result.
    std::vector<FileModel> one;
    one.push_back(ModelBuilder("P.PRG").statement(c.word, c.line).model);
    EXPECT_EQ(build_program_index(one, {}).files[0].significant, c.significant) << c.line;
  }
}

TEST(ProgramIndex, SetProcedureFilesOpenedTogetherShareTheirNames) {
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("MAIN.PRG")
                       .call(CallKind::kSetProcedure, "A", 0, 1)
                       .call(CallKind::kSetProcedure, "B", 0, 1)
                       .model);
  models.push_back(ModelBuilder("A.PRG").routine("OpenTables1", 5).model);
  models.push_back(ModelBuilder("B.PRG").routine("OpenTables2", 7).routine("Other", 9).model);
  const ProgramIndex index = build_program_index(models, {});
  const std::vector<IndexProblem> problems = significance_problems(index);
  ASSERT_EQ(problems.size(), 1u);
  // Files are numbered in the order of the models, so 2 is B.PRG: the problem belongs to the
  // routine that never runs, and the message points to the one that does. Other clashes with
  // nothing.
  EXPECT_EQ(problems[0].file, 2);
  EXPECT_EQ(problems[0].message,
            "Procedure OpenTables2 never runs: to the language its name is OpenTables1's (the "
            "first 10 characters), at A.PRG line 5");
}

TEST(ProgramIndex, CallTreeExpandsEachRoutineOnceAndMarksCycles) {
  std::vector<FileModel> models;
  models.push_back(ModelBuilder("MAIN.PRG")
                       .routine("A", 10)
                       .routine("B", 20)
                       .call(CallKind::kDo, "A", 0, 1)
                       .call(CallKind::kDo, "B", 0, 2)
                       .call(CallKind::kDo, "A", 0, 3)  // shown once under MAIN
                       .call(CallKind::kDo, "Missing", 0, 4)
                       .call(CallKind::kDo, "B", 1, 11)
                       .call(CallKind::kDo, "A", 2, 21)  // a cycle A -> B -> A
                       .model);
  const ProgramIndex index = build_program_index(models, {});
  std::string tree;
  // at() throws if no main program was found, so the test fails there instead of reading past an
  // empty list.
  for (const TreeLine& line : call_tree(index, index.main_programs.at(0))) {
    tree += std::string(static_cast<size_t>(line.depth) * 2, ' ');
    // A line without a routine, as for Missing, has a negative id and shows the target as the call
    // has it.
    tree += line.routine >= 0 ? index.routine(line.routine).name : index.call(line.call).target;
    // Indexed by the value of the line's mark, so the order here must follow that of the enum. The
    // first two marks print nothing.
    static const char* const kMarks[] = {
        "", "", " (repeat)", " (cycle)", " (ambiguous)", " (unresolved)", " (open)"};
    tree += kMarks[static_cast<int>(line.mark)];
    tree += "\n";
  }
  EXPECT_EQ(tree,
            "MAIN.PRG\n"
            "  A\n"
            "    B\n"
            "      A (cycle)\n"
            "  B (repeat)\n"
            "  Missing (unresolved)\n");
}

}  // namespace
}  // namespace scrivlox
