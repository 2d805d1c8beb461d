// The context of the program: the settings, the state of the current run, what start-up found
// out about its environment, the toolkit it draws with and the tables loaded from data files.
// main creates one; tests make their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/window_kit.h"
#include "shell/options.h"

namespace scrivlox {

class XrefStore;
struct KeywordTable;
struct HelpTopics;

// A problem the run found, for the check mode: the file that holds the line, its physical line
// number (0 when the problem belongs to no line) and the message as the listing shows it.
struct Problem {
  std::string file;
  int32_t line;
  std::string message;
};

struct Context {
  Context();
  ~Context();

  Options opt;
  RunState run;
  std::string command_tail;
  std::string program_dir;
  std::string start_dir;
  WindowKit* kit = nullptr;
  bool doc_to_stdout = false;  // the conventional form's "-o -": doc_out is standard output

  std::unique_ptr<XrefStore> store;
  std::unique_ptr<KeywordTable> keywords;
  std::unique_ptr<HelpTopics> help;

  // Called for every problem when set (check mode); nothing else depends on it.
  std::function<void(const Problem&)> on_problem;
  void report_problem(const std::string& file, int32_t line, const std::string& message) {
    if (on_problem) on_problem(Problem{file, line, message});
  }

  // Shows an alert through the kit and reports it as a problem of the run.
  int alert(int mode, const std::string& text, int top, int left, int bottom, int right,
            const std::string& b1 = "", const std::string& b2 = "", const std::string& b3 = "");
};

}  // namespace scrivlox
