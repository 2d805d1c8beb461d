// Work spread over threads and reported in order: every piece reported once, in its order and
// after its work, whatever order the pieces are taken in, and workers that go on while the
// piece the reporter waits for is not done.
#include "html/parallel_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace scrivlox {
namespace {

TEST(WorkThenReportInOrder, ReportsEachPieceOnceInOrderAfterItsWork) {
  struct Case {
    std::size_t pieces;
    unsigned threads;
    bool taken_last_first;
  } cases[] = {{0, 4, false}, {1, 4, false}, {7, 1, false},
               {200, 4, false}, {3, 16, false}, {200, 4, true}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> worked(c.pieces);
    std::vector<std::size_t> reported, take;
    for (std::size_t i = c.pieces; i > 0; --i) take.push_back(i - 1);
    work_then_report_in_order(
        c.pieces, c.threads, [&](std::size_t i) { ++worked[i]; },
        [&](std::size_t i) {
          EXPECT_EQ(worked[i].load(), 1) << "piece " << i << " of " << c.pieces;
          reported.push_back(i);
        },
        c.taken_last_first ? &take : nullptr);
    ASSERT_EQ(reported.size(), c.pieces);
    for (std::size_t i = 0; i < c.pieces; ++i) EXPECT_EQ(reported[i], i);
  }
}

// The first piece finishes only when every other piece is done: a worker that waited for the
// reporter to take the first piece before it went on would never let it finish.
TEST(WorkThenReportInOrder, WorkersDoNotWaitForTheReporter) {
  constexpr std::size_t kPieces = 64;
  std::mutex m;
  std::condition_variable others_done;
  std::size_t done = 0;
  std::vector<std::size_t> reported;
  work_then_report_in_order(
      kPieces, 3,
      [&](std::size_t i) {
        std::unique_lock<std::mutex> lock(m);
        if (i == 0) {
          others_done.wait(lock, [&] { return done == kPieces - 1; });
        } else if (++done == kPieces - 1) {
          others_done.notify_all();
        }
      },
      [&](std::size_t i) { reported.push_back(i); });
  ASSERT_EQ(reported.size(), kPieces);
  for (std::size_t i = 0; i < kPieces; ++i) EXPECT_EQ(reported[i], i);
}

}  // namespace
}  // namespace scrivlox
