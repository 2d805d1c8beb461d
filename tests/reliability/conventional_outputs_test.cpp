// The outputs of the conventional form: each the file of exactly the name given, written whole
// or not at all, and a write that fails (standard output included) reported with status 3.
#include <gtest/gtest.h>

#include "reliability_support.h"

namespace scrivlox::reliability {
namespace {

const char* const kSource = "PROCEDURE Main\r\nIF x\r\n  ? 'a'\r\nENDIF\r\nRETURN\r\n";
const char* const kFaulty = "PROCEDURE Main\r\nENDIF\r\nRETURN\r\n";

// Every file under a directory with its bytes, directories marked by a trailing "/".
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string name = fs::relative(e.path(), dir).string();
    out[e.is_directory() ? name + "/" : name] = e.is_directory() ? "" : read_file(e.path());
  }
  return out;
}

// A name that differs only in letter case from an existing file is a new file: the existing one
// is never opened in its place. Each row: what stands in the directory, the run, and the one
// file (or directory) the run may add.
TEST(ConventionalOutputs, NamedExactlyAndNothingElseChanges) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> before;
    std::vector<std::string> args;
    std::string added;
  } cases[] = {
      {"listing",
       {{"notes.txt", "notes\n"}},
       {"-g", "-o", "NOTES.TXT", "CUSTOMER.PRG"},
       "NOTES.TXT"},
      {"copy",
       {{"customer.bak", "mine\n"}},
       {"-g", "-o", "none", "-sBAK", "CUSTOMER.PRG"},
       "CUSTOMER.BAK"},
      {"Emacs tags beside vi tags", {{"tags", "vi\n"}}, {"--etags=TAGS", "CUSTOMER.PRG"}, "TAGS"},
      {"site", {{"SITE2/index.html", "mine\n"}}, {"--html=site2", "CUSTOMER.PRG"}, "site2/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    write_file(ws.work / "CUSTOMER.PRG", kSource);
    for (const auto& [file, bytes] : c.before) write_file(ws.work / file, bytes);
    const std::map<std::string, std::string> before = snapshot(ws.work);
    Child run = start(ws, c.args);
    ASSERT_TRUE(run.wait());
    EXPECT_TRUE(run.exited_with(0)) << run.err();
    std::map<std::string, std::string> after = snapshot(ws.work);
    ASSERT_TRUE(after.count(c.added)) << c.added;
    for (auto it = after.begin(); it != after.end();) {
      if (it->first.rfind(c.added, 0) == 0)
        it = after.erase(it);
      else
        ++it;
    }
    EXPECT_EQ(after, before);
  }
}

// Standard output full or closed, for every format that writes there: the run says so and
// ends with 3, whatever else it found.
TEST(ConventionalOutputs, FailedWritesToStandardOutputGiveStatus3) {
  const std::vector<std::vector<std::string>> runs = {
      {"-g", "faulty.prg"},
      {"--check", "--format=json", "faulty.prg"},
      {"--check", "--format=sarif", "faulty.prg"},
      {"--tags=-", "faulty.prg"},
      {"--etags=-", "faulty.prg"},
      {"--calls", "--format=json", "faulty.prg"},
      {"--reindent", "faulty.prg"},
  };
  struct Target {
    const char* name;
    int fd;
    const char* reason;
  };
  for (const auto& args : runs) {
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const Target& t : {Target{"full", full, "No space left on device"},
                            Target{"closed", RunOptions::kClosed, "Bad file descriptor"}}) {
      SCOPED_TRACE(::testing::PrintToString(args) + " " + t.name);
      Workspace ws;
      write_file(ws.work / "faulty.prg", kFaulty);
      RunOptions opts;
      opts.out_fd = t.fd;
      Child run = start(ws, args, opts);
      ASSERT_TRUE(run.wait());
      EXPECT_TRUE(run.exited_with(3)) << run.wait_status;
      EXPECT_NE(run.err().find(std::string("scrivlox: standard output: ") + t.reason),
                std::string::npos)
          << run.err();
      // Nothing lands in a file in place of the closed standard output.
      EXPECT_EQ(files_under(ws.work).size(), 1u);
    }
    close(full);
  }
}

// A run interrupted while its report is held by a pipe that nobody reads leaves the listing and
// the copy of before, and no temporary file.
TEST(ConventionalOutputs, InterruptedRunLeavesTheFilesOfBefore) {
  Workspace ws;
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "ENDIF\r\n";
  write_file(ws.work / "big.prg", big);
  write_file(ws.work / "out.lst", "old listing\n");
  write_file(ws.work / "big.BAK", "old copy\n");
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  RunOptions opts;
  opts.out_fd = fds[1];
  Child run = start(
      ws, {"--check", "--format=json", "-o", "out.lst", "-sBAK", "--tags=tags", "big.prg"}, opts);
  close(fds[1]);
  // One line of the report read: the run is well inside the file, and then held by the pipe.
  char first[64];
  ASSERT_GT(read(fds[0], first, sizeof first), 0);
  kill(run.pid, SIGINT);
  ASSERT_TRUE(run.wait());
  close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(run.wait_status)) << run.wait_status;
  std::map<std::string, std::string> left = files_under(ws.work);
  EXPECT_EQ(left.size(), 3u);
  EXPECT_EQ(left["out.lst"], "old listing\n");
  EXPECT_EQ(left["big.BAK"], "old copy\n");
}

// A site replaces the pages an earlier run wrote: a page of a source no longer given goes, with
// its folder once that is empty, and a file the program did not write stays.
TEST(ConventionalOutputs, SiteReplacesItsOwnPagesAndNothingElse) {
  Workspace ws;
  write_file(ws.work / "main.prg", kSource);
  write_file(ws.work / "sub" / "lib.prg", kFaulty);
  write_file(ws.work / "more" / "other.prg", kSource);
  Child first = start(ws, {"--html=site", "main.prg", "sub/lib.prg", "more/other.prg"});
  ASSERT_TRUE(first.wait());
  ASSERT_TRUE(first.exited_with(0)) << first.err();
  const std::map<std::string, std::string> two = files_under(ws.work / "site");
  ASSERT_TRUE(two.count("sub/lib.prg.html")) << ::testing::PrintToString(two);
  write_file(ws.work / "site" / "notes.txt", "mine\n");
  write_file(ws.work / "site" / "more" / "notes.txt", "mine too\n");

  Child second = start(ws, {"--html=site", "main.prg"});
  ASSERT_TRUE(second.wait());
  ASSERT_TRUE(second.exited_with(0)) << second.err();
  std::map<std::string, std::string> one = files_under(ws.work / "site");
  EXPECT_FALSE(one.count("sub/lib.prg.html"));
  EXPECT_FALSE(one.count("more/other.prg.html"));
  EXPECT_FALSE(fs::exists(ws.work / "site" / "sub"));
  EXPECT_TRUE(one.count("main.prg.html"));
  EXPECT_EQ(one["notes.txt"], "mine\n");
  EXPECT_EQ(one["more/notes.txt"], "mine too\n");
  EXPECT_EQ(one[".scrivlox-files"].find("notes.txt"), std::string::npos);
  // Nothing was left beside the site.
  for (const auto& e : fs::directory_iterator(ws.work))
    EXPECT_EQ(e.path().filename().string().find("site.tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace scrivlox::reliability
