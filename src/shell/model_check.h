// The check mode read from the models: every source of the run read into its model, on as
// many threads as asked, and the models handed on one by one in the run's order, so that the
// report is the same bytes whatever the number of threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "analysis/model_reader.h"
#include "run/problem.h"
#include "run/report_paths.h"

namespace scrivlox {

// A source read into its model, or the reason it could not be read.
struct ReadSource {
  FileModel model;
  bool read = false;
  std::string error;
};

// Reads each source into its model on `jobs` threads (at least one) and calls `take` for each
// in the order of `sources`, on the calling thread, as soon as it and every one before it are
// read. A model is dropped once taken; at most four per thread are read ahead of the one taken.
void read_models_in_order(const std::vector<std::string>& sources, const ModelSettings& settings,
                          int jobs, const std::function<void(std::size_t, ReadSource&)>& take);

// The same over sources 0..n-1 read by `read`, with at most `ahead` (at least one) begun past
// the last one handed to `take`.
using SourceReader = std::function<void(std::size_t, ReadSource&)>;
void read_sources_in_order(std::size_t n, int jobs, std::size_t ahead, const SourceReader& read,
                           const std::function<void(std::size_t, ReadSource&)>& take);

// The sources of a run that takes them one at a time, in order (the run that writes a listing
// as it goes), read into their models ahead of it on `jobs` threads, no more than four a thread
// ahead of the one taken, with the settings given.
class ModelsAhead {
 public:
  ModelsAhead(std::vector<std::string> sources, const ModelSettings& settings, int jobs);
  ~ModelsAhead();
  ModelsAhead(const ModelsAhead&) = delete;
  ModelsAhead& operator=(const ModelsAhead&) = delete;

  // The model of `name` as load_file_model gives it: the one read ahead when `name` is among
  // the sources not yet taken (those before it, which the run passed by, are let go), else
  // read now.
  bool load(const std::string& name, FileModel& model, std::string& error);

 private:
  bool take(std::size_t index, ReadSource& out);

  const std::vector<std::string> sources_;
  const ModelSettings settings_;
  std::unordered_map<std::string, std::vector<std::size_t>> places_;  // each name's indexes
  std::size_t next_ = 0;  // the first source not yet taken or passed by
  std::mutex mutex_;
  std::condition_variable handed_, room_;
  std::unique_ptr<ReadSource> slot_;  // the source handed on, not yet taken
  std::size_t slot_index_ = 0;
  bool done_ = false;       // every source has been handed on
  bool abandoned_ = false;  // the run is over: nothing more is read or handed on
  std::thread reader_;
};

// The problems of a model as the check reports them: in the order the reading met them, each at
// its file, physical line and columns, its message naming the file's own lines. A binary file's
// problem is the run's alert, and left out here.
std::vector<Problem> check_problems(const FileModel& model, const ReportPaths& paths = {});

// The number of processors, at least one.
int processor_count();

}  // namespace scrivlox
