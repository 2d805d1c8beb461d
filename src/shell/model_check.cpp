#include "shell/model_check.h"

#include <algorithm>
#include <atomic>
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
  return ProblemKind::kStructure;
}

}  // namespace

int processor_count() { return int(std::max(1u, std::thread::hardware_concurrency())); }

void read_models_in_order(const std::vector<std::string>& sources, const ModelSettings& settings,
                          int jobs, const std::function<void(std::size_t, ReadSource&)>& take) {
  const std::size_t n = sources.size();
  std::vector<std::unique_ptr<ReadSource>> slots(n);
  auto read_one = [&](std::size_t i) {
    auto r = std::make_unique<ReadSource>();
    r->read = load_file_model(sources[i], settings, r->model, r->error);
    return r;
  };
  const std::size_t threads = std::min<std::size_t>(std::size_t(std::max(1, jobs)), n);
  if (threads <= 1) {
    for (std::size_t i = 0; i < n; ++i) {
      std::unique_ptr<ReadSource> r = read_one(i);
      take(i, *r);
    }
    return;
  }
  // The workers take the sources in order; the calling thread hands each on once it is read.
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i; (i = next.fetch_add(1)) < n;) {
        std::unique_ptr<ReadSource> r = read_one(i);
        std::lock_guard<std::mutex> lock(mutex);
        slots[i] = std::move(r);
        ready.notify_all();
      }
    });
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::unique_ptr<ReadSource> r;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return slots[i] != nullptr; });
      r = std::move(slots[i]);
    }
    take(i, *r);
  }
  for (std::thread& t : pool) t.join();
}

std::vector<Problem> check_problems(const FileModel& model, const ReportPaths& paths) {
  std::vector<Problem> out;
  for (const ModelProblem& p : model.problems) {
    if (p.kind == ModelProblemKind::kBinaryFile) continue;
    Problem q{paths.shown(model.files[p.span.file].path, p.span.file > 0), p.span.line, p.message,
              problem_kind(p.kind)};
    if (p.span.line > 0 && p.span.column > 0) {
      q.column = p.span.column;
      q.end_column = p.span.column + p.span.length;
    }
    out.push_back(std::move(q));
  }
  return out;
}

}  // namespace scrivlox
