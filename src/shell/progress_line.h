// The progress of a long batch run as one line on a terminal's standard error: the file being
// read, the files done of all, and the lines read so far. Nothing shows in the first second,
// so short runs print nothing; afterwards the line is redrawn at most ten times a second, in
// place, never wider than the terminal, and erased when the run ends, so that what the run
// reports stays on a clean screen. The caller decides whether there is a terminal at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace scrivlox {

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds, steadily increasing
  using Sink = std::function<void(const std::string&)>;

  // width: the terminal's columns. Without a clock, the system's steady clock is used.
  ProgressLine(Sink sink, int width, Clock clock = nullptr);
  ~ProgressLine() { finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void set_total_files(int total) { total_files_ = total; }
  // A file begins; the files before it are done.
  void file_started(const std::string& name);
  // Another line was read.
  void line_read();
  // Erases the line, if it stands, for something else to be written there; it comes back
  // with the next redraw.
  void interrupt();
  // Erases the line if it was drawn; later calls draw nothing.
  void finish();

  // The text as it would be drawn now (for tests).
  std::string text() const;

 private:
  void maybe_draw();

  Sink sink_;
  int width_;
  Clock clock_;
  double start_;
  double last_draw_ = -1;
  bool drawn_ = false;
  bool finished_ = false;
  std::string file_;
  int files_started_ = 0;
  int total_files_ = 0;
  int64_t lines_ = 0;
};

}  // namespace scrivlox
