/*
 * Reads sources into models on worker threads and hands them on in input order through a window
 * that limits read-ahead. One ordered reader does the threading. The batch path calls it directly,
 * while ModelsAhead runs it on a background thread and passes each result to its consumer through
 * a single slot guarded by a mutex. A consumer that skips or repeats names still gets a model, if
 * need be by reading the file on the spot. The last function turns a model's problems into report
 * entries.
 */
#include "shell/model_check.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace scrivlox {

namespace {

ProblemKind problem_kind(ModelProblemKind kind) {
  switch (kind) {
    case ModelProblemKind::kStructure:
      return ProblemKind::kStructure;
    case ModelProblemKind::kQuote:
      return ProblemKind::kQuote;
    case ModelProblemKind::kOpenStructure:
      return ProblemKind::kOpenStructure;
    case ModelProblemKind::kBinaryFile:
      return ProblemKind::kBinaryFile;
    case ModelProblemKind::kMissingInclude:
      return ProblemKind::kMissingInclude;
  }
  // Reached only by a value outside the kinds listed above.
  return ProblemKind::kStructure;
}

}  // namespace

// hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
int processor_count() { return int(std::max(1u, std::thread::hardware_concurrency())); }

void read_models_in_order(const std::vector<std::string>& sources, const ModelSettings& settings,
                          int jobs, const std::function<void(std::size_t, ReadSource&)>& take) {
  const std::size_t threads = std::size_t(std::max(1, jobs));
  // With 3 jobs the window is 12 sources; with 0 or fewer it is 4, on one thread.
  read_sources_in_order(
      sources.size(), jobs, 4 * threads,
      [&](std::size_t i, ReadSource& r) {
        r.read = load_file_model(sources[i], settings, r.model, r.error);
      },
      take);
}

void read_sources_in_order(std::size_t n, int jobs, std::size_t ahead, const SourceReader& read,
                           const std::function<void(std::size_t, ReadSource&)>& take) {
  // There are never more threads than sources; n = 0 gives 0 threads and falls into the plain
  // loop, which then does nothing.
  const std::size_t threads = std::min<std::size_t>(std::size_t(std::max(1, jobs)), n);
  if (threads <= 1) {
    for (std::size_t i = 0; i < n; ++i) {
      ReadSource r;
      read(i, r);
      take(i, r);
    }
    return;
  }
  // A window of 0 would make every worker wait before the first source, and nothing would ever be
  // read.
  ahead = std::max<std::size_t>(ahead, 1);
  // The workers take the sources in order, never more than `ahead` past the last one handed
  // on, so that a long source does not leave the models of all the others waiting behind it;
  // the calling thread hands each on once it is read.
  std::vector<std::unique_ptr<ReadSource>> slots(n);
  std::size_t next = 0, taken = 0, waiting = 0;
  std::mutex mutex;
  std::condition_variable ready, room;
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (;;) {
        std::size_t i;
        {
          std::unique_lock<std::mutex> lock(mutex);
          if (next < n && next >= taken + ahead) {
            ++waiting;
            room.wait(lock, [&] { return next >= n || next < taken + ahead; });
            --waiting;
          }
          if (next >= n) return;
          // The index is claimed under the lock, so no two workers read the same source; the read
          // itself runs unlocked.
          i = next++;
        }
        auto r = std::make_unique<ReadSource>();
        read(i, *r);
        {
          std::lock_guard<std::mutex> lock(mutex);
          slots[i] = std::move(r);
        }
        ready.notify_one();  // only the calling thread waits for a slot
      }
    });
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::unique_ptr<ReadSource> r;
    bool wake = false;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return slots[i] != nullptr; });
      r = std::move(slots[i]);
      ++taken;
      // Workers that wait are woken once half the window is free, not at every source, so
      // that handing on a source costs no wake-up while the readers keep ahead.
      wake = waiting > 0 && (next >= n || next - taken <= ahead / 2);
    }
    // With ahead = 4 and next = 4, the first take leaves 3 begun and wakes nobody; the second
    // leaves 2 and wakes the waiters. Once next reaches n they are woken to exit.
    if (wake) room.notify_all();
    take(i, *r);
  }
  // The workers use this function's locals by reference, so they must end before it returns.
  for (std::thread& t : pool) t.join();
}

ModelsAhead::ModelsAhead(std::vector<std::string> sources, const ModelSettings& settings, int jobs)
    : sources_(std::move(sources)), settings_(settings) {
  // Indexes are appended in ascending order, which the binary search in load() relies on.
  for (std::size_t i = 0; i < sources_.size(); ++i) places_[sources_[i]].push_back(i);
  const int threads = std::max(1, jobs);
  reader_ = std::thread([this, threads] {
    read_sources_in_order(
        sources_.size(), threads, 4 * std::size_t(threads),
        [this](std::size_t i, ReadSource& r) {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            // After abandonment the remaining sources pass through unread, so the reader finishes
            // quickly.
            if (abandoned_) return;
          }
          r.read = load_file_model(sources_[i], settings_, r.model, r.error);
        },
        [this](std::size_t i, ReadSource& r) {
          std::unique_lock<std::mutex> lock(mutex_);
          room_.wait(lock, [&] { return slot_ == nullptr || abandoned_; });
          if (abandoned_) return;
          slot_ = std::make_unique<ReadSource>(std::move(r));
          slot_index_ = i;
          handed_.notify_one();
        });
    // The last source may still be in the slot when done_ is set, so take() looks at the slot
    // before giving up.
    std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    handed_.notify_one();
  });
}

ModelsAhead::~ModelsAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned_ = true;
  }
  // The reader may be blocked on a full slot; without this wake-up the join would never return.
  room_.notify_all();
  reader_.join();
}

// Indexes must be asked for in ascending order: one already passed would drain everything left and
// return false.
bool ModelsAhead::take(std::size_t index, ReadSource& out) {
  // The sources are handed on in order: those before `index` were passed by.
  for (;;) {
    std::unique_ptr<ReadSource> r;
    std::size_t i;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handed_.wait(lock, [&] { return slot_ != nullptr || done_; });
      if (!slot_) return false;
      r = std::move(slot_);
      i = slot_index_;
    }
    room_.notify_one();
    if (i == index) {
      out = std::move(*r);
      return true;
    }
  }
}

// For sources a, b, a, loading a twice yields indexes 0 and 2 and drops b; loading b afterwards
// reads it afresh. next_ is changed without a lock, so calls must come from one thread at a time.
bool ModelsAhead::load(const std::string& name, FileModel& model, std::string& error) {
  auto found = places_.find(name);
  if (found != places_.end()) {
    const std::vector<std::size_t>& at = found->second;
    auto place = std::lower_bound(at.begin(), at.end(), next_);
    if (place != at.end()) {
      next_ = *place + 1;
      ReadSource r;
      if (take(*place, r)) {
        model = std::move(r.model);
        error = std::move(r.error);
        return r.read;
      }
    }
  }
  return load_file_model(name, settings_, model, error);
}

std::vector<Problem> check_problems(const FileModel& model, const ReportPaths& paths) {
  std::vector<Problem> out;
  for (const ModelProblem& p : model.problems) {
    if (p.kind == ModelProblemKind::kBinaryFile) continue;
    Problem q{paths.shown(model.files[p.span.file].path, p.span.file > 0), p.span.line, p.message,
              problem_kind(p.kind)};
    // The end column is one past the last character: column 5 with length 3 gives 5 and 8. Without
    // a positive line and column, both keep their defaults.
    if (p.span.line > 0 && p.span.column > 0) {
      q.column = p.span.column;
      q.end_column = p.span.column + p.span.length;
    }
    out.push_back(std::move(q));
  }
  return out;
}

}  // namespace scrivlox
