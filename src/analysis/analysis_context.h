// The context the analysis works in: the run's context together with the cross-reference
// tables it feeds and reads (the work store and the keyword list), which the front end opens
// and closes around a run.
#pragma once

#include <memory>

#include "run/run_context.h"

namespace scrivlox {

class XrefStore;
struct KeywordTable;

struct AnalysisContext : RunContext {
  AnalysisContext();
  ~AnalysisContext();

  std::unique_ptr<XrefStore> store;
  std::unique_ptr<KeywordTable> keywords;
  // Every line and statement takes the general path instead of the shortcuts: the reference a
  // test compares the shortcuts with. The documentation is the same either way.
  bool general_paths = false;
};

}  // namespace scrivlox
