// The progress line as a terminal receives it: the real program with its standard error on a
// pseudo-terminal. The source comes through a FIFO that the test holds until the run's quiet
// first second is over, and the documentation goes to a pipe that the test does not read, so
// the run holds still right after its first redraw, however fast or slow the machine is.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <cstring>
#include <functional>

#include "reliability_support.h"

namespace scrivlox::reliability {
namespace {

constexpr const char* kErase = "\r\x1b[K";

// Whether the terminal's bytes end with a drawn line, not erased: "\r\e[K" and the text.
bool ends_with_drawn_line(const std::string& terminal) {
  const std::size_t erase = terminal.rfind(kErase);
  if (erase == std::string::npos) return false;
  const std::string text = terminal.substr(erase + std::strlen(kErase));
  return text.size() > 6 && text.compare(text.size() - 6, 6, " lines") == 0;
}

// Reads what the terminal has until the test is satisfied or the run has closed it.
bool read_terminal_until(int master, std::string& got,
                         const std::function<bool(const std::string&)>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buf[4096];
  while (!done(got)) {
    if (std::chrono::steady_clock::now() > until) return false;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done(got);  // EIO: every writer of the terminal has gone
    got.append(buf, std::size_t(n));
  }
  return true;
}

TEST(ProgressOnATerminal, StandsOnTheTerminalUntilTheRunEndsAndIsErasedThen) {
  Workspace ws;
  ASSERT_EQ(mkfifo((ws.work / "big.prg").c_str(), 0644), 0);
  // Far more listing than a pipe holds.
  std::string program;
  for (int i = 0; i < 20000; ++i) program += "IF n > 1\r\n  n = n + 1\r\nENDIF\r\n";

  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal_name = ptsname(master);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  int listing[2];
  ASSERT_EQ(pipe2(listing, O_CLOEXEC), 0);

  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(ws.work.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int err = open(terminal_name.c_str(), O_RDWR | O_NOCTTY);
    if (in < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(listing[1], 1);
    dup2(err, 2);
    setenv("SOURCE_DATE_EPOCH", "1041480306", 1);
    execl(ws.exe.c_str(), ws.exe.c_str(), "-g", "-o", "-", "big.prg", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(listing[1]);

  const int source = writer_of(ws.work / "big.prg", pid);
  ASSERT_GE(source, 0);
  // The run began before it opened its source. Nothing may show in its first second; once
  // that is over, its next look at the clock draws the line.
  const auto opened = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < opened + std::chrono::milliseconds(1100))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(write_file_descriptor(source, program));
  close(source);

  // Held by the unread listing, the run shows its line and leaves it standing.
  std::string terminal;
  EXPECT_TRUE(read_terminal_until(master, terminal, ends_with_drawn_line))
      << "the terminal shows: " << ::testing::PrintToString(terminal);
  EXPECT_EQ(terminal.rfind(kErase, 0), 0u);
  EXPECT_NE(terminal.find("big.prg  0 of 1 files  "), std::string::npos);

  // Let go, the run ends with the line erased.
  std::string listed;
  char buf[1 << 16];
  for (ssize_t n; (n = read(listing[0], buf, sizeof buf)) > 0;) listed.append(buf, std::size_t(n));
  close(listing[0]);
  read_terminal_until(master, terminal, [](const std::string&) { return false; });
  close(master);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_NE(listed.find("60000   ENDIF"), std::string::npos);

  // Each redraw replaces the line before; only the end erases without drawing: erase and text
  // in turn, one erase last.
  std::vector<std::string> drawn;
  std::size_t at = 0;
  for (std::size_t next; (next = terminal.find(kErase, at)) != std::string::npos;) {
    if (next > 0) drawn.push_back(terminal.substr(at, next - at));
    at = next + std::strlen(kErase);
  }
  EXPECT_EQ(at, terminal.size()) << "the line is erased at the end";
  ASSERT_FALSE(drawn.empty());
  for (const std::string& text : drawn)
    EXPECT_TRUE(text.find(" lines") != std::string::npos && text.size() < 80)
        << ::testing::PrintToString(terminal);
}

}  // namespace
}  // namespace scrivlox::reliability
