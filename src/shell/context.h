// The context of the program: the run's context (settings, run state, the work store and the
// keyword list), what start-up found out about its environment, the toolkit it draws with and
// the help topics. It watches its runs: progress and report windows on the screen, problems
// to the check mode. main creates one; tests make their own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysis_context.h"
#include "platform/window_kit.h"

namespace scrivlox {

struct HelpTopics;
struct ProgramRun;

struct Context : AnalysisContext, RunObserver {
  Context();
  ~Context();

  std::string command_tail;
  std::string program_dir;
  std::string start_dir;
  // The user's configuration folder when the program runs installed (made when a
  // configuration is first saved there); "" when the configuration is kept beside the program.
  std::string user_config_dir;
  WindowKit* kit = nullptr;
  bool doc_to_stdout = false;  // the conventional form's "-o -": doc_out is standard output
  // A batch run of the conventional form: every output is the file of exactly the name given,
  // never a case variant found in its place (inputs are still found as the code names them);
  // a file or site is built under a temporary name and takes its own when it is whole; a
  // binary source is reported and skipped without a question.
  bool conventional_batch = false;
  std::string html_dir;  // the conventional form's --html: a site written there as well
  // The conventional form's -j: the threads that read the sources of the check and the site; 0
  // for one a processor.
  int jobs = 0;
  std::string html_encoding = "cp437";  // how the site decodes source bytes
  bool html_pictures = true;            // the site draws the pictures of the calls
  std::string html_extensions = "prg";  // of the sources a directory stands for, for the site
  // Where the run keeps its work file, ending in "/": "" for the current directory (the DOS
  // form, the menu), a directory made for the run in the conventional form's batch runs.
  std::string work_dir;
  // The conventional form's FILEs, trees walked: when not empty, the run's sources in order,
  // read as the entries of a MAK list are, in place of input_name.
  std::vector<std::string> source_list;
  // What the list is called where a MAK run names its list (\N on the closing report pages):
  // the FILEs as given.
  std::string source_list_name;
  // The observer prints every alert itself (the conventional form's batch runs); without a
  // screen the kit would only print it a second time.
  bool observer_prints_alerts = false;

  std::unique_ptr<HelpTopics> help;
  // When set, the run names its sources there and reads the whole program at its end.
  ProgramRun* program = nullptr;

  // Called for every problem when set (check mode); nothing else depends on it.
  std::function<void(const Problem&)> on_problem;
  // Called for every alert when set (a run writing HTML pages lists them in its index).
  std::function<void(const std::string&)> on_alert;

  // Shows an alert through the kit and reports it as a problem of the run.
  int alert(PrintMode mode, const std::string& text, const Box& box, const std::string& b1 = "",
            const std::string& b2 = "", const std::string& b3 = "");
  // The same for an alert about a file, reported as the problem given (its text is shown).
  int alert(const Problem& problem, PrintMode mode, const Box& box, const std::string& b1 = "",
            const std::string& b2 = "", const std::string& b3 = "");

  // The run's progress in windows: the line number while the line loop reads, the report and
  // the name while a cross-reference report is written.
  void lines_started() override;
  void line_reached(int32_t source_line) override;
  void lines_ended() override;
  void report_started(ReportKind kind, const std::string& subroutine) override;
  void name_reported(std::string_view name) override;
  bool follows_names() const override { return draws(); }
  bool follows_lines() const override { return draws(); }
  void report_ended() override;
  void problem(const Problem& problem) override;

 private:
  bool draws() const { return kit && !kit->headless(); }
  std::vector<int> windows_;  // the progress windows open, innermost last
};

}  // namespace scrivlox
