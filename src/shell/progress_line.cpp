#include "shell/progress_line.h"

#include <chrono>

namespace scrivlox {

namespace {

constexpr double kQuietSeconds = 1.0;    // a run shorter than this shows nothing
constexpr double kRedrawSeconds = 0.1;   // at most ten redraws a second
constexpr int kLinesPerClockLook = 256;  // the clock is read once per so many lines
constexpr const char* kEraseLine = "\r\x1b[K";

double steady_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ProgressLine::ProgressLine(Sink sink, int width, Clock clock)
    : sink_(std::move(sink)), width_(width), clock_(clock ? std::move(clock) : steady_seconds) {
  start_ = clock_();
}

void ProgressLine::file_started(const std::string& name) {
  file_ = name;
  ++files_started_;
  maybe_draw();
}

void ProgressLine::line_read() {
  ++lines_;
  if (lines_ % kLinesPerClockLook == 0) maybe_draw();
}

std::string ProgressLine::text() const {
  int done = files_started_ > 0 ? files_started_ - 1 : 0;
  // A MAK list's length is not known ahead: the files done alone.
  std::string files = total_files_ > 0
                          ? std::to_string(done) + " of " + std::to_string(total_files_)
                          : std::to_string(done);
  std::string counts = "  " + files + " files  " + std::to_string(lines_) + " lines";
  // The counts always show; the file name gives way on a narrow terminal, keeping its end.
  int room = width_ - 1 - static_cast<int>(counts.size());
  std::string name = file_;
  if (room < 4) return counts.substr(0, width_ > 1 ? width_ - 1 : 0);
  if (static_cast<int>(name.size()) > room) name = "..." + name.substr(name.size() - (room - 3));
  return name + counts;
}

void ProgressLine::maybe_draw() {
  if (finished_) return;
  double now = clock_();
  if (now - start_ < kQuietSeconds) return;
  if (last_draw_ >= 0 && now - last_draw_ < kRedrawSeconds) return;
  last_draw_ = now;
  drawn_ = true;
  sink_(kEraseLine + text());
}

void ProgressLine::interrupt() {
  if (!drawn_ || finished_) return;
  sink_(kEraseLine);
  drawn_ = false;
}

void ProgressLine::finish() {
  if (finished_) return;
  finished_ = true;
  if (drawn_) sink_(kEraseLine);
}

}  // namespace scrivlox
