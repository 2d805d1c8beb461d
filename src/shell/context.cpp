/*
 * Passes the events of a run on to the screen and to the hooks of the context. An alert goes to
 * on_alert, then to the current observer, and last to the kit, whose answer is returned. Progress
 * calls draw only when there is a kit with a screen; the start calls push a window handle on
 * windows_ and the end calls close the last one, so starts and ends must come in pairs.
 */
#include "shell/context.h"

#include "platform/headless_kit.h"
#include "ui/help_viewer.h"

namespace scrivlox {

namespace {

// The progress windows: the line loop's and a report's, black on grey in a single frame.
constexpr Box kLineWindow{.top = 8, .left = 20, .bottom = 15, .right = 60};
constexpr Box kReportWindow{.top = 15, .left = 10, .bottom = 20, .right = 70};

WindowDescription progress_window(const Box& interior) {
  return {.interior = interior,
          .text = {Color::kBlack, Color::kGrey},
          .fill = {Color::kBlack, Color::kGrey},
          .highlight = Color::kWhite,
          .border = Border::kSingle};
}

}  // namespace

Context::Context() : help(std::make_unique<HelpTopics>()) { set_observer(this); }

// Defined here because the header only declares HelpTopics, and unique_ptr needs the complete type
// to delete it.
Context::~Context() = default;

int Context::alert(PrintMode mode, const std::string& text, const Box& box, const std::string& b1,
                   const std::string& b2, const std::string& b3) {
  return alert(Problem{"", 0, text, ProblemKind::kAlert}, mode, box, b1, b2, b3);
}

int Context::alert(const Problem& p, PrintMode mode, const Box& box, const std::string& b1,
                   const std::string& b2, const std::string& b3) {
  // Both reports come before the test for a kit, so hooks hear of an alert even when nothing can
  // show it and the answer is 0.
  if (on_alert) on_alert(p.message);
  observer().problem(p);
  if (!kit) return 0;
  // Without a screen the problem hook's line already stands on standard error; the kit
  // would only print the alert a second time.
  if ((on_problem || observer_prints_alerts) && kit->headless()) return esc_answer(b1, b2, b3);
  return kit->show_alert(mode, p.message, box, b1, b2, b3);
}

void Context::problem(const Problem& problem) {
  if (on_problem) on_problem(problem);
}

void Context::lines_started() {
  if (!draws()) return;
  windows_.push_back(kit->next_window_handle());
  kit->open_window(windows_.back(), progress_window(kLineWindow));
}

void Context::line_reached(int32_t source_line) {
  // draws() has to be tested first, since kit may be null.
  if (!draws() || !kit->progress_due()) return;
  kit->window_locate(2, 4);
  kit->window_print(PrintMode::kCentre, "Processing line number: " + std::to_string(source_line));
}

void Context::lines_ended() {
  // An end without an open window is ignored; back() on an empty vector would be undefined.
  if (!draws() || windows_.empty()) return;
  kit->close_window(windows_.back());
  windows_.pop_back();
}

void Context::report_started(ReportKind kind, const std::string& subroutine) {
  if (!draws()) return;
  const bool local = is_local(kind);
  windows_.push_back(kit->next_window_handle());
  kit->open_window(windows_.back(), progress_window(kReportWindow));
  kit->window_locate(1, 5);
  kit->window_print(PrintMode::kCentre, local ? "Printing Variable Cross Reference"
                                              : "Printing Global Variable Cross Reference");
  if (local) {
    kit->window_locate(2, 5);
    kit->window_print(PrintMode::kCentre, "for Subroutine: " + subroutine);
  }
}

void Context::name_reported(std::string_view name) {
  if (!draws() || !kit->progress_due()) return;
  kit->window_locate(4, 5);
  kit->window_print(PrintMode::kCentre, std::string(name));
}

// Both kinds of window share one stack, so closing the innermost serves here too; a change to
// lines_ended also changes how reports end.
void Context::report_ended() { lines_ended(); }

}  // namespace scrivlox
