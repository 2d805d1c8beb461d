// Child processes: input in, output out, and the bounds that keep a slow or runaway child from
// holding up or flooding a run.
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <chrono>

namespace scrivlox {
namespace {

ChildResult run_one(std::vector<std::string> argv, std::string input, ChildLimits limits = {}) {
  // Results come in the order of the jobs, so the single job's is at 0.
  return run_children({ChildJob{std::move(argv), std::move(input)}}, limits)[0];
}

TEST(ChildProcess, InputGoesInAndOutputComesBack) {
  // More than a pipe holds in both directions at once.
  std::string big(3 << 20, 'x');
  // Breaks the text into lines of at most 96 characters.
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = '\n';
  // The limits are the children run at once, the time in milliseconds and the bytes of output; 8
  // MB leaves room for the 3 MB that come back.
  ChildResult r = run_one({"cat"}, big, ChildLimits{1, 30000, 8 << 20});
  EXPECT_EQ(r.status, ChildStatus::kOk);
  EXPECT_EQ(r.output, big);
}

TEST(ChildProcess, FailuresAreTold) {
  using namespace std::chrono;
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    ChildStatus status;
  } cases[] = {
      {"not installed", {"scrivlox-no-such-program"}, ChildStatus::kNotStarted},
      {"exit status", {"false"}, ChildStatus::kFailed},
      {"too slow", {"sleep", "20"}, ChildStatus::kTimedOut},
      {"output without end", {"yes"}, ChildStatus::kTooLarge},
      {"closes its output, then hangs", {"sh", "-c", "exec >&-; sleep 20"}, ChildStatus::kTimedOut},
  };
  for (const Case& c : cases) {
    auto start = steady_clock::now();
    // 300 ms ends the sleepers and 4096 bytes end yes.
    ChildResult r = run_one(c.argv, "", ChildLimits{1, 300, 4096});
    EXPECT_EQ(r.status, c.status) << c.name;
    // Output read before the failure is dropped: yes has written plenty by then.
    EXPECT_TRUE(r.output.empty()) << c.name;
    // Far below the 20 seconds of sleep, so waiting for the child to end by itself would show.
    EXPECT_LT(steady_clock::now() - start, seconds(5)) << c.name;
  }
}

TEST(ChildProcess, RunsInParallelAndKeepsTheOrder) {
  using namespace std::chrono;
  std::vector<ChildJob> jobs;
  for (int i = 0; i < 6; ++i)
    jobs.push_back({{"sh", "-c", "sleep 0.4; echo " + std::to_string(i)}, ""});
  auto start = steady_clock::now();
  std::vector<ChildResult> results = run_children(jobs, ChildLimits{6, 10000, 100});
  // One after another the six would need at least 2.4 seconds.
  EXPECT_LT(steady_clock::now() - start, milliseconds(1500));
  ASSERT_EQ(results.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(results[i].output, std::to_string(i) + "\n");
}

}  // namespace
}  // namespace scrivlox
