// The conventional form's batch runs keep their work file in a directory of their own: many
// checks at once in one read-only directory all succeed, and an interrupted run leaves
// neither the work file nor its directory behind. Pipes given as sources are read once into
// that directory.
#include <gtest/gtest.h>

#include "reliability_support.h"

namespace scrivlox::reliability {
namespace {

// Points TMPDIR at a directory of the workspace for the runs started in the scope.
struct TmpdirIn {
  fs::path dir;
  std::string old;
  bool had;
  explicit TmpdirIn(const Workspace& ws) : dir(ws.root / "tmp"), had(std::getenv("TMPDIR")) {
    if (had) old = std::getenv("TMPDIR");
    fs::create_directories(dir);
    chmod(dir.c_str(), 0777);
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TmpdirIn() { had ? setenv("TMPDIR", old.c_str(), 1) : unsetenv("TMPDIR"); }
  bool empty() const { return fs::is_empty(dir); }
};

TEST(ConventionalRuns, EightParallelChecksInAReadOnlyDirectory) {
  Workspace ws;
  fs::copy_file(fs::path(SCRIVLOX_FIXTURES) / "check" / "problems.prg", ws.work / "problems.prg");
  fs::copy_file(fs::path(SCRIVLOX_FIXTURES) / "check" / "clean.prg", ws.work / "clean.prg");
  TmpdirIn tmp(ws);
  // What a check alone reports, for each run of the eight to match.
  Child alone = start(ws, {"--check", "problems.prg"}, {}, "alone");
  ASSERT_TRUE(alone.wait());
  ASSERT_TRUE(alone.exited_with(1));
  const std::string problems = alone.err();
  ASSERT_NE(problems, "");
  const auto before = files_under(ws.work);
  chmod(ws.work.c_str(), 0555);
  RunOptions unprivileged;
  unprivileged.unprivileged = true;  // root would write into a read-only directory anyway
  std::vector<Child> runs;
  for (int i = 0; i < 8; ++i) {
    std::vector<std::string> args = {"--check", i % 2 ? "clean.prg" : "problems.prg"};
    runs.push_back(start(ws, args, unprivileged, "check" + std::to_string(i)));
  }
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(runs[i].wait());
    EXPECT_TRUE(runs[i].exited_with(i % 2 ? 0 : 1)) << "wait status " << runs[i].wait_status;
    EXPECT_EQ(runs[i].err(), i % 2 ? "" : problems);
  }
  chmod(ws.work.c_str(), 0777);
  EXPECT_EQ(files_under(ws.work), before);
  EXPECT_TRUE(tmp.empty());
}

TEST(ConventionalRuns, InterruptedRunTakesItsWorkDirectoryWithIt) {
  Workspace ws;
  std::string program;
  for (int p = 0; p < 200; ++p) {
    program += "PROCEDURE Proc" + std::to_string(p) + "\r\n";
    for (int i = 0; i < 100; ++i) program += "IF nCount > 1\r\n  nCount = nCount + 1\r\nENDIF\r\n";
  }
  write_file(ws.work / "big.prg", program);
  ASSERT_EQ(mkfifo((ws.work / "out.doc").c_str(), 0644), 0);
  int pipe_fd = open((ws.work / "out.doc").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe_fd, 0);
  TmpdirIn tmp(ws);
  Child run = start(ws, {"-g", "--vars=both", "-o", "out.doc", "big.prg"});
  // The run holds still on the full pipe, its work directory made.
  char buf[4096];
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (read(pipe_fd, buf, sizeof buf) <= 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FALSE(tmp.empty());
  kill(run.pid, SIGTERM);
  ASSERT_TRUE(run.wait(std::chrono::seconds(20)));
  close(pipe_fd);
  ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << "wait status " << run.wait_status;
  EXPECT_EQ(WTERMSIG(run.wait_status), SIGTERM);
  EXPECT_TRUE(tmp.empty());
  EXPECT_FALSE(fs::exists(ws.work / "tavrel.var"));
}

// A FIFO and a process substitution's /dev/fd/N are sources like files: each is read once (a
// second open of the FIFO would wait for a writer that never comes), reported and tagged under
// the name given, and its copy goes with the run. A device is still refused.
TEST(ConventionalRuns, PipesAreReadOnceAsFiles) {
  Workspace ws;
  TmpdirIn tmp(ws);
  write_file(ws.work / "plain.prg", "IF x\n? 1\n");
  ASSERT_EQ(mkfifo((ws.work / "named.prg").c_str(), 0644), 0);
  int substitution[2];
  ASSERT_EQ(pipe2(substitution, O_CLOEXEC), 0);
  const int inherited = dup(substitution[0]);  // without close-on-exec: the run gets it
  close(substitution[0]);
  const std::string dev_fd = "/dev/fd/" + std::to_string(inherited);
  Child run = start(ws, {"--check", "--tags=tags", "named.prg", dev_fd, "plain.prg"});
  close(inherited);
  const int named = writer_of(ws.work / "named.prg", run.pid);
  ASSERT_GE(named, 0) << run.err();
  write_file_descriptor(named, "PROCEDURE Named\nDO WHILE .T.\n");
  close(named);
  write_file_descriptor(substitution[1], "FOR i = 1 TO 3\n");
  close(substitution[1]);
  ASSERT_TRUE(run.wait());
  EXPECT_TRUE(run.exited_with(1)) << "wait status " << run.wait_status << run.err();
  EXPECT_EQ(run.err(), "named.prg:2:1: Open DO..ENDDO from line 2\n" + dev_fd +
                           ":1:1: Open FOR..ENDFOR from line 1\n"
                           "plain.prg:1:1: Open IF..ENDIF from line 1\n");
  EXPECT_NE(read_file(ws.work / "tags").find("Named\tnamed.prg\t"), std::string::npos)
      << read_file(ws.work / "tags");
  EXPECT_TRUE(tmp.empty());

  Child device = start(ws, {"--check", "/dev/zero"}, {}, "device");
  ASSERT_TRUE(device.wait());
  EXPECT_TRUE(device.exited_with(3));
  EXPECT_EQ(device.err(), "scrivlox: /dev/zero: not a regular file\n");
  // A MAK list's entries are read as the run goes: a pipe there is passed by, never opened.
  write_file(ws.work / "app.mak", "named.prg\r\nplain.prg\r\n");
  Child listed = start(ws, {"--check", "-m", "app.mak"}, {}, "listed");
  ASSERT_TRUE(listed.wait());
  EXPECT_TRUE(listed.exited_with(3));
  EXPECT_NE(listed.err().find("named.prg: not a regular file\n"), std::string::npos)
      << listed.err();
}

}  // namespace
}  // namespace scrivlox::reliability
