/*
 * Reads and models every source under a job's folders on several threads. run_index_job walks the
 * folders, then lets the workers draw files from a shared counter until none are left or the flag
 * is set. Indexer runs that on a background thread, sharing the flag with it, and hands the result
 * to the job's callback.
 */
#include "lsp/indexer.h"

#include <algorithm>

#include "platform/dos.h"
#include "platform/source_tree.h"

namespace scrivlox::lsp {

namespace {

// Progress is reported about this many times over a job.
constexpr std::size_t kProgressSteps = 20;

}  // namespace

IndexResult run_index_job(const IndexJob& job, const std::atomic<bool>& cancelled) {
  IndexResult result;
  std::vector<std::string> paths;
  for (const std::string& folder : job.folders) {
    TreeWalk walk = walk_tree(folder, job.extensions);
    for (const TreeWalk::Unreadable& u : walk.unreadable)
      result.problems.push_back(u.path + ": " + u.error);
    paths.insert(paths.end(), walk.files.begin(), walk.files.end());
  }
  // Overlapping folders list a file twice; sorting first lets unique drop the copy.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  if (job.progress) job.progress(0, paths.size());

  // Sized before the workers start, so each writes its own element without a lock.
  result.sources.resize(paths.size());
  std::atomic<std::size_t> next{0}, done{0};
  const std::size_t step = std::max<std::size_t>(1, paths.size() / kProgressSteps);
  auto work = [&] {
    std::string bytes;
    for (;;) {
      if (cancelled) return;
      std::size_t i = next++;
      if (i >= paths.size()) return;
      IndexedSource& s = result.sources[i];
      s.path = paths[i];
      if (read_whole_file(s.path, bytes))
        s.model = read_file_model(s.path, bytes, job.settings);
      else
        s.error = "cannot be read";
      std::size_t n = ++done;
      if (job.progress && n % step == 0 && n < paths.size()) job.progress(n, paths.size());
    }
  };
  // hardware_concurrency may return 0, which the clamp raises to 1.
  unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxIndexThreads);
  threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(1, paths.size())));
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  result.cancelled = cancelled;
  return result;
}

Indexer::~Indexer() { cancel(); }

// Must not be called from the job's callbacks: they run on threads this join waits for.
void Indexer::cancel() {
  if (cancelled_) *cancelled_ = true;
  if (thread_.joinable()) thread_.join();
  cancelled_.reset();
}

void Indexer::start(IndexJob job) {
  cancel();
  cancelled_ = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([job = std::move(job), cancelled = cancelled_] {
    IndexResult result = run_index_job(job, *cancelled);
    if (job.finished) job.finished(std::move(result));
  });
}

}  // namespace scrivlox::lsp
