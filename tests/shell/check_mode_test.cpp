// The check mode and standard output, end to end: the real program on the fixtures of
// tests/fixtures/check, each run in a directory of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using scrivlox::testing::read_file;
using scrivlox::testing::RunResult;
using scrivlox::testing::TempDir;
using scrivlox::testing::write_file;
namespace fs = std::filesystem;

class CheckMode : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : fs::directory_iterator(fs::path(SCRIVLOX_FIXTURES) / "check"))
      fs::copy_file(e.path(), tmp_.path / e.path().filename());
    // The name the program gives an included file: the current directory in front.
    dir_ = fs::canonical(tmp_.path).string() + "/";
  }
  RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return scrivlox::testing::run_in(tmp_.path, SCRIVLOX_BINARY, args, env);
  }
  bool exists(const std::string& name) const { return fs::exists(tmp_.path / name); }
  // The listing's lines without their CR LF.
  std::vector<std::string> listing_lines(const std::string& name) const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(tmp_.path / name));
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }

  TempDir tmp_;
  std::string dir_;
};

// Each kind of problem, at the physical line and column of the file, its message naming the
// file's own lines (not the listing numbers, which restart with the procedure): a structure
// open at a subroutine end, messages of the tracker, an unpaired quote, structures open at the
// file end (innermost first).
const char* const kProblems =
    "problems.prg:3:1: Open DO..ENDDO from line 3\n"
    "problems.prg:7:1: END IF statement encountered without corresponding IF statement\n"
    "problems.prg:8:3: Mismatched double quotation marks in line 8\n"
    "problems.prg:14:1: END IF statement encountered without corresponding IF statement\n"
    "problems.prg:11:4: Open FOR..ENDFOR from line 11\n"
    "problems.prg:10:1: Open IF..ENDIF from line 10\n";

TEST_F(CheckMode, ReportsEveryProblemWithFileAndPhysicalLine) {
  RunResult r = run({"--check", "--statements=lines", "problems.prg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kProblems);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(exists("tavrel.var"));
}

TEST_F(CheckMode, SameProblemsWithTheListingWrittenAndTheSameTexts) {
  RunResult r = run({"--check", "--statements", "lines", "-o", "problems.lst", "problems.prg"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, kProblems);
  std::vector<std::string> listing = listing_lines("problems.lst");
  std::istringstream problems(r.err);
  // The listing's message of each problem is the check's but for the line it names: the
  // listing's own number there, the file's line in the check.
  for (std::string line; std::getline(problems, line);) {
    std::string message = line.substr(line.find(": ") + 2);
    const std::size_t number = message.rfind("line ");
    if (number != std::string::npos) message.resize(number + 5);
    EXPECT_NE(std::find_if(listing.begin(), listing.end(),
                           [&](const std::string& l) { return l.rfind(message, 0) == 0; }),
              listing.end())
        << message;
  }
}

// A MAK list's check, tags and call graph read its entries into models on every processor, and
// report what the run of the list with a listing reports, in every format: entries found
// case-blind and through a folder, an empty line and a missing entry (each an alert), a binary
// entry passed by, and the tags of the routines.
TEST_F(CheckMode, MakListReadIntoModelsAsTheRunWithAListingReadsIt) {
  write_file(tmp_.path / "Sub" / "two.prg", "procedure Bar\nfor i = 1 to 2\nreturn\n");
  write_file(tmp_.path / "bin.prg", std::string("\x03\x7E\x0C\x14\x02\x00\x00\x00", 8));
  write_file(tmp_.path / "app.mak",
             "PROBLEMS.PRG\r\nsub/TWO.PRG\r\n\r\nmissing.prg, bin.prg\r\nproblems.prg\r\n");
  for (const char* format : {"--format=gcc", "--format=json", "--format=sarif"}) {
    RunResult models = run({"--check", format, "--tags=models.tags", "-m", "app.mak"});
    RunResult listed =
        run({"--check", format, "--tags=listed.tags", "-m", "-o", "x.lst", "app.mak"});
    EXPECT_EQ(read_file(tmp_.path / "models.tags"), read_file(tmp_.path / "listed.tags"));
    EXPECT_NE(read_file(tmp_.path / "models.tags").find("Bar\t"), std::string::npos);
    EXPECT_EQ(models.status, 3) << format;
    EXPECT_EQ(models.status, listed.status) << format;
    EXPECT_EQ(models.out, listed.out) << format;
    EXPECT_EQ(models.err, listed.err) << format;
    EXPECT_NE((models.out + models.err).find("sub/TWO.PRG"), std::string::npos) << format;
    EXPECT_NE((models.out + models.err).find("missing.prg"), std::string::npos) << format;
  }
  // So do the tags and the call graph of a run without the check.
  RunResult tags = run({"--tags=models.tags", "-m", "app.mak"});
  RunResult listed_tags = run({"--tags=listed.tags", "-m", "-o", "y.lst", "app.mak"});
  EXPECT_EQ(tags.status, listed_tags.status);
  EXPECT_EQ(tags.err, listed_tags.err);
  EXPECT_EQ(read_file(tmp_.path / "models.tags"), read_file(tmp_.path / "listed.tags"));
  RunResult calls = run({"--calls", "--format=json", "-m", "app.mak"});
  RunResult listed_calls = run({"--calls", "--format=json", "-m", "-o", "z.lst", "app.mak"});
  EXPECT_EQ(calls.out, listed_calls.out);
  EXPECT_NE(calls.out.find("Bar"), std::string::npos);
}

// Without --statements a run reads the source as the language does: NEXT closes the FOR, so
// the ENDIF closes the IF and nothing is left open. So does a documentation run; the lines'
// rules are asked for.
TEST_F(CheckMode, UsesTheLanguagesRulesUnlessToldOtherwise) {
  const std::string language(kProblems, std::strstr(kProblems, "problems.prg:14"));
  EXPECT_EQ(run({"--check", "problems.prg"}).err, language);
  EXPECT_EQ(run({"--statements=lines", "--check", "problems.prg"}).err, kProblems);
  EXPECT_EQ(run({"--check", "-o", "-", "--statements=language", "problems.prg"}).err, language);
  RunResult batch = run({"--batch", "-o", "-", "problems.prg"});
  EXPECT_EQ(batch.out.find("Open FOR..ENDFOR from line    6"), std::string::npos);
  // The listing keeps its own numbers.
  RunResult lines = run({"--batch", "--statements=lines", "problems.prg"});
  EXPECT_NE(lines.out.find("Open FOR..ENDFOR from line    6"), std::string::npos);
  // Standard output is no terminal: the FILE is documented, by the language's rules.
  RunResult piped = run({"problems.prg"});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, batch.out);
  RunResult bad = run({"--check", "--statements=foxpro", "problems.prg"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(
      bad.err.rfind("scrivlox: invalid value 'foxpro' for --statements (lines or language)", 0),
      0u);
}

TEST_F(CheckMode, ProblemsInIncludedFilesNameThatFile) {
  // inc_main.prg includes inc_one.prg, which includes inc_two.prg; the IF opened in
  // inc_one.prg stays open to the end of inc_main.prg. The files are followed with a listing
  // written or without one.
  for (const auto& args :
       {std::vector<std::string>{"--check", "-i", "-o", "inc.lst", "inc_main.prg"},
        std::vector<std::string>{"--check", "-i", "inc_main.prg"}}) {
    RunResult r = run(args);
    EXPECT_EQ(r.status, 1);
    // Found through the source path, they are named from the run's directory.
    EXPECT_EQ(r.err,
              "inc_two.prg:3:1: ENDDO statement encountered without corresponding DO statement\n"
              "inc_two.prg:4:3: Mismatched double quotation marks in line 4\n"
              "inc_main.prg:4:1: ENDFOR statement encountered without corresponding FOR "
              "statement\n"
              "inc_one.prg:2:1: Open IF..ENDIF from line 2\n");
  }
}

TEST_F(CheckMode, CleanProgramGivesStatus0AndNoOutput) {
  RunResult r = run({"--check", "clean.prg"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

// A missing input, an output that cannot be written or a binary file (here a table's header,
// NUL bytes and all), passed by: the run could not do its job (3). Each is reported once, as
// "scrivlox: FILE: reason"; a missing input or output is found before anything is read.
TEST_F(CheckMode, AlertsAreProblemsReportedOnce) {
  write_file(tmp_.path / "binary.prg", std::string("\x03\x7E\x0C\x14\x02\x00\x00\x00", 8));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* line;
  } cases[] = {
      {{"--check", "missing.prg"}, 3, "scrivlox: missing.prg: No such file or directory\n"},
      {{"--check", "binary.prg"}, 3, "scrivlox: binary.prg: binary file, skipped\n"},
      {{"--check", "binary.prg", "problems.prg"},
       3,
       "scrivlox: binary.prg: binary file, skipped\n"},
      {{"--check", "-o", "no-dir/out.lst", "clean.prg"},
       3,
       "scrivlox: no-dir/out.lst: No such file or directory\n"},
      {{"--check", "clean.prg", "missing.prg"},
       3,
       "scrivlox: missing.prg: No such file or directory\n"},
      {{"-g", "clean.prg", "missing.prg"}, 3, "scrivlox: missing.prg: No such file or directory\n"},
      {{"--check", "-o", "clean.prg", "clean.prg"},
       3,
       "scrivlox: clean.prg: output names the source file clean.prg\n"},
      {{"--tags=t", "--etags=./t", "clean.prg"}, 3, "scrivlox: ./t: named for two outputs\n"},
      {{"-g", "-o", ".", "clean.prg"}, 3, "scrivlox: .: Is a directory\n"},
      // A database is renamed into place: a pipe or a device cannot be one.
      {{"--export=pipe.db", "clean.prg"}, 3, "scrivlox: pipe.db: not a regular file\n"},
      {{"--export=nowhere.db", "clean.prg"},
       3,
       "scrivlox: nowhere.db: a symbolic link that leads to no file\n"},
  };
  ASSERT_EQ(mkfifo((tmp_.path / "pipe.db").c_str(), 0644), 0);
  fs::create_symlink("no-dir/x.db", tmp_.path / "nowhere.db");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    // With problems.prg after the binary file, only its problems follow the notice.
    EXPECT_EQ(r.err.substr(0, std::strlen(c.line)), c.line);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists("t"));
  }
  EXPECT_TRUE(fs::is_fifo(tmp_.path / "pipe.db"));
}

// The conventional form judges a source by its content: box-drawing and accented letters of
// the DOS code pages at the top of a program are text, whatever the first two bytes are; a
// file of control bytes is not. The DOS form keeps looking at the first two bytes.
TEST_F(CheckMode, BinaryFilesJudgedByTheirContent) {
  write_file(tmp_.path / "boxed.prg", "*\xC9\xCD\xCD\xBB\r\n* \x82t\x82\r\nx = 1\r\n");
  write_file(tmp_.path / "controls.prg", std::string(64, '\x01') + "\r\nx = 1\r\n");
  EXPECT_EQ(run({"--check", "boxed.prg"}).status, 0);
  EXPECT_EQ(run({"--check", "--statements=lines", "boxed.prg"}).status, 0);
  RunResult controls = run({"--check", "controls.prg"});
  EXPECT_EQ(controls.status, 3);
  EXPECT_EQ(controls.err, "scrivlox: controls.prg: binary file, skipped\n");
  // A documentation run passes it by too, and writes nothing.
  RunResult listed = run({"-g", "controls.prg"});
  EXPECT_EQ(listed.status, 3);
  EXPECT_EQ(listed.err, "scrivlox: controls.prg: binary file, skipped\n");
  EXPECT_EQ(listed.out, "");
  RunResult dos = run({"/Fboxed.prg", "/Oboxed.lst", "/G"});
  EXPECT_EQ(dos.status, 0);
  EXPECT_EQ(dos.err, "File boxed.prg appears to be a binary file.\n");
}

TEST_F(CheckMode, UsageErrorGivesStatus2AndRunsNothing) {
  RunResult r = run({"--check", "-o", "out.lst", "--indent=wide", "problems.prg"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "scrivlox: invalid value 'wide' for --indent (a number from 0 to 20)\n"
            "Try 'scrivlox --help'.\n");
  EXPECT_FALSE(exists("out.lst"));
  EXPECT_FALSE(exists("tavrel.var"));
}

TEST_F(CheckMode, StandardOutputCarriesOnlyTheDocumentation) {
  RunResult checked = run({"--check", "--statements=lines", "-o", "-", "problems.prg"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.err, kProblems);
  RunResult batch = run({"--batch", "--statements=lines", "--output=-", "problems.prg"});
  EXPECT_EQ(batch.status, 0);  // only the check mode turns problems into a status
  EXPECT_EQ(batch.err, "");
  EXPECT_EQ(batch.out, checked.out);
  // The same documentation as a file would hold.
  run({"-g", "--statements=lines", "-o", "problems.lst", "problems.prg"});
  EXPECT_EQ(batch.out, read_file(tmp_.path / "problems.lst"));
  EXPECT_NE(batch.out.find("END IF statement encountered"), std::string::npos);
}

// An INCLUDE file that is not there: a problem of the check at its name, an alert of a
// documentation run (which cannot be whole), and nothing without -i.
TEST_F(CheckMode, MissingIncludeFileIsReportedWhereItIsNamed) {
  write_file(tmp_.path / "inc.prg", "* main\r\n   INCLUDE $ 'Common.prg'\r\nx = 1\r\n");
  const char* const kAt = "inc.prg:2:15: INCLUDE file Common.prg cannot be found or read\n";
  for (const char* rules : {"--statements=language", "--statements=lines"}) {
    RunResult check = run({"--check", "-i", rules, "inc.prg"});
    EXPECT_EQ(check.status, 1) << rules;
    EXPECT_EQ(check.err, kAt) << rules;
    RunResult doc = run({"-g", "-i", rules, "-o", "inc.lst", "inc.prg"});
    EXPECT_EQ(doc.status, 3) << rules;
    EXPECT_EQ(doc.err, std::string("scrivlox: ") + kAt) << rules;
  }
  RunResult json = run({"--check", "-i", "--format=json", "inc.prg"});
  EXPECT_EQ(json.out,
            "{\"file\":\"inc.prg\",\"line\":2,\"column\":15,\"end_column\":25,\"message\":"
            "\"INCLUDE file "
            "Common.prg cannot be found or read\",\"kind\":\"missing-include\"}\n");
  EXPECT_EQ(run({"--check", "inc.prg"}).status, 0);
  // Found as the code names it: COMMON.PRG for Common.prg.
  write_file(tmp_.path / "COMMON.PRG", "y = 2\r\n");
  EXPECT_EQ(run({"--check", "-i", "inc.prg"}).status, 0);
}

// "-" reads the source from standard input, shown as "-" or by the name given; the check, the
// listing and the tags all read it.
TEST_F(CheckMode, StandardInputIsASource) {
  const fs::path in = tmp_.path.parent_path() / (tmp_.path.filename().string() + ".stdin");
  write_file(in, "PROCEDURE Main\nENDIF\n");
  auto piped = [&](const std::vector<std::string>& args) {
    return scrivlox::testing::run_in(tmp_.path, SCRIVLOX_BINARY, args, {}, in);
  };
  const char* const kMessage = "END IF statement encountered without corresponding IF statement";
  RunResult plain = piped({"--check", "-"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, std::string("-:2:1: ") + kMessage + "\n");
  RunResult named = piped({"--check", "--stdin-filename=src/main.prg", "-", "clean.prg"});
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.err, std::string("src/main.prg:2:1: ") + kMessage + "\n");
  RunResult listing = piped({"-g", "--stdin-filename=src/main.prg", "-"});
  EXPECT_NE(listing.out.find("src/main.prg  Main"), std::string::npos) << listing.out;
  RunResult tags = piped({"--tags=-", "--stdin-filename=src/main.prg", "-"});
  EXPECT_NE(tags.out.find("Main\tsrc/main.prg\t1;\"\tp\n"), std::string::npos) << tags.out;
  EXPECT_EQ(piped({"--stdin-filename=x.prg", "clean.prg"}).status, 2);
  EXPECT_EQ(piped({"-s", "-"}).status, 2);
  fs::remove(in);
}

// A run refused before it reads: nothing is written, and the message says why.
TEST_F(CheckMode, RefusedRunsWriteNothing) {
  const std::string missing = dir_ + "NOSUCH.PRG";
  RunResult path = run({missing, "--check"});
  EXPECT_EQ(path.status, 3);
  EXPECT_EQ(path.err, "scrivlox: " + missing + ": No such file or directory\n");
  // "-s IND": IND is a FILE, and the message says where the extension goes.
  RunResult blank = run({"-g", "-o", "out.lst", "-s", "IND", "clean.prg"});
  EXPECT_EQ(blank.status, 3);
  EXPECT_EQ(blank.err,
            "scrivlox: IND: No such file or directory (an extension goes right after the "
            "option: -sIND)\n");
  EXPECT_FALSE(exists("out.lst"));
  EXPECT_FALSE(exists("clean.SRC"));
  RunResult epoch = run({"-g", "-o", "out.lst", "clean.prg"}, {"SOURCE_DATE_EPOCH=abc"});
  EXPECT_EQ(epoch.status, 2);
  EXPECT_EQ(epoch.err,
            "scrivlox: SOURCE_DATE_EPOCH: invalid value 'abc' (a whole number of seconds since "
            "1970-01-01 00:00 UTC)\n");
  EXPECT_FALSE(exists("out.lst"));
  // The DOS form takes the clock as it comes.
  EXPECT_EQ(run({"/Fclean.prg", "/Oout.lst", "/G"}, {"SOURCE_DATE_EPOCH=abc"}).status, 0);
}

TEST_F(CheckMode, HelpAndVersionGoToStandardOutput) {
  RunResult help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: scrivlox [OPTION]... [FILE]...\n", 0), 0u);
  RunResult version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("scrivlox ") + SCRIVLOX_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace scrivlox

namespace scrivlox {
namespace {

// A tree of sources read on one thread and on eight: every format gives the same bytes, with
// the problems of each file in the order of the files, each at its line and columns, and the
// variables the language reads as one (found file by file on several threads) among them.
TEST_F(CheckMode, OneThreadAndEightGiveTheSameBytes) {
  static const char* const kLines[] = {"IF a",           "ENDIF",  "DO WHILE .T.", "ENDDO",
                                       "FOR i = 1 TO 2", "NEXT",   "? \"open",     "ELSE",
                                       "PROCEDURE P",    "x = [y", "DO CASE",      "ENDCASE"};
  for (int f = 0; f < 40; ++f) {
    std::string text;
    for (int k = 0; k < 30; ++k)
      text += std::string(k % 3, ' ') + kLines[(f * 7 + k * k) % 12] + "\n";
    if (f % 4 == 0) text += "nCustTotal1 = 1\nnCustTotal2 = 2\n";
    write_file(
        tmp_.path / "tree" / ("d" + std::to_string(f % 4)) / ("f" + std::to_string(f) + ".prg"),
        text);
  }
  for (const char* format : {"--format=gcc", "--format=json", "--format=sarif"}) {
    RunResult one = run({"--check", format, "-j", "1", "tree"});
    RunResult eight = run({"--check", format, "--jobs=8", "tree"});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(eight.status, 1);
    EXPECT_EQ(one.out, eight.out) << format;
    EXPECT_EQ(one.err, eight.err) << format;
    EXPECT_FALSE(one.out.empty() && one.err.empty());
    EXPECT_NE((one.out + one.err).find("to the language"), std::string::npos) << format;
  }
  // The site the same: every page and picture, byte for byte, and no file more or less.
  const std::vector<std::string> epoch = {"SOURCE_DATE_EPOCH=1000000000"};
  ASSERT_EQ(run({"--html=one", "--vars=both", "-j", "1", "tree"}, epoch).status, 0);
  ASSERT_EQ(run({"--html=eight", "--vars=both", "--jobs=8", "tree"}, epoch).status, 0);
  auto pages = [&](const std::string& site) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(tmp_.path / site))
      if (e.is_regular_file())
        files[fs::relative(e.path(), tmp_.path / site).string()] = read_file(e.path());
    return files;
  };
  const auto one_site = pages("one");
  EXPECT_GT(one_site.size(), 40u);
  EXPECT_TRUE(one_site == pages("eight"));
  RunResult json = run({"--check", "--format=json", "tree/d0/f0.prg"});
  EXPECT_NE(json.out.find("\"column\":"), std::string::npos);
  EXPECT_NE(json.out.find("\"end_column\":"), std::string::npos);
  EXPECT_EQ(run({"--check", "-j", "0", "tree"}).status, 2);
}

}  // namespace
}  // namespace scrivlox
