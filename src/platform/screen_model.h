// The drawing model behind both toolkit ends: an 80 x 25 grid of code page 437 cells with
// colours, the windows stacked on it, their buttons and edit fields, the menu bar and its
// pull-down menus, alerts, dialogs and the pick list. Everything the toolkit decides lives
// here; an end only supplies keys (read_key) and shows the composed screen.
//
// The screen is composed of layers: the base grid (what screen_print, clear_screen and
// menu_show draw), then every open window in the order it was opened, then an open pull-down
// menu. Each window keeps its own cells, frame included, so closing any window, in any order,
// shows exactly what lies beneath it.
//
// The work is spread by idea: the screen and its windows in screen_model.cpp, a layer's cells
// and printing in screen_layer.cpp, the controls and the dialog loop in dialog_controls.cpp,
// alerts and the pick list in alerts.cpp, the menu bar in menu_bar.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog_controls.h"
#include "platform/menu_bar.h"
#include "platform/screen_keys.h"
#include "platform/screen_layer.h"
#include "platform/window_kit.h"

namespace scrivlox {

constexpr int kMaxButtons = 50;
constexpr int kMaxEditFields = 20;

class ScreenModel : public WindowKit {
 public:
  ScreenModel();
  // The menu bar reports its changes to this model: no copies.
  ScreenModel(const ScreenModel&) = delete;
  ScreenModel& operator=(const ScreenModel&) = delete;

  bool headless() const override { return false; }

  void screen_init() override;
  void set_colors(Color fg, Color bg) override;
  void clear_screen() override;
  void screen_print(int row, int col, const std::string& text) override;
  void toolkit_init() override;
  void mouse_show() override { mouse_on_ = true; }
  void mouse_hide() override { mouse_on_ = false; }

  void open_window(int handle, const WindowDescription& window) override;
  void close_window(int handle) override;
  int next_window_handle() override;
  void window_locate(int row, int col) override;
  void window_print(PrintMode mode, const std::string& text) override;

  int show_alert(PrintMode mode, const std::string& text, const Box& box, const std::string& b1,
                 const std::string& b2, const std::string& b3) override;

  void menu_init() override;
  void menu_set_item(int menu, int item, MenuState state, const std::string& text,
                     int key) override;
  void menu_layout() override;
  void menu_show() override;
  std::string menu_inkey() override;
  int menu_check(int query) override;

  void open_button(int id, ButtonState state, const std::string& label, int top, int left,
                   int bottom, int right, ButtonKind kind) override;
  void close_button(int id) override;
  void set_button_state(int id, ButtonState state) override;
  void toggle_button(int id) override;
  void open_edit_field(int id, const std::string& text, int row, int col, Colors colors,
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
  bool menu_open() const { return menu_.is_open(); }

 protected:
  // The next key. wait: true in a modal loop (an alert, a dialog, an open menu), where the
  // end may block; false from menu_inkey, where it waits at most 100 ms.
  virtual Key read_key(bool wait) = 0;
  // Something visible changed; an end may show it now or before its next read.
  virtual void screen_changed() {}
  // menu_layout found the bar too long: the program cannot go on.
  virtual void end_program(const std::string& message) = 0;

 private:
  // A window: its layer, frame included, and the controls that belong to it.
  struct Window : Layer {
    int handle = 0;
    std::vector<Button> buttons;
    std::vector<Field> fields;
    int focus_button = 0, focus_field = 0;
  };

  Window* current();
  Button* button(Window& w, int id);
  Field* field(Window& w, int id);
  // Draws every button of a window, the focused one as focused.
  void draw_controls(Window& w);
  void changed();

  Cell base_[kScreenRows][kScreenCols];
  Cell shown_[kScreenRows][kScreenCols];
  bool dirty_ = true;
  int fg_ = 15, bg_ = 1;
  bool mouse_on_ = false;

  std::vector<Window> windows_;  // in the order opened; the last is current
  MenuBar menu_;                 // above every window while a menu is open

  int event_kind_ = 0, event_button_ = 0, event_field_ = 0;
  int current_button_ = 0, current_field_ = 0;
};

}  // namespace scrivlox
