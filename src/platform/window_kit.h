// The window, menu and dialog toolkit the program draws with. Rows and columns count from 1 on
// an 80 x 25 screen, row 1 holding the menu bar; at most 10 windows (handles 1..10) exist at a
// time and the one opened last is current. Two ends implement it: the terminal (ncurses) and an
// in-memory screen for tests; a headless kit stands in when there is no terminal.
#pragma once

#include <string>
#include <vector>

namespace scrivlox {

// Button types of open_button.
constexpr int kCommandButton = 1;
constexpr int kCheckBox = 2;
constexpr int kOptionButton = 3;

// Kinds reported by last_dialog_event(0).
constexpr int kEventButton = 1;
constexpr int kEventField = 2;
constexpr int kEventEnter = 6;
constexpr int kEventTab = 7;
constexpr int kEventBackTab = 8;
constexpr int kEventEsc = 9;
constexpr int kEventSpace = 14;

class WindowKit {
 public:
  virtual ~WindowKit() = default;

  // True when nothing is drawn (no terminal): alerts go to standard error.
  virtual bool headless() const = 0;

  // Screen.
  virtual void screen_init() = 0;  // text colours bright white (15) on blue (1)
  virtual void set_colors(int fg, int bg) = 0;
  virtual void clear_screen() = 0;
  // Writes text directly on the screen in the current colours, cut at column 80.
  virtual void screen_print(int row, int col, const std::string& text) = 0;
  virtual void toolkit_init() = 0;
  virtual void mouse_show() = 0;
  virtual void mouse_hide() = 0;

  // Windows.
  virtual void open_window(int handle, int top, int left, int bottom, int right, int text_fg,
                           int text_bg, int fg, int bg, int highlight, int movable, int closable,
                           int sizable, int modal, int border, const std::string& title) = 0;
  virtual void close_window(int handle) = 0;  // 0 closes every window
  virtual int next_window_handle() = 0;       // lowest free handle, 0 if none
  virtual void window_locate(int row, int col) = 0;
  virtual void window_print(int mode, const std::string& text) = 0;
  // Whether a progress display should be refreshed now; lets a long run update its window a
  // few times a second instead of at every line.
  virtual bool progress_due() = 0;

  // Alerts: buttons numbered from 1, 0 for Esc without a "Cancel" button or a box that does
  // not fit.
  virtual int show_alert(int mode, const std::string& text, int top, int left, int bottom,
                         int right, const std::string& b1, const std::string& b2,
                         const std::string& b3) = 0;

  // Menus.
  virtual void menu_init() = 0;
  virtual void menu_set_item(int menu, int item, int state, const std::string& text, int key) = 0;
  virtual void menu_layout() = 0;
  virtual void menu_show() = 0;
  virtual std::string menu_inkey() = 0;  // waits at most 100 ms
  virtual int menu_check(int query) = 0;

  // Dialog controls, belonging to the current window.
  virtual void open_button(int id, int state, const std::string& label, int top, int left,
                           int bottom, int right, int type) = 0;
  virtual void close_button(int id) = 0;  // 0: every button of the window
  virtual void set_button_state(int id, int state) = 0;
  virtual void toggle_button(int id) = 0;
  virtual void open_edit_field(int id, const std::string& text, int row, int col, int fg, int bg,
                               int visible, int maximum) = 0;
  virtual std::string edit_field_text(int id) = 0;
  virtual void draw_box(int top, int left, int bottom, int right) = 0;
  virtual void draw_separator(int row) = 0;
  virtual void run_dialog(int button, int field) = 0;
  virtual int last_dialog_event(int query) = 0;

  // Pick list: returns the chosen item (1-based), 0 on Cancel or Esc; closes every window.
  virtual int list_box(const std::vector<std::string>& items) = 0;
};

}  // namespace scrivlox
