// The check mode read from the models: every source of the run read into its model, on as
// many threads as asked, and the models handed on one by one in the run's order, so that the
// report is the same bytes whatever the number of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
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

// The problems of a model as the check reports them: in the order the reading met them, each at
// its file, physical line and columns, its message naming the file's own lines. A binary file's
// problem is the run's alert, and left out here.
std::vector<Problem> check_problems(const FileModel& model, const ReportPaths& paths = {});

// The number of processors, at least one.
int processor_count();

}  // namespace scrivlox
