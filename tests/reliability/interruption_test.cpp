// A run that is interrupted, and two runs that meet in one directory. The documentation goes
// to a named pipe that the test reads: a run then holds still wherever the test stops reading,
// so a signal always lands in the middle of the analysis and the second run always meets the
// first, however fast or slow the machine is.
#include <gtest/gtest.h>

#include <set>

#include "reliability_support.h"

namespace scrivlox::reliability {
namespace {

// A program of many subroutines with structures, long enough that its listing is many times
// the size of a pipe's buffer.
std::string large_program(int subroutines, int lines_each) {
  std::string s;
  for (int p = 0; p < subroutines; ++p) {
    s += "PROCEDURE Proc" + std::to_string(p) + "\r\n";
    for (int i = 0; i < lines_each; i += 4)
      s += "IF nCount > " + std::to_string(i) + "\r\n  nCount = nCount + 1\r\nELSE\r\nENDIF\r\n";
    s += "RETURN\r\n";
  }
  return s;
}

void put_keyword_files(const Workspace& ws) {
  fs::path built = fs::path(SCRIVLOX_BINARY).parent_path();
  for (const char* name : {"FOXPRO.WKY", "DBASEIV.WKY", "FOXBASE.WKY", "DBASEIII.WKY"})
    if (fs::exists(built / name)) fs::copy_file(built / name, ws.bin / name);
}

// Reads from a pipe opened without blocking until at least n bytes came or the time is up.
std::size_t read_at_least(int fd, std::size_t n, std::chrono::seconds timeout) {
  auto until = std::chrono::steady_clock::now() + timeout;
  std::size_t got = 0;
  char buf[1 << 16];
  while (got < n && std::chrono::steady_clock::now() < until) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r > 0) {
      got += std::size_t(r);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  return got;
}

std::string read_to_end(int fd) {
  std::string out;
  char buf[1 << 16];
  for (;;) {
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return out;
    out.append(buf, std::size_t(r));
  }
}

const std::vector<std::string> kEverything = {"/Fbig.prg", "/Oout.doc", "/VB",   "/KB",
                                              "/B1",       "/I",        "/Sind", "/G"};

class Interrupted : public ::testing::TestWithParam<int> {};

TEST_P(Interrupted, DeletesTheWorkFileAndEndsByTheSameSignal) {
  const int sig = GetParam();
  Workspace ws;
  put_keyword_files(ws);
  write_file(ws.work / "big.prg", large_program(200, 400));
  ASSERT_EQ(mkfifo((ws.work / "out.doc").c_str(), 0644), 0);
  int pipe_fd = open((ws.work / "out.doc").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe_fd, 0);

  Child run = start(ws, kEverything);
  // A quarter of a megabyte of listing read: the line loop is well under way.
  EXPECT_GE(read_at_least(pipe_fd, 256 * 1024, std::chrono::seconds(20)), 256u * 1024u);
  ASSERT_TRUE(fs::exists(ws.work / "tavrel.var"));
  kill(run.pid, sig);
  ASSERT_TRUE(run.wait(std::chrono::seconds(20)));
  close(pipe_fd);

  ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << "wait status " << run.wait_status;
  EXPECT_EQ(WTERMSIG(run.wait_status), sig);
  for (const auto& e : fs::directory_iterator(ws.work))
    EXPECT_EQ(e.path().filename().string().rfind("tavrel.var", 0), std::string::npos)
        << e.path().filename() << " left behind";
}

INSTANTIATE_TEST_SUITE_P(Reliability, Interrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT    ? "Sigint"
                                              : info.param == SIGTERM ? "Sigterm"
                                                                      : "Sighup");
                         });

// The reader of the documentation goes away in the middle of the run ("| head" does so): the
// program ends by SIGPIPE, as a filter does, and takes its work file with it.
TEST(Interrupted, ByTheReaderOfTheOutputGoingAway) {
  Workspace ws;
  write_file(ws.work / "big.prg", large_program(200, 400));
  ASSERT_EQ(mkfifo((ws.work / "out.doc").c_str(), 0644), 0);
  int pipe_fd = open((ws.work / "out.doc").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pipe_fd, 0);
  Child run = start(ws, {"/Fbig.prg", "/Oout.doc", "/VB", "/G"});
  EXPECT_GE(read_at_least(pipe_fd, 128 * 1024, std::chrono::seconds(20)), 128u * 1024u);
  close(pipe_fd);
  ASSERT_TRUE(run.wait(std::chrono::seconds(20)));
  ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << "wait status " << run.wait_status;
  EXPECT_EQ(WTERMSIG(run.wait_status), SIGPIPE);
  EXPECT_FALSE(fs::exists(ws.work / "tavrel.var"));
}

// An interrupted formatter leaves each source whole, old or new, and nothing beside them. The
// first source in the tree's order is read-only, so the run's first message, about it, waits
// on a full pipe for standard error, while the other threads replace the files of their window
// and wait: the signal comes once a replaced file is seen, in the middle of the run.
class InterruptedInPlace : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedInPlace, LeavesEverySourceOldOrNewAndNoTemporaryFile) {
  const int sig = GetParam();
  // More sources than the threads may hold at once (two each, on every processor).
  const int kSources = 100 + 4 * int(std::max(1u, std::thread::hardware_concurrency()));
  const std::string old_text = "IF x\n? 1\nDO WHILE .T.\nEXIT\nENDDO\nENDIF\n";
  const std::string new_text = "IF x\n   ? 1\n   DO WHILE .T.\n      EXIT\n   ENDDO\nENDIF\n";
  Workspace ws;
  fs::create_directories(ws.work / "src");
  std::map<std::string, ino_t> inode;
  for (int i = 0; i <= kSources; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%04d.prg", i);
    const fs::path p = ws.work / "src" / name;
    write_file(p, old_text);
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    inode[name] = st.st_ino;
  }
  chmod((ws.work / "src" / "p0000.prg").c_str(), 0444);

  int err[2];
  ASSERT_EQ(pipe2(err, O_CLOEXEC | O_NONBLOCK), 0);
  while (write(err[1], "x", 1) == 1) {
  }
  fcntl(err[1], F_SETFL, fcntl(err[1], F_GETFL) & ~O_NONBLOCK);  // the run's write waits
  RunOptions held;
  held.err_fd = err[1];
  Child run = start(ws, {"--reindent", "--in-place", "src"}, held);
  close(err[1]);

  // A replaced file has a new inode.
  auto replaced = [&] {
    int n = 0;
    for (const auto& [name, ino] : inode) {
      struct stat st;
      if (stat((ws.work / "src" / name).c_str(), &st) == 0 && st.st_ino != ino) ++n;
    }
    return n;
  };
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (replaced() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_GT(replaced(), 0);
  kill(run.pid, sig);
  ASSERT_TRUE(run.wait(std::chrono::seconds(20)));
  close(err[0]);
  ASSERT_TRUE(WIFSIGNALED(run.wait_status)) << "wait status " << run.wait_status;
  EXPECT_EQ(WTERMSIG(run.wait_status), sig);

  std::set<std::string> names;
  int now_new = 0;
  for (const auto& e : fs::directory_iterator(ws.work / "src")) {
    const std::string name = e.path().filename().string();
    names.insert(name);
    const std::string text = read_file(e.path());
    EXPECT_TRUE(text == old_text || text == new_text) << name;
    now_new += text == new_text;
  }
  EXPECT_EQ(names.size(), inode.size()) << "a file beside the sources";
  EXPECT_GT(now_new, 0);
  EXPECT_LT(now_new, kSources) << "the run went on after the signal";
  EXPECT_EQ(read_file(ws.work / "src" / "p0000.prg"), old_text);
}

INSTANTIATE_TEST_SUITE_P(Reliability, InterruptedInPlace, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                           return std::string(info.param == SIGINT ? "Sigint" : "Sigterm");
                         });

TEST(TwoRuns, TheSecondStopsWithTheAlertAndTheFirstFinishes) {
  const std::string program = large_program(20, 100);
  Workspace alone;
  write_file(alone.work / "big.prg", program);
  Child reference = start(alone, {"/Fbig.prg", "/Oout.doc", "/VB", "/G"});
  ASSERT_TRUE(reference.wait());
  const std::string expected = read_file(alone.work / "out.doc");
  ASSERT_FALSE(expected.empty());

  Workspace ws;
  write_file(ws.work / "big.prg", program);
  ASSERT_EQ(mkfifo((ws.work / "out.doc").c_str(), 0644), 0);
  // The first run holds the work file and waits for the pipe to be opened.
  Child first = start(ws, {"/Fbig.prg", "/Oout.doc", "/VB", "/G"}, {}, "first");
  ASSERT_TRUE(wait_for_file(ws.work / "tavrel.var"));

  Child second = start(ws, {"/Fbig.prg", "/Osecond.doc", "/VB", "/G"}, {}, "second");
  ASSERT_TRUE(second.wait(std::chrono::seconds(20)));
  EXPECT_TRUE(second.exited_with(0)) << "wait status " << second.wait_status;
  EXPECT_EQ(second.err(), "The work file tavrel.var is in use by another run in this directory.\n");
  EXPECT_FALSE(fs::exists(ws.work / "second.doc"));
  EXPECT_TRUE(fs::exists(ws.work / "tavrel.var")) << "the second run took the first one's file";

  int pipe_fd = open((ws.work / "out.doc").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(pipe_fd, 0);
  std::string listing = read_to_end(pipe_fd);
  close(pipe_fd);
  ASSERT_TRUE(first.wait());
  EXPECT_TRUE(first.exited_with(0)) << "wait status " << first.wait_status;
  EXPECT_EQ(first.err(), "");
  EXPECT_TRUE(listing == expected) << "the first run's documentation differs from a run alone";
  EXPECT_FALSE(fs::exists(ws.work / "tavrel.var"));
}

}  // namespace
}  // namespace scrivlox::reliability
