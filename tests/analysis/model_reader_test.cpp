// The model reader: named cases of what a statement gives (roles, depths, names, calls, columns)
// under both statement rules, and the model against the existing analysis: for the fixtures, the
// samples and generated programs, the marks of every listed line, the depth of every line of the
// indented copy and every problem (kind, file, line, listing message) must be what the run
// itself writes and reports.
#include "analysis/model_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "../support/in_process.h"
#include "run/doc_writer.h"
#include "xref/keywords.h"

namespace scrivlox {
namespace {

namespace fs = std::filesystem;

// Reads short programs into a FileModel and flattens the parts of it into strings, so that a table
// row can hold a whole expected result. The helpers at the top print roles, depths, problems,
// names and calls for the named cases. Further down, expect_same_as_run gives one set of files
// both to a real run, listened to through Captured and a problem callback, and to read_file_model,
// and compares the two; settings that differed between the sides would make that comparison
// meaningless. Generated programs, fixtures and samples go through it, and a last helper checks
// that leaving names out keeps the rest of the model.
ModelSettings settings_for(ModelRules rules, int indent = 3) {
  ModelSettings s;
  s.rules = rules;
  s.indent_width = indent;
  return s;
}

// The path P.PRG is what gives the main routine the name P in the expectations below. The keyword
// table is passed by pointer and has to live until the reading is done; null reads without one.
FileModel read(const std::string& text, ModelRules rules, const KeywordTable* keywords = nullptr) {
  ModelSettings s = settings_for(rules);
  s.keywords = keywords;
  return read_file_model("P.PRG", text, s);
}

// One digit for each line of the top file, so the text's length is also its number of lines. Lines
// of included files are not in it, and a depth above 9 would print as a character behind the
// digits.
std::string depths(const FileModel& m) {
  std::string out;
  for (const ModelLine& l : m.files[0].lines) out += char('0' + l.depth);
  return out;
}

// The letters are picked by the role's number, so they follow the order of LineRole: code,
// comment, text, blank, continued line. A role added or moved there needs the same change here and
// in outline_of.
std::string roles(const FileModel& m) {
  std::string out;
  for (const ModelLine& l : m.files[0].lines) out += "CMTBN"[int(l.role)];
  return out;
}

// Columns count from 1: an ENDDO behind two blanks is at column 3.
std::string spans(const std::vector<ModelProblem>& problems) {
  std::string out;
  for (const ModelProblem& p : problems)
    out +=
        std::to_string(p.span.line) + ":" + std::to_string(p.span.column) + " " + p.message + "\n";
  return out;
}

TEST(ModelReader, LinesRolesAndDepths) {
  // In the TEXT case "012210" reads: IF at 0, TEXT at 1, two literal lines at 2, ENDTEXT at 1 and
  // ENDIF at 0; the empty line inside the block is text and not blank. In the #IF case the openers
  // of the first two branches are dropped, and only the FOR EACH behind #ELSE goes on past #ENDIF,
  // which is why that line and the next have depth 1 and ENDFOR closes it.
  struct Case {
    const char* name;
    ModelRules rules;
    std::string source;
    std::string roles, depths;
  } cases[] = {
      {"continued lines keep the depth of their first", ModelRules::kLanguage,
       "IF a\nx = 1 + ;\n  2\nENDIF\n", "CCNC", "0110"},
      {"a TEXT block is text, its ENDTEXT closes it", ModelRules::kLanguage,
       "IF a\nTEXT\nIF not\n\nENDTEXT\nENDIF\n", "CCTTCC", "012210"},
      {"comments, blank lines and text-merge lines", ModelRules::kLanguage,
       "* note\n&& only\n\n   \n\\ <<x>>\nDO CASE\nCASE a\nOTHERWISE\nENDCASE\n", "MMBBTCCCC",
       "000000110"},
      {"a closer of an outer structure closes the inner ones", ModelRules::kLanguage,
       "FOR i = 1 TO 2\nIF a\nNEXT\ny = 1\n", "CCCC", "0100"},
      {"shortened words", ModelRules::kLanguage, "DO WHIL .T.\nENDD\n", "CC", "00"},
      {"a text-merge line ending with ; goes on in no code", ModelRules::kLanguage,
       "\\DEFINE WINDOW w ;\nIF x\n\\\\ SHADOW ;\nENDIF\n", "TCTC", "0010"},
      {"each branch of #IF read from the state the #IF found", ModelRules::kLanguage,
       "#IF V\nFOR EACH o IN a FOXOBJECT\n#ELIF W\nIF x\n#ELSE\nFOR EACH o IN a\n#ENDIF\n? o\n"
       "ENDFOR\n",
       "CCCCCCCCC", "000000110"},
      {"a comment after the continuing ;", ModelRules::kLanguage,
       "REPLACE ALL p WITH 1 ; && why\n  FOR c = 1\nx = 1\n", "CNC", "000"},
      {"the lines' rules read every line alone", ModelRules::kLines,
       "IF a\nx = 1 + ;\nENDIF\n* c\n", "CCCM", "0100"},
      {"the lines' rules: a closer closes only the innermost", ModelRules::kLines,
       "FOR i = 1 TO 2\nIF a\nNEXT\nENDFOR\n", "CCCC", "0122"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileModel m = read(c.source, c.rules);
    EXPECT_EQ(roles(m), c.roles);
    EXPECT_EQ(depths(m), c.depths);
  }
}

TEST(ModelReader, RoutinesStructuresAndProblemsWithColumns) {
  const std::string source =
      "x = 1\n"                  // 1
      "PROCEDURE Alpha(a, b)\n"  // 2
      "  IF a\n"                 // 3
      "    ? \"open\n"           // 4
      "  ELSE\n"                 // 5
      "  ENDIF\n"                // 6
      "  ENDDO\n"                // 7
      "FUNCTION Beta\n"          // 8
      "PARAMETERS p1, p2\n"      // 9
      "  DO CASE\n"              // 10
      "  CASE p1\n"              // 11
      "  OTHERWISE\n";           // 12
  // The numbers behind the source lines are the lines of the file, used by the spans; the listing
  // counts differently, as the last two checks show.
  FileModel m = read(source, ModelRules::kLanguage);
  ASSERT_EQ(m.routines.size(), 3u);
  // The code before the first PROCEDURE is a routine of its own, named after the file.
  EXPECT_EQ(m.routines[0].kind, RoutineKind::kMain);
  EXPECT_EQ(m.routines[0].name, "P");
  EXPECT_EQ(m.routines[0].last_line, 1);
  EXPECT_EQ(m.routines[1].name, "Alpha");
  EXPECT_EQ(m.routines[1].kind, RoutineKind::kProcedure);
  // PROCEDURE and the blank take ten columns, so the name begins at 11.
  EXPECT_EQ(m.routines[1].name_span.column, 11);
  EXPECT_EQ(m.routines[1].first_line, 2);
  EXPECT_EQ(m.routines[1].last_line, 7);
  EXPECT_EQ(m.routines[1].parameters, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(m.routines[2].kind, RoutineKind::kFunction);
  // Alpha has its parameters in parentheses, Beta in a PARAMETERS statement; both end up in the
  // same list.
  EXPECT_EQ(m.routines[2].parameters, (std::vector<std::string>{"p1", "p2"}));
  ASSERT_EQ(m.structures.size(), 2u);
  EXPECT_EQ(m.structures[0].kind, StructureKind::kIf);
  EXPECT_EQ(m.structures[0].opener.line, 3);
  EXPECT_EQ(m.structures[0].closer.line, 6);
  ASSERT_EQ(m.structures[0].branches.size(), 1u);
  EXPECT_EQ(m.structures[0].branches[0].line, 5);
  EXPECT_EQ(m.structures[1].kind, StructureKind::kDoCase);
  EXPECT_EQ(m.structures[1].closer.line, 0);
  EXPECT_EQ(m.structures[1].branches.size(), 2u);
  EXPECT_EQ(spans(m.problems),
            "4:7 Mismatched double quotation marks in line 4\n"
            "7:3 ENDDO statement encountered without corresponding DO statement\n"
            "10:3 Open DO CASE from line 10\n");
  EXPECT_EQ(m.problems[0].listing_message, "Mismatched double quotation marks in line     3");
  EXPECT_EQ(m.problems[2].listing_message, "Open DO CASE from line    3");
}

TEST(ModelReader, AClassMethodProtectedOrHiddenIsARoutine) {
  FileModel m = read(
      "DEFINE CLASS c AS Custom\n"
      "  PROCEDURE A\n"
      "    IF .T.\n"
      "  PROTECTED PROCEDURE B\n"
      "    ENDIF\n"
      "  HIDDEN FUNCTION C(x)\n"
      "ENDDEFINE\n",
      ModelRules::kLanguage);
  // The main routine prints with column 0, having no name in the source. For B, two blanks,
  // PROTECTED and PROCEDURE with a blank after each take 22 columns, so the name is at 23.
  std::string routines;
  for (const Routine& r : m.routines)
    routines += r.name + "@" + std::to_string(r.first_line) + ":" +
                std::to_string(r.name_span.column) + "pf"[r.kind == RoutineKind::kFunction] + " ";
  EXPECT_EQ(routines, "P@1:0p A@2:13p B@4:23p C@6:19f ");
  // A new method ends the one before it, so the IF in A is reported as open and the ENDIF in B
  // finds nothing to close.
  EXPECT_EQ(spans(m.problems),
            "3:5 Open IF..ENDIF from line 3\n"
            "5:5 END IF statement encountered without corresponding IF statement\n");
}

// Prints name@line:column and then a letter for each flag set, in the fixed order k, d, a, m, r.
// The expected texts depend on that order.
std::string names_of(const FileModel& m) {
  std::string out;
  for (const NameUse& n : m.names) {
    out += std::string(n.name()) + "@" + std::to_string(n.span.line) + ":" +
           std::to_string(n.span.column);
    if (n.flags & kNameKeyword) out += "k";
    if (n.flags & kNameDeclared) out += "d";
    if (n.flags & kNameAssigned) out += "a";
    if (n.flags & kNameMacro) out += "m";
    if (n.flags & kNameRoutineName) out += "r";
    out += " ";
  }
  return out;
}

std::string calls_of(const FileModel& m) {
  // Indexed by the number of the call's kind, so the list has to follow the order of that enum.
  static const char* const kKinds[] = {"do",        "do-in",    "function", "on-key",  "on-error",
                                       "on-escape", "set-proc", "do-file",  "include", "on-event"};
  std::string out;
  for (const Call& c : m.calls) {
    // A call without a resolvable target prints its source text behind a question mark, so
    // "?&lcProg" cannot be taken for a routine's name.
    out += std::string(kKinds[int(c.kind)]) + " " + (c.resolvable ? c.target : "?" + c.text);
    if (c.shortens_keyword) out += "~";
    if (!c.in_file.empty()) out += " in " + c.in_file;
    out += "@" + std::to_string(c.span.line) + ":" + std::to_string(c.span.column) + " ";
  }
  return out;
}

TEST(ModelReader, NamesAndCallsOfAStatement) {
  KeywordTable keywords;
  // Small on purpose of the rows below: PRIN, Calc and Subs shorten words that are in it, while
  // ENDIF is not in it and therefore prints without the k.
  keywords.words = {"CALCULATE", "IF", "PRINT", "PUBLIC", "STORE", "SUBSTR", "TO"};
  struct Case {
    const char* name;
    ModelRules rules;
    std::string source;
    std::string names, calls;
  } cases[] = {
      {"a name on a continued line is placed on its line", ModelRules::kLanguage,
       "total = a + ;\n   bb\n", "total@1:1a a@1:9 bb@2:4 ", ""},
      {"nothing after && is a name", ModelRules::kLanguage, "x = 1 && y z\n", "x@1:1a ", ""},
      {"nor after && behind a continuing ;", ModelRules::kLanguage, "x = a + ; && why not\n   b\n",
       "x@1:1a a@1:5 b@2:4 ", ""},
      {"[..] after a name is a subscript, after a blank a string", ModelRules::kLanguage,
       "laArr[n] = [lit] + laArr[m]\n", "laArr@1:1a n@1:7 laArr@1:20 m@1:26 ", ""},
      {"a TEXT block holds no names", ModelRules::kLanguage, "TEXT\nabc def\nENDTEXT\n",
       "TEXT@1:1 ENDTEXT@3:1 ", ""},
      {"keywords whole or shortened, PrintInv none", ModelRules::kLanguage,
       "PRIN PrintInv\nIF x\nENDIF\n", "PRIN@1:1k PrintInv@1:6 IF@2:1k x@2:4 ENDIF@3:1 ", ""},
      {"declared, stored and macro names", ModelRules::kLanguage,
       "PUBLIC gx\nSTORE 0 TO a, b\n? &lcVar\n",
       "PUBLIC@1:1k gx@1:8d STORE@2:1k TO@2:9k a@2:12a b@2:15a lcVar@3:4m ", ""},
      {"DO, DO WITH, DO IN and DO of a file", ModelRules::kLanguage,
       "DO Alpha\nDO Beta WITH 1\nDO Gamma IN lib\nDO menu.mpr\nDO WHILE .T.\nENDDO\n", "",
       "do Alpha@1:4 do Beta@2:4 do-in Gamma in lib@3:4 do-file menu.mpr@4:4 "},
      {"functions, =function and a keyword's call", ModelRules::kLanguage,
       "x = Total(a) + SUBSTR(b, 1)\n=Redraw()\n", "", "function Total@1:5 function Redraw@2:2 "},
      {"ON KEY LABEL, ON ERROR, ON ESCAPE", ModelRules::kLanguage,
       "ON KEY LABEL F2 DO Help\nON ERROR DO ErrHand WITH 1\nON ESCAPE DO Quit\n", "",
       "on-key Help@1:20 on-error ErrHand@2:13 on-escape Quit@3:14 "},
      {"the menus' ON SELECTION and the other ON ... DO", ModelRules::kLanguage,
       "ON SELECTION BAR 1 OF popx DO _r1 IN x\nON SHUTDOWN DO Bye\nON PAD p OF m ACTIVATE POPUP "
       "q\n",
       "", "on-event _r1@1:31 on-event Bye@2:16 "},
      {"DO FORM runs a form, no routine; DO Form WITH calls FORM.PRG", ModelRules::kLanguage,
       "DO FORM frmCust NAME loF\nDO FORM (lcForm)\nDO Form WITH 1\n", "", "do Form@3:4 "},
      {"the lines' rules keep their calls", ModelRules::kLines,
       "ON SELECTION BAR 1 OF popx DO _r1\nDO FORM frmCust\n", "", "do FORM@2:4 "},
      {"SET PROCEDURE TO several files", ModelRules::kLanguage,
       "SET PROCEDURE TO util, lib2 ADDITIVE\n", "", "set-proc util@1:18 set-proc lib2@1:24 "},
      {"a macro and an expression cannot be resolved", ModelRules::kLanguage,
       "DO &lcProg\nDO (lcDir + \"x\")\n", "", "do ?&lcProg@1:4 do ?(lcDir + \"x\")@2:4 "},
      {"INCLUDE", ModelRules::kLanguage, "INCLUDE $ ' common.prg '\n", "",
       "include common.prg@1:13 "},
      {"the lines' rules: tokens, a line number first", ModelRules::kLines, "10 x = y\n",
       "x@1:4a y@1:8 ", ""},
      {"the lines' rules: DO and a function", ModelRules::kLines, "  DO Alpha WITH Calc(1)\n", "",
       "do Alpha@1:6 function Calc~@1:17 "},
      // A shortened keyword in an expression may name a routine (marked ~), a whole keyword
      // never does, and in the statement's first place the shortening is the command.
      {"a shortened keyword in an expression", ModelRules::kLanguage,
       "x = Calc(1, 2) + SUBSTR(b, 1) + Subs(b, 2)\nCALC(1)\n", "",
       "function Calc~@1:5 function Subs~@1:33 "},
      {"a function of the later versions, whatever its case", ModelRules::kLanguage,
       "lo = CreateObject('x') + NVL(a, 0) + NotOne(1)\n", "",
       "function CreateObject~@1:6 function NVL~@1:26 function NotOne@1:38 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileModel m = read(c.source, c.rules, &keywords);
    // A row with no names leaves them unchecked. Calls are compared in each row, so an empty calls
    // text means that the statement must give none.
    if (!c.names.empty()) {
      EXPECT_EQ(names_of(m), c.names);
    }
    EXPECT_EQ(calls_of(m), c.calls);
  }
}

// The marks and first words are kept once per file and viewed by every line and statement, the
// names point into the lines: all of it must stay good in a copy once the model read is gone.
TEST(ModelReader, KeptTextsOutliveTheReadingInACopy) {
  FileModel copy;
  {
    const FileModel m = read_file_model(
        "P.PRG",
        "IF a\n  DO CASE\n  CASE b\n    x = 1\n  CASE c\n    x = 2\n  ENDCASE\nENDIF\nx = 3\n",
        settings_for(ModelRules::kLanguage));
    // The block ends right after this, so the model that was read is destroyed before anything is
    // taken from the copy. Views still pointing into the original would then show up below as
    // wrong text or as a memory error.
    copy = m;
  }
  std::string marks, words, names;
  for (const ModelLine& l : copy.files[0].lines) marks += std::string(l.marks) + "|";
  for (const Statement& st : copy.statements) words += std::string(st.first_word) + " ";
  for (const NameUse& n : copy.names) names += std::string(n.name()) + " ";
  // The statements under the first CASE carry a 1 in their marks and those under the second a 2;
  // the CASE lines themselves carry no number.
  EXPECT_EQ(marks, "|T   |T       |T       1   |T       |T       2   |T   |||");
  // First words are kept in upper case, so x gives X, while the names keep the spelling of the
  // source.
  EXPECT_EQ(words, "IF DO CASE X CASE X ENDCASE ENDIF X ");
  EXPECT_EQ(names, "IF a DO CASE CASE b x CASE c x ENDCASE ENDIF x ");
}

TEST(ModelReader, ACommentBehindAContinuingSemicolonIsALiteralOfItsLine) {
  ModelSettings s = settings_for(ModelRules::kLanguage);
  s.literals = true;
  FileModel m = read_file_model("P.PRG", "x = 'a' + ; && why\n  'b'\n", s);
  // Each literal prints as line:column+length with c for a comment or s for a string. Lengths
  // include the delimiters: 'a' is 3 long, and the comment from && on is 6.
  std::string out;
  for (const Literal& l : m.literals)
    out += std::to_string(l.span.line) + ":" + std::to_string(l.span.column) + "+" +
           std::to_string(l.span.length) + (l.comment ? "c " : "s ");
  EXPECT_EQ(out, "1:5+3s 1:13+6c 2:3+3s ");
}

TEST(ModelReader, IncludeFilesAndBinaryFiles) {
  ModelSettings s = settings_for(ModelRules::kLanguage);
  s.follow_includes = true;
  // Knows a single file. Returning false is how a loader says that there is none, which for
  // GONE.PRG becomes the problem checked below.
  IncludeLoader loader = [](const std::string& name, const std::string&, std::string& found,
                            std::string& bytes) {
    if (name != "INC.PRG") return false;
    found = name;
    bytes = "IF b\nENDIF\n";
    return true;
  };
  FileModel m =
      read_file_model("M.PRG", "IF a\nINCLUDE $'INC.PRG'\nINCLUDE $'GONE.PRG'\nENDIF\n", s, loader);
  ASSERT_EQ(m.files.size(), 2u);
  EXPECT_EQ(m.files[1].included_at, 2);
  EXPECT_EQ(m.files[1].lines[0].marks, "## T   ");
  // The included ENDIF stands at the depth of its own IF, which is 1 inside the outer one.
  EXPECT_EQ(m.files[1].lines[1].depth, 1);
  // The column is that of the file's name, behind the dollar sign and the quote.
  EXPECT_EQ(spans(m.problems), "3:11 INCLUDE file GONE.PRG cannot be found or read\n");
  EXPECT_EQ(m.problems[0].kind, ModelProblemKind::kMissingInclude);

  // The length has to be given, as a string built from the literal alone would stop at the zero
  // byte and be just IF.
  FileModel binary = read_file_model("B.PRG", std::string("IF\0x", 4), s);
  EXPECT_TRUE(binary.binary);
  ASSERT_FALSE(binary.problems.empty());
  EXPECT_EQ(binary.problems[0].message, "File B.PRG appears to be a binary file.");
}

// ---- the model against the run

struct Captured : DocWriter {
  // (file, physical line) -> the marks of its listing lines, a file included twice listed twice
  std::map<std::pair<std::string, int32_t>, std::vector<std::string>> marks;
  void page_started(const PageStart&) override {}
  void listing_line(const ListingLine& l) override {
    // The strings are copied, as the line passed in holds views. Marks are appended in listing
    // order, so element n belongs to the file's inclusion number n, counted from 0.
    marks[std::make_pair(std::string(l.file), l.physical_line)].emplace_back(l.marks);
  }
  // "file:line name" of each subroutine as the run starts it
  std::string routines;
  void subroutine_started(std::string_view name, std::string_view file,
                          int32_t physical_line) override {
    routines +=
        std::string(file) + ":" + std::to_string(physical_line) + " " + std::string(name) + "\n";
  }
  void message(const DocMessage&) override {}
  void open_structure(const OpenStructureLine&) override {}
  void report_heading(const ReportHeading&) override {}
  void report_line(const ReportLine&) override {}
  void contents_heading() override {}
  void contents_entry(const ContentsEntry&) override {}
};

// A line end at the end of the text adds no empty line: "a\r\nb\n" gives a and b. A last line
// without an end is kept.
std::vector<std::string> copy_lines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t j = bytes.find_first_of("\r\n", i);
    if (j == std::string::npos) {
      out.push_back(bytes.substr(i));
      break;
    }
    out.push_back(bytes.substr(i, j - i));
    i = j + (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n' ? 2 : 1);
  }
  return out;
}

// Runs the analysis over the files (the first is the source) and compares the model with it.
void expect_same_as_run(const std::map<std::string, std::string>& files, const std::string& top,
                        ModelRules rules, int indent) {
  // The options set here and the model settings further down have to describe the same reading:
  // rules, indent width and followed includes.
  testing::InProcessRun run;
  run.ctx.opt.statements =
      rules == ModelRules::kLanguage ? StatementRules::kLanguage : StatementRules::kLines;
  run.ctx.opt.indent_width = int16_t(indent);
  run.ctx.opt.make_indented = kOn;
  run.ctx.opt.indent_ext = "IND";
  run.ctx.opt.process_includes = kOn;
  std::string problems;
  run.ctx.on_problem = [&problems](const Problem& p) {
    // Alerts are left out of the comparison, and so are the model's missing includes below.
    if (p.kind == ProblemKind::kAlert) return;
    problems += std::to_string(int(p.kind)) + " " + p.file + ":" + std::to_string(p.line) + ": " +
                p.message + "\n";
  };
  // The files are written to the run's folder, where it finds the includes itself; the model gets
  // the same texts from the map.
  for (const auto& [name, text] : files) run.source(name, text);
  Captured captured;
  run.ctx.doc.add(&captured);
  run.run(top);
  // captured is destroyed before run, being declared after it, so it is taken out of the writers
  // while both still exist.
  run.ctx.doc.remove(&captured);

  ModelSettings s = settings_for(rules, indent);
  s.follow_includes = true;
  const std::string dir = run.dir.path.string() + "/";
  // The run looks for a name without a folder beside its source.
  IncludeLoader loader = [&files, &dir](const std::string& name, const std::string&,
                                        std::string& found, std::string& bytes) {
    auto it = files.find(name);
    if (it == files.end()) return false;
    // Files are compared by their path text, so the loader has to give the path in the same form
    // as the run does.
    found = dir + name;
    bytes = it->second;
    return true;
  };
  const std::string top_path = dir + top;
  FileModel m = read_file_model(top_path, files.at(top), s, loader);
  std::string model_problems;
  for (const ModelProblem& p : m.problems) {
    if (p.kind == ModelProblemKind::kMissingInclude) continue;
    int32_t line = p.span.line;
    if (line > 0) {
      const ModelLine& l = m.files[p.span.file].lines[std::size_t(line - 1)];
      if (l.statement >= 0) line = m.statements[std::size_t(l.statement)].first_line;
    }
    const std::string& file = m.files[p.span.file].path;
    // The kinds are compared as numbers, so the problem kinds shared by the model and the run must
    // have the same values in both enums.
    model_problems += std::to_string(int(p.kind)) + " " + file + ":" + std::to_string(line) + ": " +
                      p.listing_message + "\n";
  }
  EXPECT_EQ(model_problems, problems);
  std::string model_routines;
  // Starts at 1 because routine 0 is the main program, which the run does not report as a started
  // subroutine.
  for (std::size_t r = 1; r < m.routines.size(); ++r)
    model_routines += m.files[m.routines[r].file].path + ":" +
                      std::to_string(m.routines[r].first_line) + " " + m.routines[r].name + "\n";
  EXPECT_EQ(model_routines, captured.routines);
  std::map<std::string, std::size_t> inclusions;
  for (std::size_t f = 0; f < m.files.size(); ++f) {
    const ModelFile& mf = m.files[f];
    // How often this path came up before. With INC.PRG included twice, its first ModelFile is held
    // against the first marks captured for each line and its second against the second.
    const std::size_t time = inclusions[mf.path]++;
    for (std::size_t i = 0; i < mf.lines.size(); ++i) {
      auto it = captured.marks.find({mf.path, int32_t(i + 1)});
      // Lines the listing did not show, or did not show this many times, are passed over.
      if (it == captured.marks.end() || time >= it->second.size()) continue;
      EXPECT_EQ(mf.lines[i].marks, it->second[time]) << mf.path << " line " << i + 1;
    }
  }
  // Without a positive width the copy's leading blanks say nothing about depth.
  if (indent <= 0) return;
  const std::vector<std::string> copy =
      copy_lines(testing::read_file(run.dir.path / (top.substr(0, top.find('.')) + ".IND")));
  // Counts the copy's lines apart from the model's, since the two drift apart under the lines'
  // rules with each empty line skipped.
  std::size_t c = 0;
  for (std::size_t i = 0; i < m.files[0].lines.size(); ++i) {
    const ModelLine& l = m.files[0].lines[i];
    if (rules == ModelRules::kLines && l.text.empty()) continue;  // the copy leaves it out
    if (c >= copy.size()) break;
    const std::string& out = copy[c++];
    // Only these lines start where their depth says. Continued lines keep their offset from the
    // first line of the statement, and TEXT lines under the language's rules keep their own
    // blanks.
    const bool first_of_statement = l.role == LineRole::kCode || l.role == LineRole::kComment ||
                                    (l.role == LineRole::kText && rules == ModelRules::kLines);
    if (!first_of_statement || out.empty() || out.find_first_not_of(' ') == std::string::npos)
      continue;
    // Depth 2 with a width of 3 must give 6 blanks.
    EXPECT_EQ(out.find_first_not_of(' '), std::size_t(l.depth) * std::size_t(indent))
        << "line " << i + 1 << ": " << out;
  }
}

// Draws from the caller's generator, so one program after another takes up the same sequence. The
// lines are put together without regard to sense: stray closers, open quotes and unfinished
// continuations are what the two readings have to agree on.
std::string generated_program(std::mt19937& rng, bool crlf) {
  static const char* const kLines[] = {"IF a",
                                       "ELSE",
                                       "ENDIF",
                                       "ENDI",
                                       "DO WHILE .T.",
                                       "ENDDO",
                                       "DO CASE",
                                       "CASE x = 1",
                                       "OTHERWISE",
                                       "OTHE",
                                       "ENDCASE",
                                       "FOR i = 1 TO 3",
                                       "NEXT",
                                       "ENDFOR",
                                       "SCAN",
                                       "ENDSCAN",
                                       "TEXT",
                                       "  some text 'quote",
                                       "ENDTEXT",
                                       "PROCEDURE Proc1",
                                       "FUNCTION Fn(a)",
                                       "proc low",
                                       "? \"unpaired",
                                       "x = 'ok' + [also]",
                                       "y = [open",
                                       "* a comment's quote",
                                       "&& only",
                                       "x = 1 + ;",
                                       "  2",
                                       "\\ <<merge>> \"",
                                       "",
                                       "   ",
                                       "\tIF\tb",
                                       "END",
                                       "EN",
                                       "10 ENDIF",
                                       "DO prog WITH \"WHILE\"",
                                       "do case",
                                       "laArr[1] = 2",
                                       "IF[x] $ y",
                                       "ENDDO !EOF()",
                                       "INCLUDE $ 'INC.PRG'",
                                       "STORE 1 TO a",
                                       "? a ;",
                                       "  + b"};
  std::string out;
  // Between 5 and 44 lines.
  const int lines = 5 + int(rng() % 40);
  for (int k = 0; k < lines; ++k) {
    std::string line = kLines[rng() % std::size(kLines)];
    // Up to two blanks go in front, and one kind of line end is used for the whole program.
    out += std::string(rng() % 3, ' ') + line + (crlf ? "\r\n" : "\n");
  }
  return out;
}

TEST(ModelReader, TheSameAsTheRunOnGeneratedPrograms) {
  std::mt19937 rng(23);
  for (int k = 0; k < 150; ++k) {
    // The choices repeat after 2, 5 and 3 programs, so 30 programs go through all combinations of
    // rules, width and line end, and 150 do so five times.
    const ModelRules rules = k % 2 ? ModelRules::kLanguage : ModelRules::kLines;
    const int indent = k % 5 == 4 ? 1 : 3;
    // The included file starts a procedure inside its own IF, so an INCLUDE also changes the
    // routine that the lines after it belong to.
    std::map<std::string, std::string> files{{"M.PRG", generated_program(rng, k % 3 == 0)},
                                             {"INC.PRG", "IF c\nPROCEDURE InInc\nENDIF\n"}};
    SCOPED_TRACE("program " + std::to_string(k) + ":\n" + files["M.PRG"]);
    expect_same_as_run(files, "M.PRG", rules, indent);
  }
}

// What a reading without names must keep: every line, statement, routine (its parameters
// aside), structure and problem.
std::string outline_of(const FileModel& m) {
  // Statements, routines and structures start with s, r and t, so a difference in the printed text
  // shows which part of the model it is in.
  std::string out;
  for (const ModelFile& f : m.files)
    for (const ModelLine& l : f.lines)
      out += std::to_string(int(l.end)) + "CMTBN"[int(l.role)] + std::string(l.marks) + "|" +
             std::to_string(l.depth) + "|" + std::to_string(l.statement) + "|" +
             std::string(l.text) + "\n";
  for (const Statement& st : m.statements)
    out += "s" + std::to_string(st.first_line) + "-" + std::to_string(st.last_line) + " " +
           std::to_string(int(st.kind)) + " " + std::string(st.first_word) + " " +
           std::to_string(st.routine) + "\n";
  for (const Routine& r : m.routines)
    out += "r " + r.name + " " + std::to_string(r.first_line) + "-" + std::to_string(r.last_line) +
           "\n";
  for (const Structure& st : m.structures)
    out += "t" + std::to_string(int(st.kind)) + " " + std::to_string(st.opener.line) + "-" +
           std::to_string(st.closer.line) + "\n";
  return out + spans(m.problems);
}

TEST(ModelReader, WithoutNamesTheLinesAndStatementsStay) {
  std::mt19937 rng(29);
  for (int k = 0; k < 60; ++k) {
    const ModelRules rules = k % 2 ? ModelRules::kLanguage : ModelRules::kLines;
    // The fixed lines at the end add a parameter list and a PARAMETERS statement, which the
    // reading without names has to leave out.
    const std::string source =
        generated_program(rng, k % 3 == 0) + "PROCEDURE P(a, b)\nPARAMETERS c\nRETURN\n";
    SCOPED_TRACE("program " + std::to_string(k) + ":\n" + source);
    ModelSettings s = settings_for(rules);
    const FileModel full = read_file_model("P.PRG", source, s);
    // The only setting that differs between the two readings.
    s.names = false;
    const FileModel outline = read_file_model("P.PRG", source, s);
    EXPECT_EQ(outline_of(outline), outline_of(full));
    // Makes sure there was something to leave out; otherwise the empty lists below would prove
    // nothing.
    ASSERT_FALSE(full.names.empty());
    EXPECT_TRUE(outline.names.empty());
    EXPECT_TRUE(outline.calls.empty());
    for (const Routine& r : outline.routines) EXPECT_TRUE(r.parameters.empty());
  }
}

TEST(ModelReader, TheSameAsTheRunOnTheFixturesAndSamples) {
  std::vector<fs::path> sources;
  for (const char* dir : {"/tests/fixtures/check", "/samples"}) {
    for (const auto& e : fs::directory_iterator(std::string(SCRIVLOX_SOURCE_DIR) + dir)) {
      std::string ext = e.path().extension().string();
      // Takes in files whose extension is written in small letters.
      for (char& c : ext) c = to_upper(c);
      if (ext == ".PRG") sources.push_back(e.path());
    }
  }
  // A directory is iterated in no particular order; sorting keeps the order of the checks the same
  // from run to run.
  std::sort(sources.begin(), sources.end());
  // With no sources found the loop would not run and the test would pass without comparing
  // anything.
  ASSERT_FALSE(sources.empty());
  for (const fs::path& p : sources) {
    // Takes all regular files of the source's folder, so that its includes can be found by name.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(p.parent_path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = testing::read_file(e.path());
    for (ModelRules rules : {ModelRules::kLines, ModelRules::kLanguage}) {
      SCOPED_TRACE(p.string());
      expect_same_as_run(files, p.filename().string(), rules, 3);
    }
  }
}

}  // namespace
}  // namespace scrivlox
