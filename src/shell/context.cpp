#include "shell/context.h"

#include "platform/headless_kit.h"
#include "ui/help_viewer.h"

namespace scrivlox {

Context::Context() : help(std::make_unique<HelpTopics>()) { set_observer(this); }

Context::~Context() = default;

int Context::alert(int mode, const std::string& text, int top, int left, int bottom, int right,
                   const std::string& b1, const std::string& b2, const std::string& b3) {
  report_problem("", 0, text);
  if (!kit) return 0;
  // Without a screen the problem hook's line already stands on standard error; the kit
  // would only print the alert a second time.
  if (on_problem && kit->headless()) return esc_answer(b1, b2, b3);
  return kit->show_alert(mode, text, top, left, bottom, right, b1, b2, b3);
}

void Context::problem(const Problem& problem) {
  if (on_problem) on_problem(problem);
}

void Context::lines_started() {
  if (!draws()) return;
  windows_.push_back(kit->next_window_handle());
  kit->open_window(windows_.back(), 8, 20, 15, 60, 0, 7, 0, 7, 15, 0, 0, 0, -1, 1, "");
}

void Context::line_reached(int32_t source_line) {
  if (!draws() || !kit->progress_due()) return;
  kit->window_locate(2, 4);
  kit->window_print(4, "Processing line number: " + std::to_string(source_line));
}

void Context::lines_ended() {
  if (!draws() || windows_.empty()) return;
  kit->close_window(windows_.back());
  windows_.pop_back();
}

void Context::report_started(ReportKind kind, const std::string& subroutine) {
  if (!draws()) return;
  const bool local = is_local(kind);
  windows_.push_back(kit->next_window_handle());
  kit->open_window(windows_.back(), 15, 10, 20, 70, 0, 7, 0, 7, 15, 0, 0, 0, -1, 1, "");
  kit->window_locate(1, 5);
  kit->window_print(
      4, local ? "Printing Variable Cross Reference" : "Printing Global Variable Cross Reference");
  if (local) {
    kit->window_locate(2, 5);
    kit->window_print(4, "for Subroutine: " + subroutine);
  }
}

void Context::name_reported(std::string_view name) {
  if (!draws() || !kit->progress_due()) return;
  kit->window_locate(4, 5);
  kit->window_print(4, std::string(name));
}

void Context::report_ended() { lines_ended(); }

}  // namespace scrivlox
