// The drawing model behind both toolkit ends: an 80 x 25 grid of code page 437 cells with
// colours, the windows stacked on it, their buttons and edit fields, the menu bar and its
// pull-down menus, alerts, dialogs and the pick list. Everything the toolkit decides lives
// here; an end only supplies keys (read_key) and shows the composed screen.
//
// The screen is composed of layers: the base grid (what screen_print, clear_screen and
// menu_show draw), then every open window in the order it was opened, then an open pull-down
// menu. Each window keeps its own cells, frame included, so closing any window, in any order,
// shows exactly what lies beneath it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_kit.h"

namespace scrivlox {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kMaxWindows = 10;
constexpr int kMaxMenus = 10;
constexpr int kMaxMenuItems = 20;
constexpr int kMaxButtons = 50;
constexpr int kMaxEditFields = 20;
constexpr int kListRows = 12;

// One cell: a code page 437 byte (0 shows as a blank) and the 16-colour text-mode colours.
struct Cell {
  unsigned char ch = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

enum class KeyCode : uint8_t {
  kNone,  // nothing arrived in time
  kChar,  // a printable byte in ch
  kEnter,
  kEsc,
  kTab,
  kBackTab,
  kBackspace,
  kDel,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kF10,
  kAlt,     // Alt with the letter in ch
  kClick,   // left button pressed at screen row, col
  kResize,  // the terminal changed size: redraw
  kSpace,   // for scripts: the memory kit turns it into kChar ' '
};

struct Key {
  KeyCode code = KeyCode::kNone;
  unsigned char ch = 0;
  int row = 0;
  int col = 0;

  static Key of(KeyCode code) { return Key{code, 0, 0, 0}; }
  static Key chr(char c) { return Key{KeyCode::kChar, static_cast<unsigned char>(c), 0, 0}; }
  static Key alt(char c) { return Key{KeyCode::kAlt, static_cast<unsigned char>(c), 0, 0}; }
  static Key click(int row, int col) { return Key{KeyCode::kClick, 0, row, col}; }
};

class ScreenModel : public WindowKit {
 public:
  ScreenModel();

  bool headless() const override { return false; }

  void screen_init() override;
  void set_colors(int fg, int bg) override;
  void clear_screen() override;
  void screen_print(int row, int col, const std::string& text) override;
  void toolkit_init() override;
  void mouse_show() override { mouse_on_ = true; }
  void mouse_hide() override { mouse_on_ = false; }

  void open_window(int handle, int top, int left, int bottom, int right, int text_fg, int text_bg,
                   int fg, int bg, int highlight, int movable, int closable, int sizable, int modal,
                   int border, const std::string& title) override;
  void close_window(int handle) override;
  int next_window_handle() override;
  void window_locate(int row, int col) override;
  void window_print(int mode, const std::string& text) override;

  int show_alert(int mode, const std::string& text, int top, int left, int bottom, int right,
                 const std::string& b1, const std::string& b2, const std::string& b3) override;

  void menu_init() override;
  void menu_set_item(int menu, int item, int state, const std::string& text, int key) override;
  void menu_layout() override;
  void menu_show() override;
  std::string menu_inkey() override;
  int menu_check(int query) override;

  void open_button(int id, int state, const std::string& label, int top, int left, int bottom,
                   int right, int type) override;
  void close_button(int id) override;
  void set_button_state(int id, int state) override;
  void toggle_button(int id) override;
  void open_edit_field(int id, const std::string& text, int row, int col, int fg, int bg,
                       int visible, int maximum) override;
  std::string edit_field_text(int id) override;
  void draw_box(int top, int left, int bottom, int right) override;
  void draw_separator(int row) override;
  void run_dialog(int button, int field) override;
  int last_dialog_event(int query) override;

  int list_box(const std::vector<std::string>& items) override;

  // The composed screen as the user sees it; rows and columns from 1.
  const Cell& visible(int row, int col);
  // Where the text cursor shows (an edit field with the focus), or false when hidden.
  bool cursor(int& row, int& col) const;
  bool mouse_on() const { return mouse_on_; }
  bool window_open(int handle) const;
  // The screen rows and columns a window's interior spans; false when it is not open.
  bool window_rect(int handle, int& top, int& left, int& bottom, int& right) const;
  // The handle of the current (last opened) window, 0 when none is open.
  int current_window() const;
  // Whether a pull-down menu is open at the moment.
  bool menu_open() const { return open_menu_ != 0; }

 protected:
  // The next key. wait: true in a modal loop (an alert, a dialog, an open menu), where the
  // end may block; false from menu_inkey, where it waits at most 100 ms.
  virtual Key read_key(bool wait) = 0;
  // Something visible changed; an end may show it now or before its next read.
  virtual void screen_changed() {}
  // menu_layout found the bar too long: the program cannot go on.
  virtual void end_program(const std::string& message) = 0;

 private:
  struct Button {
    int id, state, type;
    std::string label;
    int top, left, bottom, right;  // window-interior positions
  };
  struct Field {
    int id;
    std::string text;
    int row, col, fg, bg, visible, maximum;
    int pos = 0;     // cursor position in text
    int offset = 0;  // first character shown
  };
  struct Window {
    int handle = 0;
    int top = 0, left = 0, bottom = 0, right = 0;  // interior, screen positions
    int text_fg = 15, text_bg = 1, fg = 15, bg = 1, highlight = 14, border = 0;
    int row = 1, col = 1;     // cursor, interior positions
    int otop = 0, oleft = 0;  // top-left of the cells below (frame included)
    int orows = 0, ocols = 0;
    std::vector<Cell> cells;
    std::vector<Button> buttons;
    std::vector<Field> fields;
    int focus_button = 0, focus_field = 0;

    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
  };
  struct MenuItem {
    int state = -1;
    std::string text;
    int key = 0;
  };
  struct Menu {
    MenuItem items[kMaxMenuItems + 1];
    int bar_col = 0;  // column of the title's first letter, 0 when not placed
  };

  Window* current();
  Window* find(int handle);
  // Puts a cell of the current window at an interior position (row 0 and height + 1 are the
  // frame lines, column 0 and width + 1 the frame sides).
  void put(Window& w, int row, int col, unsigned char ch, int fg, int bg);
  void frame(Window& w);
  void scroll_up(Window& w);
  void print_piece(Window& w, const std::string& text, int fg, int bg);
  void print_into(Window& w, int mode, const std::string& text);
  void draw_button(Window& w, const Button& b);
  void draw_field(Window& w, Field& f);
  Button* button(Window& w, int id);
  Field* field(Window& w, int id);
  // The control under a screen position in the current window.
  const Button* button_at(Window& w, int row, int col);
  Field* field_at(Window& w, int row, int col);
  void edit(Field& f, const Key& k);
  void changed();

  int menu_at(int col) const;
  int first_menu() const;
  int step_menu(int menu, int delta) const;
  int step_entry(int menu, int entry, int delta) const;
  int access_entry(int menu, unsigned char letter) const;
  int access_menu(unsigned char letter) const;
  // The cells of a layer covering top..bottom, left..right (plus the frame when bordered).
  static Window layer(int top, int left, int bottom, int right, int fg, int bg, int border);
  std::vector<int> shown_entries(int menu) const;
  void draw_title(Cell* row, int menu, bool selected);
  void draw_pull_down();
  // Runs an open pull-down menu until a choice (true) or until it is closed.
  bool run_menu(int menu);

  Cell base_[kScreenRows][kScreenCols];
  Cell shown_[kScreenRows][kScreenCols];
  bool dirty_ = true;
  int fg_ = 15, bg_ = 1;
  bool mouse_on_ = false;

  std::vector<Window> windows_;  // in the order opened; the last is current

  Menu menus_[kMaxMenus + 1];
  int open_menu_ = 0, open_entry_ = 0;
  std::vector<Window> menu_layers_;  // the open menu's title and pull-down, above every window
  int pending_menu_ = 0, pending_entry_ = 0, last_entry_ = 0;

  int event_kind_ = 0, event_button_ = 0, event_field_ = 0;
  int current_button_ = 0, current_field_ = 0;
};

// Code page 437 characters the toolkit draws with.
namespace cp437 {
constexpr unsigned char kDoubleTopLeft = 201, kDoubleTopRight = 187, kDoubleBottomLeft = 200,
                        kDoubleBottomRight = 188, kDoubleVertical = 186, kDoubleHorizontal = 205;
constexpr unsigned char kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217,
                        kVertical = 179, kHorizontal = 196;
constexpr unsigned char kTeeRight = 195, kTeeLeft = 180;              // single frame, single line
constexpr unsigned char kDoubleTeeRight = 199, kDoubleTeeLeft = 182;  // double frame, single line
constexpr unsigned char kCheckMark = 251, kBullet = 7, kPointRight = 16, kPointLeft = 17,
                        kArrowUp = 24, kArrowDown = 25;
}  // namespace cp437

}  // namespace scrivlox
