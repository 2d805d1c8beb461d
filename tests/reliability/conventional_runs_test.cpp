// The conventional form's batch runs keep their work file in a directory of their own: many
// checks at once in one read-only directory all succeed, and an interrupted run leaves
// neither the work file nor its directory behind.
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

}  // namespace
}  // namespace scrivlox::reliability
