// The reading of many files at once: the sources under the workspace folders, each read and
// modelled on its own (a model depends on its file alone), on as many threads as the machine
// has processors, at most kMaxIndexThreads. A file that cannot be read gets an empty model and
// its reason; it never stops the others. The work runs on a thread of its own and reports
// through functions called on the worker threads; cancel() stops it between files.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/model_reader.h"
#include "model/file_model.h"
#include "xref/keywords.h"

namespace scrivlox::lsp {

constexpr unsigned kMaxIndexThreads = 8;

struct IndexedSource {
  std::string path;
  FileModel model;
  std::string error;
};

struct IndexResult {
  std::vector<IndexedSource> sources;
  std::vector<std::string> problems;  // folders that could not be read
  bool cancelled = false;
};

struct IndexJob {
  std::vector<std::string> folders;  // paths
  std::vector<std::string> extensions;
  ModelSettings settings;
  std::shared_ptr<const KeywordTable> keywords;  // kept alive for settings.keywords
  // Called from the workers: after the walk (0 of total), then now and then with the count.
  std::function<void(std::size_t done, std::size_t total)> progress;
  std::function<void(IndexResult)> finished;
};

class Indexer {
 public:
  Indexer() = default;
  ~Indexer();
  Indexer(const Indexer&) = delete;
  Indexer& operator=(const Indexer&) = delete;

  // Starts the job; one at a time (a running job is cancelled and waited for first).
  void start(IndexJob job);
  void cancel();

 private:
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

// Runs a job on the calling thread (and its workers).
IndexResult run_index_job(const IndexJob& job, const std::atomic<bool>& cancelled);

}  // namespace scrivlox::lsp
