// Child processes over posix_spawn and poll: input through a socket, output through a pipe.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

extern char** environ;

namespace scrivlox {

namespace {

constexpr int kFirstPrivateFd = 3;
constexpr int kPollSliceMs = 100;
constexpr int kEndingSliceMs = 1;

using Clock = std::chrono::steady_clock;

// One running child: its input still to send, its output so far.
struct Running {
  std::size_t job = 0;
  pid_t pid = -1;
  int in_fd = -1;   // our end of its standard input
  int out_fd = -1;  // our end of its standard output
  std::size_t sent = 0;
  Clock::time_point deadline;
  ChildStatus verdict = ChildStatus::kOk;
  bool exited = false;
  int status = 0;
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Starts a job; false with the result filled in when it cannot be started.
bool start(const ChildJob& job, std::size_t index, const ChildLimits& limits, Running& run,
           ChildResult& result) {
  if (job.argv.empty()) {
    result.error = "no program named";
    return false;
  }
  // The input goes through a socket so that a child that stops reading cannot raise SIGPIPE here.
  int in_pair[2], out_pipe[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in_pair) != 0) {
    result.error = std::strerror(errno);
    return false;
  }
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    result.error = std::strerror(errno);
    ::close(in_pair[0]);
    ::close(in_pair[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pair[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, kFirstPrivateFd);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&empty);
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> argv;
  for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(in_pair[1]);
  ::close(out_pipe[1]);
  if (rc != 0) {
    ::close(in_pair[0]);
    ::close(out_pipe[0]);
    result.error = job.argv[0] + ": " + std::strerror(rc);
    return false;
  }
  fcntl(in_pair[0], F_SETFL, O_NONBLOCK);
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  run = Running{};
  run.job = index;
  run.pid = pid;
  run.in_fd = in_pair[0];
  run.out_fd = out_pipe[0];
  run.deadline = Clock::now() + std::chrono::milliseconds(limits.timeout_ms);
  if (job.input.empty()) close_fd(run.in_fd);
  return true;
}

void send_input(const ChildJob& job, Running& run) {
  while (run.in_fd >= 0 && run.sent < job.input.size()) {
    ssize_t n =
        send(run.in_fd, job.input.data() + run.sent, job.input.size() - run.sent, MSG_NOSIGNAL);
    if (n > 0) {
      run.sent += std::size_t(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    close_fd(run.in_fd);  // the child stopped reading; its exit status will tell
    return;
  }
  close_fd(run.in_fd);
}

// Reads what is there; false once the output has ended or is over the limit.
bool read_output(Running& run, ChildResult& result, std::size_t max_output) {
  char buffer[1 << 15];
  for (;;) {
    ssize_t n = read(run.out_fd, buffer, sizeof buffer);
    if (n > 0) {
      result.output.append(buffer, std::size_t(n));
      if (result.output.size() > max_output) {
        run.verdict = ChildStatus::kTooLarge;
        return false;
      }
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    return false;
  }
}

// True once the child has ended (its status then kept).
bool reap(Running& run, bool wait) {
  if (run.exited) return true;
  for (;;) {
    pid_t r = waitpid(run.pid, &run.status, wait ? 0 : WNOHANG);
    if (r < 0 && errno == EINTR) continue;
    run.exited = r != 0;
    return run.exited;
  }
}

void finish(Running& run, ChildResult& result) {
  close_fd(run.in_fd);
  close_fd(run.out_fd);
  if (run.verdict != ChildStatus::kOk && !run.exited) kill(run.pid, SIGKILL);
  reap(run, true);
  const int status = run.status;
  result.status = run.verdict;
  if (run.verdict == ChildStatus::kOk && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
    result.status = ChildStatus::kFailed;
    result.error = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                     : "ended by signal " + std::to_string(WTERMSIG(status));
  }
  if (result.status != ChildStatus::kOk) result.output.clear();
}

}  // namespace

void run_children(const std::vector<ChildJob>& jobs, const ChildLimits& limits,
                  const std::function<void(std::size_t, ChildResult&)>& done) {
  std::vector<Running> running;
  std::vector<ChildResult> results;  // beside `running`, one each
  std::size_t next = 0;
  const std::size_t parallel = std::size_t(limits.parallel > 0 ? limits.parallel : 1);
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < parallel) {
      Running run;
      ChildResult result;
      if (start(jobs[next], next, limits, run, result)) {
        running.push_back(run);
        results.push_back(std::move(result));
      } else {
        done(next, result);
      }
      ++next;
    }
    if (running.empty()) continue;
    std::vector<pollfd> fds;
    bool ending = false;  // a child has closed its output and is about to exit
    for (Running& run : running) {
      if (run.out_fd >= 0) fds.push_back({run.out_fd, POLLIN, 0});
      if (run.in_fd >= 0) fds.push_back({run.in_fd, POLLOUT, 0});
      if (run.out_fd < 0) ending = true;
    }
    // Its exit makes no event here: a short slice then, so that its place is not left empty.
    poll(fds.data(), fds.size(), ending ? kEndingSliceMs : kPollSliceMs);
    const Clock::time_point now = Clock::now();
    for (std::size_t i = 0; i < running.size();) {
      Running& run = running[i];
      ChildResult& result = results[i];
      send_input(jobs[run.job], run);
      if (run.out_fd >= 0 && !read_output(run, result, limits.max_output)) close_fd(run.out_fd);
      // A child is done when its output has ended and it has exited.
      bool open = run.verdict == ChildStatus::kOk && (run.out_fd >= 0 || !reap(run, false));
      if (open && now > run.deadline) {
        run.verdict = ChildStatus::kTimedOut;
        open = false;
      }
      if (open) {
        ++i;
        continue;
      }
      finish(run, result);
      done(run.job, result);
      running.erase(running.begin() + std::ptrdiff_t(i));
      results.erase(results.begin() + std::ptrdiff_t(i));
    }
  }
}

std::vector<ChildResult> run_children(const std::vector<ChildJob>& jobs,
                                      const ChildLimits& limits) {
  std::vector<ChildResult> results(jobs.size());
  run_children(jobs, limits,
               [&](std::size_t job, ChildResult& result) { results[job] = std::move(result); });
  return results;
}

}  // namespace scrivlox
