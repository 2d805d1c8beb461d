// The toolkit on an in-memory screen, for tests: keys and mouse clicks come from a script the
// test writes beforehand, and the test reads back any cell, row or window of the composed
// screen. Nothing depends on time or a terminal, so every run is the same.
//
// When a modal loop (alert, dialog, open menu, pick list) asks for a key and the script is
// empty, the kit answers Esc, so a test that forgot a key ends instead of hanging; it counts
// those answers in starved_reads(), and after many of them in a row it throws, because some
// loop is not leaving on Esc.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen_model.h"

namespace scrivlox {

class MemoryKit : public ScreenModel {
 public:
  // Script: appended in order and consumed one key per read.
  void press(KeyCode code, int times = 1);
  void press(const Key& key);
  void type(const std::string& text);  // one kChar per byte
  void alt(char letter) { press(Key::alt(letter)); }
  void click(int row, int col) { press(Key::click(row, col)); }
  // At this point of the script, before the next key is read, call probe with the kit: lets a
  // test look at a dialog or alert while it is open.
  void at_this_point(std::function<void(MemoryKit&)> probe);
  // At this point of the script, keep a copy of the whole screen in snapshots().
  void snapshot();
  std::size_t keys_left() const { return script_.size(); }
  int starved_reads() const { return starved_; }
  const std::vector<std::string>& snapshots() const { return snapshots_; }

  // Reading the composed screen; rows and columns from 1.
  unsigned char char_at(int row, int col) { return visible(row, col).ch; }
  int fg_at(int row, int col) { return visible(row, col).fg; }
  int bg_at(int row, int col) { return visible(row, col).bg; }
  // count cells of a row from col, code 0 read as a blank; raw code page 437 bytes.
  std::string text(int row, int col, int count);
  std::string row_text(int row) { return text(row, 1, kScreenCols); }
  std::string screen_text();  // every row, each ended by "\n"
  // One interior row of an open window, as wide as the interior ("" when not open).
  std::string window_row(int handle, int row);
  // Whether text occurs anywhere on the screen.
  bool shows(const std::string& text);

  // What progress_due answers; true unless a test says otherwise.
  void set_progress_due(bool due) { progress_due_ = due; }
  bool progress_due() override { return progress_due_; }

  // The message of end_program (the menu bar too long), "" while the program may go on.
  const std::string& end_message() const { return end_message_; }

 protected:
  Key read_key(bool wait) override;
  void end_program(const std::string& message) override { end_message_ = message; }

 private:
  struct Step {
    Key key;
    std::function<void(MemoryKit&)> probe;  // set for a probe step
  };
  std::deque<Step> script_;
  std::vector<std::string> snapshots_;
  int starved_ = 0;
  int starved_in_a_row_ = 0;
  bool progress_due_ = true;
  std::string end_message_;
};

}  // namespace scrivlox
