// Reading sources on several threads and handing them on in order: every source once, in
// order, and never more than the window read ahead of the one handed on, so that one long
// source cannot leave the models of all the others held in memory behind it.
#include "shell/model_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace scrivlox {
namespace {

TEST(ReadSourcesInOrder, HandsEachOnInOrderAndReadsNoFurtherAheadThanItsWindow) {
  struct Case {
    std::size_t sources;
    int jobs;
    std::size_t ahead;
  };
  for (const Case c : {Case{40, 4, 3}, Case{40, 8, 1}, Case{5, 8, 16}, Case{7, 1, 2}}) {
    SCOPED_TRACE("sources " + std::to_string(c.sources) + ", jobs " + std::to_string(c.jobs) +
                 ", ahead " + std::to_string(c.ahead));
    std::atomic<std::size_t> handed{0}, begun{0}, furthest_past{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::size_t> order;
    read_sources_in_order(
        c.sources, c.jobs, c.ahead,
        [&](std::size_t i, ReadSource& r) {
          // How far past the last source handed on this one begins (1: the next one).
          const std::size_t past = i + 1 - handed.load();
          std::size_t seen = furthest_past.load();
          while (past > seen && !furthest_past.compare_exchange_weak(seen, past)) {
          }
          r.error = std::to_string(i);
          {
            std::lock_guard<std::mutex> lock(mutex);
            ++begun;
          }
          changed.notify_all();
        },
        [&](std::size_t i, ReadSource& r) {
          if (i == 0) {
            // The first source is held until the workers have begun all that the window lets
            // them begin before anything is handed on: with no window they would read
            // everything while it is held.
            const std::size_t can = std::min(c.sources, c.jobs > 1 ? c.ahead : 1);
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return begun.load() >= can; });
          }
          order.push_back(i);
          EXPECT_EQ(r.error, std::to_string(i));
          ++handed;
        });
    std::vector<std::size_t> expected(c.sources);
    for (std::size_t i = 0; i < c.sources; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_LE(furthest_past.load(), c.ahead + 1);
  }
}

}  // namespace
}  // namespace scrivlox
