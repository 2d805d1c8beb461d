// Work spread over threads and reported in order: every piece reported once, in its order and
// after its work, whatever order the pieces are taken in, and workers that go on while the
// piece the reporter waits for is not done; pieces rendered within their window and taken in
// order, and a consumer that stops the run.
#include "html/parallel_parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace scrivlox {
namespace {

TEST(WorkThenReportInOrder, ReportsEachPieceOnceInOrderAfterItsWork) {
  struct Case {
    std::size_t pieces;
    unsigned threads;
    bool taken_last_first;
  } cases[] = {{0, 4, false},   {1, 4, false},  {7, 1, false},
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

// Pieces leave in their order whatever the threads, the window and the pieces' sizes, and the
// renderers never run further ahead than the window allows; a consumer that stops ends the run
// at once, its renderers with it.
TEST(ParallelParts, PiecesLeaveInOrderAndAStopEndsTheRun) {
  struct Case {
    const char* name;
    std::size_t pieces;
    unsigned threads;
    std::size_t stop_at;  // the piece whose consumer says stop; pieces for none
  } cases[] = {
      {"one thread", 50, 1, 50},          {"fewer pieces than the window", 3, 8, 3},
      {"many pieces", 5000, 8, 5000},     {"stopped early", 5000, 8, 100},
      {"stopped at the first", 40, 4, 0},
  };
  for (const Case& c : cases) {
    std::atomic<std::size_t> rendered{0};
    std::size_t next = 0;
    bool ahead = false;
    bool ok = render_in_order(
        c.pieces, c.threads,
        [&](std::size_t i, std::string& out) {
          ++rendered;
          // Some pieces are much longer than others.
          out.assign(i % 7 == 0 ? 20000 : 3, 'x');
          out += std::to_string(i);
        },
        [&](std::size_t i, std::string& text) {
          EXPECT_EQ(i, next) << c.name;
          EXPECT_EQ(text.substr(text.find_first_not_of('x')), std::to_string(i)) << c.name;
          ++next;
          // Nothing rendered beyond the window (two pieces a thread) past this piece.
          if (rendered.load() > i + 1 + 2 * std::size_t(c.threads)) ahead = true;
          return i != c.stop_at;
        });
    EXPECT_EQ(ok, c.stop_at >= c.pieces) << c.name;
    EXPECT_EQ(next, std::min(c.pieces, c.stop_at + 1)) << c.name;
    EXPECT_FALSE(ahead) << c.name;
  }
}

}  // namespace
}  // namespace scrivlox
