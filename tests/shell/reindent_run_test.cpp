// The formatter from the command line, end to end: in place over a tree, the diff that patch
// applies, the check, standard input, usage errors; and, in the process, a planted fault
// refused with nothing written.
#include "shell/reindent_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using scrivlox::testing::read_file;
using scrivlox::testing::RunResult;
using scrivlox::testing::TempDir;
using scrivlox::testing::write_file;
namespace fs = std::filesystem;

const char* const kBadly = "IF x\n? 1\r\nDO WHILE .T.\nEXIT\nENDDO\nENDIF\n";
const char* const kFormatted = "IF x\n   ? 1\r\n   DO WHILE .T.\n      EXIT\n   ENDDO\nENDIF\n";

class ReindentRun : public ::testing::Test {
 protected:
  RunResult run(const std::vector<std::string>& args) {
    return scrivlox::testing::run_in(tmp_.path, SCRIVLOX_BINARY, args);
  }
  RunResult shell(const std::string& command) {
    return scrivlox::testing::run_in(tmp_.path, "/bin/sh", {"-c", command});
  }
  fs::path at(const std::string& name) const { return tmp_.path / name; }
  // A tree of sources: two that change, one already formatted, one that is no source.
  void make_tree() {
    fs::create_directories(at("src/sub"));
    write_file(at("src/a.prg"), kBadly);
    write_file(at("src/sub/B.PRG"), std::string("* b\n") + kBadly);
    write_file(at("src/ok.prg"), kFormatted);
    write_file(at("src/notes.txt"), kBadly);
  }
  static fs::file_time_type old_time() { return fs::file_time_type(std::chrono::hours(24 * 365)); }

  TempDir tmp_;
};

TEST_F(ReindentRun, InPlaceRewritesWhatChangesAndLeavesTheRestUntouched) {
  make_tree();
  fs::permissions(at("src/a.prg"), fs::perms(0640));
  fs::last_write_time(at("src/ok.prg"), old_time());
  struct stat before;
  ASSERT_EQ(stat(at("src/ok.prg").c_str(), &before), 0);
  // A link to a source is written through: the file it leads to changes, the link stays.
  write_file(at("linked.prg"), kBadly);
  fs::create_symlink("../linked.prg", at("src/link.prg"));

  RunResult r = run({"--reindent", "--in-place", "src"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(at("src/a.prg")), kFormatted);
  EXPECT_EQ(fs::status(at("src/a.prg")).permissions(), fs::perms(0640));
  EXPECT_EQ(read_file(at("src/sub/B.PRG")), std::string("* b\n") + kFormatted);
  EXPECT_EQ(read_file(at("src/notes.txt")), kBadly);
  EXPECT_EQ(fs::last_write_time(at("src/ok.prg")), old_time());
  struct stat after;
  ASSERT_EQ(stat(at("src/ok.prg").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(fs::is_symlink(at("src/link.prg")));
  EXPECT_EQ(read_file(at("linked.prg")), kFormatted);
  // Nothing is left beside the sources.
  std::size_t entries = 0;
  for (const auto& e : fs::recursive_directory_iterator(at("src"))) entries += e.is_regular_file();
  EXPECT_EQ(entries, 5u);
}

// Read-only sources in two directories: each reported in the order of the walk (whatever
// order the files were written in) and left as it is; the others are formatted.
TEST_F(ReindentRun, AReadOnlySourceIsReportedAndLeftAsItIs) {
  make_tree();
  write_file(at("src/b.prg"), kBadly);
  write_file(at("src/sub/c.prg"), kBadly);
  const char* const read_only[] = {"src/a.prg", "src/b.prg", "src/sub/B.PRG"};
  for (const char* name : read_only) fs::permissions(at(name), fs::perms(0444));
  RunResult r = run({"--reindent", "--in-place", "src"});
  EXPECT_EQ(r.status, 3);
  std::string expected;
  for (const char* name : read_only)
    expected += std::string("scrivlox: ") + name +
                ": not formatted in place: it is read-only; left as it is\n";
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(read_file(at("src/a.prg")), kBadly);
  EXPECT_EQ(fs::status(at("src/a.prg")).permissions(), fs::perms(0444));
  EXPECT_EQ(read_file(at("src/sub/B.PRG")), std::string("* b\n") + kBadly);
  EXPECT_EQ(read_file(at("src/sub/c.prg")), kFormatted);
}

TEST_F(ReindentRun, TheDiffAppliesWithPatchAndGivesTheInPlaceResult) {
  make_tree();
  // A last line without a line end, and a CR line end inside a line as patch reads lines.
  write_file(at("src/c.prg"), "IF x\n? 1\r? 2\nENDIF");
  fs::copy(at("src"), at("copy"), fs::copy_options::recursive);
  RunResult diff = run({"--reindent", "--diff", "src"});
  EXPECT_EQ(diff.status, 1) << diff.err;
  EXPECT_EQ(diff.err, "");
  EXPECT_NE(diff.out.find("--- a/src/a.prg\n+++ b/src/a.prg\n@@ -1,6 +1,6 @@\n"), std::string::npos)
      << diff.out;
  EXPECT_EQ(diff.out.find("ok.prg"), std::string::npos);
  // Nothing was written.
  EXPECT_EQ(read_file(at("src/a.prg")), kBadly);
  write_file(at("changes.diff"), diff.out);
  RunResult patch = shell("patch -p1 -s < changes.diff");
  ASSERT_EQ(patch.status, 0) << patch.out << patch.err;

  RunResult in_place = run({"--reindent", "--in-place", "copy"});
  EXPECT_EQ(in_place.status, 0);
  for (const char* name : {"a.prg", "sub/B.PRG", "c.prg", "ok.prg"})
    EXPECT_EQ(read_file(at(std::string("src/") + name)), read_file(at(std::string("copy/") + name)))
        << name;
  // Formatted, the tree gives no diff.
  RunResult again = run({"--reindent", "--diff", "src"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "");
}

TEST_F(ReindentRun, TheCheckNamesEachFileThatWouldChangeAndWritesNothing) {
  make_tree();
  RunResult r = run({"--reindent", "--check", "src"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "src/a.prg: would be re-indented\nsrc/sub/B.PRG: would be re-indented\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_file(at("src/a.prg")), kBadly);
  EXPECT_EQ(run({"--reindent", "--check", "src/ok.prg"}).status, 0);
}

TEST_F(ReindentRun, OneFileOrStandardInputGoesToStandardOutput) {
  write_file(at("m.prg"), kBadly);
  RunResult file = run({"--reindent", "-n", "3", "m.prg"});
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.out, kFormatted);
  EXPECT_EQ(read_file(at("m.prg")), kBadly);
  RunResult piped = shell(std::string(SCRIVLOX_BINARY) +
                          " --reindent --keyword-case=lower --stdin-filename=m.prg - < m.prg");
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, "if x\n   ? 1\r\n   do while .T.\n      exit\n   enddo\nendif\n");
  RunResult diff = shell(std::string(SCRIVLOX_BINARY) +
                         " --reindent --diff --stdin-filename=src/m.prg - < m.prg");
  EXPECT_EQ(diff.status, 1);
  EXPECT_EQ(diff.out.rfind("--- a/src/m.prg\n+++ b/src/m.prg\n", 0), 0u) << diff.out;
}

TEST_F(ReindentRun, ProblemsOfTheCommandLineAreUsageErrors) {
  write_file(at("m.prg"), kBadly);
  fs::create_directory(at("d"));
  const std::vector<std::vector<std::string>> cases = {
      {"--in-place", "m.prg"},
      {"--reindent"},
      {"--reindent", "--in-place", "--diff", "m.prg"},
      {"--reindent", "--diff", "--check", "m.prg"},
      {"--reindent", "m.prg", "m.prg"},
      {"--reindent", "d"},
      {"--reindent", "--in-place", "-"},
      {"--reindent", "-", "m.prg"},
      {"--reindent", "--stdin-filename=x.prg", "m.prg"},
      {"--reindent", "--keyword-case=title", "m.prg"},
      {"--reindent", "-o", "x.lst", "m.prg"},
      {"--reindent", "--statements=lines", "m.prg"},
      {"--reindent", "--format=json", "--check", "m.prg"},
      {"--tab-size=4", "m.prg"},
      {"--reindent", "--tab-size=0", "m.prg"},
      {"--reindent", "--tab-size=21", "m.prg"},
      {"--reindent", "--tab-size=four", "m.prg"},
      {"--reindent", "--in-place", "fifo.prg"},
  };
  ASSERT_EQ(mkfifo(at("fifo.prg").c_str(), 0644), 0);  // never opened: the run refuses first
  for (const auto& args : cases) {
    RunResult r = run(args);
    std::string line;
    for (const std::string& a : args) line += a + " ";
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_EQ(r.err.rfind("scrivlox: ", 0), 0u) << line << r.err;
    EXPECT_EQ(r.out, "") << line;
  }
  EXPECT_EQ(read_file(at("m.prg")), kBadly);
}

// A TAB in the leading blanks of a continued line stands for --tab-size columns when its
// offset below the statement's first line is kept.
TEST_F(ReindentRun, TheTabSizeMeasuresTheOffsetsOfContinuedLines) {
  write_file(at("t.prg"), "IF x\n? 1 + ;\n\t 2\nENDIF\n");
  const struct {
    const char* option;
    const char* continued;
  } cases[] = {
      {"--tab-size=8", "            2"},  // one level, then the TAB's 8 columns and a blank
      {"--tab-size=2", "      2"},
  };
  for (const auto& c : cases) {
    RunResult r = run({"--reindent", c.option, "t.prg"});
    EXPECT_EQ(r.status, 0) << c.option << r.err;
    EXPECT_EQ(r.out, std::string("IF x\n   ? 1 + ;\n") + c.continued + "\nENDIF\n") << c.option;
  }
}

// A directory without a source is reported as the check reports it, whatever the mode, and the
// other FILEs are formatted all the same.
TEST_F(ReindentRun, ADirectoryWithoutSourcesIsAFailureAsForTheCheck) {
  fs::create_directory(at("empty"));
  write_file(at("empty/notes.txt"), kBadly);
  write_file(at("m.prg"), kBadly);
  RunResult checked = run({"--check", "empty"});
  EXPECT_EQ(checked.status, 3);
  for (const char* mode : {"--check", "--diff", "--in-place"}) {
    RunResult r = run({"--reindent", mode, "empty", "m.prg"});
    EXPECT_EQ(r.status, 3) << mode;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), checked.err) << mode;
  }
  EXPECT_EQ(read_file(at("m.prg")), kFormatted);
  EXPECT_EQ(read_file(at("empty/notes.txt")), kBadly);
}

// A pipe, named or made by <(...), is read once as a file: its text to standard output, or as
// a diff under its name.
TEST_F(ReindentRun, APipeIsReadAsAFile) {
  write_file(at("m.prg"), kBadly);
  // What <(cat m.prg) hands over: a /dev/fd/N that is a pipe.
  RunResult printed = shell("cat m.prg | " + std::string(SCRIVLOX_BINARY) +
                            " --reindent /dev/fd/3 3<&0 </dev/null");
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, kFormatted);
  ASSERT_EQ(mkfifo(at("named.prg").c_str(), 0644), 0);
  RunResult named = shell("cat m.prg > named.prg & " + std::string(SCRIVLOX_BINARY) +
                          " --reindent --diff named.prg; status=$?; wait; exit $status");
  EXPECT_EQ(named.status, 1) << named.err;
  EXPECT_EQ(named.out.rfind("--- a/named.prg\n+++ b/named.prg\n", 0), 0u) << named.out;
}

// A fault planted in the formatter's result: the file that would read differently is named
// with its line, nothing is written, and the status says so; the other files are formatted.
TEST_F(ReindentRun, AFileThatWouldReadDifferentlyIsNotWritten) {
  make_tree();
  write_file(at("src/quoted.prg"), "IF x\n? \"a  b\"\nENDIF\n");
  ReindentJob job;
  job.mode = ReindentJob::Mode::kInPlace;
  job.inputs = {at("src").string()};
  job.format.planted_fault = [](std::string& text) {
    const std::size_t at = text.find("a  b");
    if (at != std::string::npos) text.erase(at + 1, 1);
  };
  std::string err, out;
  ReindentSinks sinks;
  sinks.out = [&](std::string_view t, std::string&) {
    out += t;
    return true;
  };
  sinks.err = [&](const std::string& t) { err += t; };
  sinks.read_stdin = [](std::string&, std::string&) { return false; };
  EXPECT_EQ(run_reindent(job, sinks), 3);
  EXPECT_EQ(err, at("src/quoted.prg").string() +
                     ":2: not formatted: the formatted text would read differently: a string\n");
  EXPECT_EQ(read_file(at("src/quoted.prg")), "IF x\n? \"a  b\"\nENDIF\n");
  EXPECT_EQ(read_file(at("src/a.prg")), kFormatted);

  // To standard output the source comes back as it was, for an editor that filters its text.
  job.mode = ReindentJob::Mode::kPrint;
  job.inputs = {at("src/quoted.prg").string()};
  err.clear();
  EXPECT_EQ(run_reindent(job, sinks), 3);
  EXPECT_EQ(out, "IF x\n? \"a  b\"\nENDIF\n");
}

}  // namespace
}  // namespace scrivlox
