// Whole code bases from the conventional command line, end to end: a tree and the same files
// named one by one give what their MAK list gives, the check formats parse, the tags files
// find every routine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using scrivlox::testing::first_difference;
using scrivlox::testing::read_file;
using scrivlox::testing::RunResult;
using scrivlox::testing::TempDir;
using scrivlox::testing::write_file;
namespace fs = std::filesystem;
using Json = nlohmann::json;

// A small application: routines in nested folders, a problem, files the walk must skip.
class WholeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(tmp_.path / "app/main.prg",
               "* the main program\r\nDO Setup\r\nPROCEDURE Main\r\nIF lReady\r\n  ? 'go'\r\n"
               "RETURN\r\n");
    write_file(tmp_.path / "app/lib/setup.PRG",
               "PROC Setup\r\nFOR i = 1 TO 3\r\nENDFOR\r\nFUNCTION Total(a, b)\r\nENDDO\r\n"
               "RETURN a + b\r\n");
    write_file(tmp_.path / "app/lib-old/report.prg", "FUNC Report\r\n? \"Total: \r\nRETURN\r\n");
    write_file(tmp_.path / "app/.git/hooks/hidden.prg", "PROCEDURE Hidden\r\n");
    write_file(tmp_.path / "app/notes.txt", "PROCEDURE NotSource\r\n");
    fs::create_directory_symlink(tmp_.path / "app/lib", tmp_.path / "app/linked");
  }
  RunResult run(const std::vector<std::string>& args) {
    return scrivlox::testing::run_in(tmp_.path, SCRIVLOX_BINARY, args);
  }
  std::string file(const std::string& name) const { return read_file(tmp_.path / name); }

  // The walk's order: bytes of the whole path ("lib-old/" before "lib/", "lib/" before "main").
  const std::vector<std::string> kSources = {"app/lib-old/report.prg", "app/lib/setup.PRG",
                                             "app/main.prg"};
  TempDir tmp_;
};

TEST_F(WholeTree, TreeAndFilesGiveWhatTheirMakListGives) {
  std::string mak;
  for (const std::string& s : kSources) mak += s + "\r\n";
  write_file(tmp_.path / "app.mak", mak);
  // \N names the list on the closing pages, the one thing a MAK run has of its own.
  const std::vector<std::string> common = {"-g", "--vars=both", "--keys=both", "-H",
                                           "\\S  \\D  \\P"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = common;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  ASSERT_EQ(run(with({"-m", "-o", "mak.lst", "app.mak"})).status, 0);
  ASSERT_EQ(run(with({"-o", "tree.lst", "app"})).status, 0);
  std::vector<std::string> one_by_one = with({"-o", "files.lst"});
  one_by_one.insert(one_by_one.end(), kSources.begin(), kSources.end());
  ASSERT_EQ(run(one_by_one).status, 0);
  RunResult piped = run(with({"app/"}));  // nothing else to write: standard output
  EXPECT_EQ(piped.status, 0);

  const std::string want = file("mak.lst");
  ASSERT_NE(want.find("Report"), std::string::npos);
  EXPECT_EQ(want.find("Hidden"), std::string::npos);
  EXPECT_EQ(first_difference(want, file("tree.lst")), "");
  EXPECT_EQ(first_difference(want, file("files.lst")), "");
  // The directory as given names its files: "app/" and "app" give the same names.
  EXPECT_EQ(first_difference(want, piped.out), "");
  EXPECT_FALSE(fs::exists(tmp_.path / "tavrel.var"));
}

TEST_F(WholeTree, CheckFormatsParseAndNameEveryProblem) {
  RunResult gcc = run({"--check", "app"});
  EXPECT_EQ(gcc.status, 1);
  EXPECT_EQ(gcc.err,
            "app/lib-old/report.prg:2:3: Mismatched double quotation marks in line 2\n"
            "app/lib/setup.PRG:5:1: ENDDO statement encountered without corresponding DO "
            "statement\n"
            "app/main.prg:4:1: Open IF..ENDIF from line 4\n");

  RunResult json = run({"--check", "--format=json", "app"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, "");
  std::istringstream lines(json.out);
  std::vector<std::string> kinds;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_TRUE(Json::accept(line)) << line;
    kinds.push_back(Json::parse(line)["kind"]);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"unpaired-quote", "structure", "open-structure"}));

  RunResult sarif = run({"--check", "--format=sarif", "app/", "missing.prg"});
  EXPECT_EQ(sarif.status, 3);  // the missing file: the run could not do all of its job
  ASSERT_TRUE(Json::accept(sarif.out)) << sarif.out;
  Json run0 = Json::parse(sarif.out)["runs"][0];
  // A missing input is found before anything is read: the log holds its notification alone.
  EXPECT_EQ(run0["results"].size(), 0u);
  Json notice = run0["invocations"][0]["toolExecutionNotifications"][0];
  EXPECT_EQ(notice["message"]["text"], "No such file or directory");
  EXPECT_EQ(notice["locations"][0]["physicalLocation"]["artifactLocation"]["uri"], "missing.prg");

  sarif = run({"--check", "--format=sarif", "app/"});
  ASSERT_TRUE(Json::accept(sarif.out)) << sarif.out;
  run0 = Json::parse(sarif.out)["runs"][0];
  ASSERT_EQ(run0["results"].size(), 3u);
  Json where = run0["results"][2]["locations"][0]["physicalLocation"];
  EXPECT_EQ(where["artifactLocation"]["uri"], "app/main.prg");
  EXPECT_EQ(where["artifactLocation"]["uriBaseId"], "SRCROOT");
  EXPECT_EQ(where["region"]["startLine"], 4);
  EXPECT_EQ(where["region"]["startColumn"], 1);
  EXPECT_EQ(where["region"]["endColumn"], 3);
  EXPECT_EQ(run0["originalUriBaseIds"]["SRCROOT"]["uri"],
            "file://" + fs::canonical(tmp_.path).string() + "/");
}

TEST_F(WholeTree, TagsFindEveryRoutineFromTheTagsFilesFolder) {
  ASSERT_EQ(run({"--tags=app/tags", "--etags=TAGS", "app"}).status, 0);
  EXPECT_EQ(file("app/tags"),
            "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
            "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
            "!_TAG_PROGRAM_NAME\tscrivlox\t//\n"
            "!_TAG_PROGRAM_VERSION\t" SCRIVLOX_VERSION
            "\t//\n"
            "Main\tmain.prg\t3;\"\tp\n"
            "Report\tlib-old/report.prg\t1;\"\tf\n"
            "Setup\tlib/setup.PRG\t1;\"\tp\n"
            "Total\tlib/setup.PRG\t4;\"\tf\n");
  std::string etags = file("TAGS");
  EXPECT_NE(etags.find("\f\napp/lib/setup.PRG,"), std::string::npos) << etags;
  EXPECT_NE(etags.find("FUNCTION Total\x7fTotal\x01"
                       "4,36\n"),
            std::string::npos)
      << etags;
  // No documentation was asked for, so none is written.
  EXPECT_FALSE(fs::exists(tmp_.path / "-"));

  RunResult to_stdout = run({"--tags=-", "app/main.prg"});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_NE(to_stdout.out.find("Main\tapp/main.prg\t3;\"\tp\n"), std::string::npos);

  // Never over a source; and a run that read nothing leaves the tags file from before.
  const std::string main_prg = file("app/main.prg");
  RunResult over = run({"--tags=app/main.prg", "app"});
  EXPECT_EQ(over.status, 3);
  EXPECT_EQ(over.err, "scrivlox: app/main.prg: output names the source file app/main.prg\n");
  EXPECT_EQ(file("app/main.prg"), main_prg);
  const std::string tags = file("app/tags");
  EXPECT_EQ(run({"--tags=app/tags", "missing.prg"}).status, 3);
  EXPECT_EQ(file("app/tags"), tags);
}

TEST_F(WholeTree, UnreadableOrEmptyDirectoriesAreReportedAndTheRunGoesOn) {
  fs::create_directories(tmp_.path / "empty");
  RunResult r = run({"--check", "empty", "app/main.prg"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err,
            "scrivlox: empty: no source files (.prg, .spr, .mpr)\n"
            "app/main.prg:4:1: Open IF..ENDIF from line 4\n");
  RunResult other = run({"--check", "--ext=txt", "app"});
  EXPECT_EQ(other.err, "");  // notes.txt holds a routine and nothing wrong
  EXPECT_EQ(other.status, 0);
}

}  // namespace
}  // namespace scrivlox
