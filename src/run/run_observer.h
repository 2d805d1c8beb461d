// What a run tells the front end that watches it: which line it has reached, which report it
// is writing and which name, and every problem it finds. The menu shell shows these in its
// progress windows, the check mode prints the problems, and a run without a watcher (a batch
// run without a screen, a test) tells no one: every method does nothing unless overridden.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/problem.h"

namespace scrivlox {

// The four cross-reference reports, in the order a run writes them.
enum class ReportKind { kLocalVariables = 1, kLocalKeywords, kGlobalVariables, kGlobalKeywords };

inline bool is_local(ReportKind kind) {
  return kind == ReportKind::kLocalVariables || kind == ReportKind::kLocalKeywords;
}

class RunObserver {
 public:
  virtual ~RunObserver() = default;

  // The line loop takes up a file (the top-level file or an INCLUDE file, nested) and leaves it.
  virtual void lines_started() {}
  virtual void line_reached(int32_t /*source_line*/) {}
  // Whether line_reached is worth calling: the line loops ask once per file. An observer that
  // shows nothing of the lines says so.
  virtual bool follows_lines() const { return true; }
  virtual void lines_ended() {}

  // A cross-reference report; subroutine is the one a local report is for, "" otherwise.
  virtual void report_started(ReportKind /*kind*/, const std::string& /*subroutine*/) {}
  virtual void name_reported(std::string_view /*name*/) {}
  // Whether name_reported does anything: a report asks once and then calls it for every name
  // only when it does. An observer that overrides name_reported overrides this too.
  virtual bool follows_names() const { return false; }
  virtual void report_ended() {}

  virtual void problem(const Problem& /*problem*/) {}

  // A source file of the run begins (not an INCLUDE file): the index-th of count, from 1; count
  // is 0 when the run does not know it ahead (a MAK list).
  virtual void source_started(const std::string& /*name*/, int /*index*/, int /*count*/) {}
  // A PROCEDURE or FUNCTION statement begins a subroutine: its name, the statement's first
  // word (upper case), the file that holds it and its physical line there.
  virtual void subroutine_started(const std::string& /*name*/, const std::string& /*first_word*/,
                                  const std::string& /*file*/, int32_t /*line*/) {}
};

}  // namespace scrivlox
