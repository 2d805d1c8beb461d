// The window, menu and dialog toolkit the program draws with. Rows and columns count from 1 on
// an 80 x 25 screen, row 1 holding the menu bar; at most 10 windows (handles 1..10) exist at a
// time and the one opened last is current. Two ends implement it: the terminal (ncurses) and an
// in-memory screen for tests; a headless kit stands in when there is no terminal.
#pragma once

#include <string>
#include <vector>

namespace scrivlox {

constexpr int kMaxWindows = 10;

// The 16 text-mode colours.
enum class Color : unsigned char {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhite,  // bright white
};

// A foreground colour on a background colour.
struct Colors {
  Color fg = Color::kWhite;
  Color bg = Color::kBlue;
};

// Screen rows and columns of a rectangle, counted from 1: a window's or an alert's interior.
struct Box {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;
};

enum class Border { kNone, kSingle, kDouble };

// What open_window makes. Every window is modal and stays where and as large as it was opened:
// the menu bar and the windows below it are inert while it is open.
struct WindowDescription {
  Box interior;                      // screen rows and columns; a frame lies one cell outside
  Colors text;                       // what window_print writes
  Colors fill;                       // the frame, the title and the blank interior
  Color highlight = Color::kYellow;  // the marks of a default command button
  Border border = Border::kNone;
  std::string title = {};  // centred in the top frame line; shown only with a border
};

// How window_print places its text from the cursor.
enum class PrintMode {
  kBeside = -1,   // cut at the right edge; the cursor stays behind the text
  kLine = 1,      // cut at the right edge; the cursor goes to column 1 of the next row
  kWrap = 2,      // continued on the next rows at the right edge
  kWordWrap = 3,  // as kWrap, broken after the last blank that fits
  kCentre = 4,    // centred on the cursor row (a text too long starts at the left edge and is
                  // cut), then the next row
};

// Button kinds of open_button.
enum class ButtonKind { kCommand = 1, kCheckBox = 2, kOption = 3 };

// Button states. A command button is normal, the default (its marks in the highlight colour) or
// shown reversed; a check box or an option button is off or on. toggle_button swaps the first
// two of either kind.
enum class ButtonState { kNormal = 1, kDefault = 2, kReversed = 3, kOff = 1, kOn = 2 };

// States of a menu title or entry.
enum class MenuState { kAbsent = -1, kDisabled = 0, kEnabled = 1, kMarked = 2 };

// Queries of last_dialog_event.
constexpr int kEventKind = 0;      // the last event's kind; makes its details current
constexpr int kEventButtonId = 1;  // the id of the clicked button
constexpr int kEventFieldId = 2;   // the id of the clicked edit field

// Kinds reported by last_dialog_event(kEventKind).
constexpr int kEventButton = 1;
constexpr int kEventField = 2;
constexpr int kEventEnter = 6;
constexpr int kEventTab = 7;
constexpr int kEventBackTab = 8;
constexpr int kEventEsc = 9;
constexpr int kEventSpace = 14;

// Queries of menu_check.
constexpr int kTakeChoice = 0;     // the menu of the pending choice (0 if none), taking it
constexpr int kChosenEntry = 1;    // the entry of the choice taken last
constexpr int kChoicePending = 2;  // non-zero while a choice waits

// An edit field given these colours takes the window's text colours.
constexpr Colors kWindowColors{Color::kBlack, Color::kBlack};

class WindowKit {
 public:
  virtual ~WindowKit() = default;

  // True when nothing is drawn (no terminal): alerts go to standard error.
  virtual bool headless() const = 0;

  // Screen.
  virtual void screen_init() = 0;  // text colours bright white on blue
  virtual void set_colors(Color fg, Color bg) = 0;
  virtual void clear_screen() = 0;
  // Writes text directly on the screen in the current colours, cut at column 80.
  virtual void screen_print(int row, int col, const std::string& text) = 0;
  virtual void toolkit_init() = 0;
  virtual void mouse_show() = 0;
  virtual void mouse_hide() = 0;

  // Windows.
  virtual void open_window(int handle, const WindowDescription& window) = 0;
  virtual void close_window(int handle) = 0;  // 0 closes every window
  virtual int next_window_handle() = 0;       // lowest free handle, 0 if none
  virtual void window_locate(int row, int col) = 0;
  virtual void window_print(PrintMode mode, const std::string& text) = 0;
  // Whether a progress display should be refreshed now; lets a long run update its window a
  // few times a second instead of at every line.
  virtual bool progress_due() = 0;

  // Alerts: the interior of the box on the screen; buttons numbered from 1, 0 for Esc without a
  // "Cancel" button or a box that does not fit.
  virtual int show_alert(PrintMode mode, const std::string& text, const Box& box,
                         const std::string& b1, const std::string& b2, const std::string& b3) = 0;

  // Menus.
  virtual void menu_init() = 0;
  virtual void menu_set_item(int menu, int item, MenuState state, const std::string& text,
                             int key) = 0;
  virtual void menu_layout() = 0;
  virtual void menu_show() = 0;
  virtual std::string menu_inkey() = 0;  // waits at most 100 ms
  virtual int menu_check(int query) = 0;

  // Dialog controls, belonging to the current window.
  virtual void open_button(int id, ButtonState state, const std::string& label, int top, int left,
                           int bottom, int right, ButtonKind kind) = 0;
  virtual void close_button(int id) = 0;  // 0: every button of the window
  virtual void set_button_state(int id, ButtonState state) = 0;
  virtual void toggle_button(int id) = 0;
  virtual void open_edit_field(int id, const std::string& text, int row, int col, Colors colors,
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
