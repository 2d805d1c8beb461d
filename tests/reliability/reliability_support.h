// Support for the reliability tests: a scratch workspace holding a copy of the program (so that
// data files can be put beside it), child runs that can be watched, signalled and limited, and
// waits that poll with short sleeps and give up after a timeout.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/run_program.h"

namespace scrivlox::reliability {

namespace fs = std::filesystem;

using scrivlox::testing::files_under;
using scrivlox::testing::read_file;
using scrivlox::testing::write_file;

// A scratch directory with work/ (the current directory of the runs) and bin/ (a copy of the
// program, with room for keyword and help files beside it). work/ is open to every user, so a
// run started by root can drop to an unprivileged user and still work there.
struct Workspace {
  fs::path root, work, bin, exe;
  Workspace() {
    std::string tmpl = (fs::temp_directory_path() / "scrivlox-reliability-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    work = root / "work";
    bin = root / "bin";
    fs::create_directories(work);
    fs::create_directories(bin);
    chmod(root.c_str(), 0755);
    chmod(bin.c_str(), 0755);
    chmod(work.c_str(), 0777);
    exe = bin / "scrivlox";
    std::error_code ec;
    fs::create_hard_link(SCRIVLOX_BINARY, exe, ec);
    if (ec) fs::copy_file(SCRIVLOX_BINARY, exe);
  }
  ~Workspace() {
    chmod(work.c_str(), 0755);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

struct RunOptions {
  bool unprivileged = false;  // a run started by root gives up root first
  rlim_t file_size_limit = RLIM_INFINITY;
  // Standard output: /dev/null unless a descriptor is given; kClosed starts the run without one.
  static constexpr int kClosed = -2;
  int out_fd = -1;
  // Standard error: a file beside work/ unless a descriptor is given.
  int err_fd = -1;
};

// A run of the program in the background; standard error goes to a file beside work/.
struct Child {
  pid_t pid = -1;
  fs::path err_file;
  int wait_status = 0;

  std::string err() const { return read_file(err_file); }

  // Polls until the run ends; false (after killing it) when it outlasts the timeout.
  bool wait(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      pid_t got = waitpid(pid, &wait_status, WNOHANG);
      if (got == pid) return true;
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        waitpid(pid, &wait_status, 0);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  bool exited_with(int status) const {
    return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == status;
  }
};

inline Child start(const Workspace& ws, const std::vector<std::string>& args,
                   const RunOptions& opts = {}, const std::string& tag = "run") {
  Child c;
  c.err_file = ws.root / (tag + ".stderr");
  c.pid = fork();
  if (c.pid == 0) {
    if (chdir(ws.work.c_str()) != 0) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = opts.out_fd >= 0 ? opts.out_fd : open("/dev/null", O_WRONLY);
    int er = opts.err_fd >= 0 ? opts.err_fd
                              : open(c.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(in, 0);
    dup2(out, 1);
    dup2(er, 2);
    if (opts.out_fd == RunOptions::kClosed) close(1);
    setenv("SOURCE_DATE_EPOCH", "1041480306", 1);
    unsetenv("TERM");
    if (opts.file_size_limit != RLIM_INFINITY) {
      struct rlimit rl = {opts.file_size_limit, opts.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    if (opts.unprivileged && getuid() == 0) {
      const gid_t nobody = 65534;
      if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(126);
    }
    std::vector<char*> argv{const_cast<char*>(ws.exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(ws.exe.c_str(), argv.data());
    _exit(127);
  }
  return c;
}

// Polls until the file exists; false after the timeout.
inline bool wait_for_file(const fs::path& p,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (!fs::exists(p)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Writes the bytes whole to a descriptor (a pipe the test holds).
inline bool write_file_descriptor(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

inline std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> v;
  std::istringstream in(s);
  for (std::string w; in >> w;) v.push_back(w);
  return v;
}

inline std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Opens a FIFO for writing once the run `run` has opened it for reading; -1 if the run ends
// first or never comes.
inline int writer_of(const fs::path& fifo, pid_t run) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != ENXIO || waitpid(run, nullptr, WNOHANG) != 0 ||
        std::chrono::steady_clock::now() > until)
      return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace scrivlox::reliability
