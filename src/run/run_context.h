// The context of one processing run as the analysis and the cross-reference code see it: the
// settings, the state of the run, the observer it reports progress and problems to, and the
// writers its documentation goes through. The front end embeds one and sets the observer.
#pragma once

#include <cstdint>
#include <string>

#include "run/doc_writer.h"
#include "run/options.h"
#include "run/run_observer.h"

namespace scrivlox {

struct RunContext {
  RunContext() = default;
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  Options opt;
  RunState run;
  // Every writer of the documentation; empty while no run writes one.
  DocFanOut doc;

  RunObserver& observer() { return observer_ ? *observer_ : silent_; }
  void set_observer(RunObserver* observer) { observer_ = observer; }

  void report_problem(const std::string& file, int32_t line, const std::string& message,
                      ProblemKind kind) {
    observer().problem(Problem{file, line, message, kind});
  }

  // INCLUDE files are followed with -i even without a documentation output (the check mode
  // of the conventional command line); otherwise they are followed only into a document.
  bool includes_without_output = false;

 private:
  RunObserver silent_;
  RunObserver* observer_ = nullptr;
};

}  // namespace scrivlox
