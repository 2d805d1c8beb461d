// Reading sources on several threads and handing them on in order: every source once, in
// order, and never more than the window read ahead of the one handed on, so that one long
// source cannot leave the models of all the others held in memory behind it.
#include "shell/model_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "../support/run_program.h"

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

namespace scrivlox {
namespace {

// The models read ahead are those the run would read itself, source by source: a source taken
// in order, one passed by, a name not in the list and a name whose places are all taken (both
// read then), a source named twice, one that cannot be read; and a run that stops early leaves
// the readers without waiting for them to read everything.
TEST(ModelsAhead, GivesWhatLoadingGivesWhateverTheRunTakesOrPassesBy) {
  testing::TempDir tmp;
  std::vector<std::string> sources;
  for (int i = 0; i < 6; ++i) {
    const std::string name = (tmp.path / ("p" + std::to_string(i) + ".prg")).string();
    testing::write_file(name, "PROCEDURE P" + std::to_string(i) + "\nIF x\n? \"open\n");
    sources.push_back(name);
  }
  sources.push_back(sources[2]);
  sources.push_back((tmp.path / "missing.prg").string());
  const ModelSettings settings;
  auto same = [&](ModelsAhead& ahead, const std::string& name) {
    FileModel a, b;
    std::string ea, eb;
    const bool ra = ahead.load(name, a, ea), rb = load_file_model(name, settings, b, eb);
    EXPECT_EQ(ra, rb) << name;
    EXPECT_EQ(ea, eb) << name;
    ASSERT_EQ(a.routines.size(), b.routines.size()) << name;
    for (std::size_t k = 0; k < a.routines.size(); ++k)
      EXPECT_EQ(a.routines[k].name, b.routines[k].name) << name;
    ASSERT_EQ(a.problems.size(), b.problems.size()) << name;
    for (std::size_t k = 0; k < a.problems.size(); ++k)
      EXPECT_EQ(a.problems[k].message, b.problems[k].message) << name;
  };
  for (int jobs : {1, 3, 8}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    ModelsAhead ahead(sources, settings, jobs);
    same(ahead, sources[0]);
    same(ahead, sources[2]);  // sources[1] passed by
    same(ahead, (tmp.path / "elsewhere.prg").string());
    same(ahead, sources[3]);
    same(ahead, sources[2]);  // its second place
    same(ahead, sources[1]);  // no place left: read now
    same(ahead, sources[7]);  // cannot be read
  }
  std::vector<std::string> many(2000, sources[0]);
  ModelsAhead stopped(many, settings, 4);
  FileModel one;
  std::string error;
  EXPECT_TRUE(stopped.load(many[0], one, error));
}

}  // namespace
}  // namespace scrivlox
