// The conventional form's batch runs: the sources of its FILEs and trees, the work file in a
// directory of the run's own, what the run shows while it goes (one progress line on a
// terminal) and what it reports (the check formats, the tags files), and the exit status.
//
// Exit status: 0 done (and, with --check, nothing found); 1 --check found problems; 3 the run
// could not do its job: any alert of the run (an input missing or unreadable, an output not
// written, a run stopped early), which wins over 1.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/model_reader.h"
#include "model/file_model.h"
#include "run/run_observer.h"
#include "shell/check_report.h"
#include "shell/context.h"
#include "shell/conventional.h"
#include "shell/program_run.h"
#include "shell/progress_line.h"
#include "xref/tags_file.h"

namespace scrivlox {

constexpr int kStatusDone = 0;
constexpr int kStatusProblems = 1;
constexpr int kStatusFailed = 3;

// Watches a batch run: prints its problems in the chosen format, keeps the progress line,
// collects the routines for the tags files and counts what the exit status needs.
class BatchWatcher : public RunObserver {
 public:
  using Sink = std::function<void(const std::string&)>;

  struct Settings {
    bool check = false;
    CheckFormat format = CheckFormat::kGcc;
    int progress_columns = 0;  // the terminal's width for a progress line; 0 for none
    bool summary = false;      // a summary line after the gcc format
    bool collect_routines = false;
    std::string stdin_name;  // what standard input is shown by, when it is a source
    SarifRun sarif;
    ReportPaths paths;  // how the problems name their files
  };

  // err and out stand for standard error and standard output.
  BatchWatcher(const Settings& settings, Sink err, Sink out);

  void problem(const Problem& p) override;
  void line_reached(int32_t source_line) override;
  bool follows_lines() const override { return progress_ != nullptr; }
  void source_started(const std::string& name, int index, int count) override;

  // Each source is read into its model with these settings: the tags files take its routines
  // and, with `check`, the check reports its problems and leaves out the findings the analysis
  // reports of it.
  void read_models(const ModelSettings& settings, bool check);
  // The whole program's run reads each source as it is begun: where its settings read as
  // these do, its model is the one taken, and the source is not read again.
  void share_program(const ProgramRun* program) { program_ = program; }
  // The sources the run will begin, in order: without a program to share, they are read into
  // their models ahead of the run on `jobs` threads.
  void read_ahead(std::vector<std::string> sources, int jobs);
  // A source read into its model outside the run, reported as source_started reports one.
  void source_read(const std::string& name, int index, int count, const FileModel& model);
  // The progress line goes and the report is completed (the SARIF log, the summary).
  void finish();
  int exit_status() const;
  const std::vector<TagEntry>& routines() const { return routines_; }
  // Every source the run began, a MAK list's entries too.
  const std::vector<std::string>& sources_read() const { return sources_read_; }

 private:
  Settings s_;
  Sink err_, out_;
  std::unique_ptr<ProgressLine> progress_;
  CheckTally tally_;
  std::vector<Problem> sarif_problems_;
  std::vector<TagEntry> routines_;
  std::vector<std::string> sources_read_;
  bool finished_ = false;
  bool from_models_ = false;
  std::string source_;  // the source read last
  ModelSettings model_settings_;
  const ProgramRun* program_ = nullptr;
  std::vector<std::string> ahead_sources_;
  int ahead_jobs_ = 1;
  std::unique_ptr<ModelsAhead> ahead_;
  void report(const Problem& p);
};

// What keeps a conventional run from beginning: an input that is missing or cannot be read, an
// output that cannot be written, or one output named twice. Each names its file and the
// reason. Empty when the run may begin; nothing has been written when it is not.
std::vector<Problem> conventional_refusals(const ConventionalResult& conv);

// The whole batch run of the conventional form, after apply_conventional; returns the exit
// status.
int run_conventional_batch(Context& ctx, const ConventionalResult& conv);

}  // namespace scrivlox
