// Running other programs as child processes, several at a time: each gets its input on standard
// input and its standard output is collected. No shell is involved: the arguments go to the
// program as they are.
//
// Every child is bounded. One that runs past the time limit, or writes more than the output
// limit, is killed (SIGKILL) and reported so; its output is dropped. A program that cannot be
// started (not installed) says so in its result. Children never share this process's open files
// beyond the three standard ones, and start with the default signal handling.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace scrivlox {

struct ChildJob {
  std::vector<std::string> argv;  // argv[0] is looked up in PATH
  std::string input;
};

enum class ChildStatus { kOk, kNotStarted, kFailed, kTimedOut, kTooLarge };

struct ChildResult {
  ChildStatus status = ChildStatus::kNotStarted;
  std::string output;  // standard output, when kOk
  std::string error;   // what went wrong, for kNotStarted and kFailed
};

struct ChildLimits {
  int parallel = 1;        // children running at the same time
  int timeout_ms = 30000;  // per child, from its start
  std::size_t max_output = 1 << 22;
};

// Runs every job, at most limits.parallel at once; the results in the order of the jobs.
std::vector<ChildResult> run_children(const std::vector<ChildJob>& jobs, const ChildLimits& limits);

// The same, handing each result to done(job, result) in this thread as soon as its job has
// ended, so that the outputs need not all be held at once.
void run_children(const std::vector<ChildJob>& jobs, const ChildLimits& limits,
                  const std::function<void(std::size_t, ChildResult&)>& done);

}  // namespace scrivlox
