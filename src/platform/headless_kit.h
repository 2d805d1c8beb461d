// The toolkit without a terminal: nothing is drawn, every alert writes its text to standard
// error (each "|"-separated piece as a line) and is answered as Esc would answer it, dialogs
// report Esc and the pick list is cancelled.
#pragma once

#include <cstdio>

#include "platform/window_kit.h"

namespace scrivlox {

class HeadlessKit : public WindowKit {
 public:
  explicit HeadlessKit(std::FILE* err = stderr) : err_(err) {}

  bool headless() const override { return true; }
  void screen_init() override {}
  void set_colors(Color, Color) override {}
  void clear_screen() override {}
  void screen_print(int, int, const std::string&) override {}
  void toolkit_init() override;
  void mouse_show() override {}
  void mouse_hide() override {}
  void open_window(int handle, const WindowDescription&) override;
  void close_window(int handle) override;
  int next_window_handle() override;
  void window_locate(int, int) override {}
  void window_print(PrintMode, const std::string&) override {}
  bool progress_due() override { return false; }
  int show_alert(PrintMode mode, const std::string& text, const Box&, const std::string& b1,
                 const std::string& b2, const std::string& b3) override;
  void menu_init() override {}
  void menu_set_item(int, int, MenuState, const std::string&, int) override {}
  void menu_layout() override {}
  void menu_show() override {}
  std::string menu_inkey() override { return ""; }
  int menu_check(int) override { return 0; }
  void open_button(int, ButtonState, const std::string&, int, int, int, int, ButtonKind) override {}
  void close_button(int) override {}
  void set_button_state(int, ButtonState) override {}
  void toggle_button(int) override {}
  void open_edit_field(int, const std::string&, int, int, Colors, int, int) override {}
  std::string edit_field_text(int) override { return ""; }
  void draw_box(int, int, int, int) override {}
  void draw_separator(int) override {}
  void run_dialog(int, int) override {}
  int last_dialog_event(int query) override { return query == 0 ? kEventEsc : 0; }
  int list_box(const std::vector<std::string>&) override;

 private:
  std::FILE* err_;
  bool open_[kMaxWindows + 1] = {};
};

// The answer Esc gives an alert: the number of the button labelled "Cancel" in any letter
// case, or 0 when there is none. Shared by every kit.
int esc_answer(const std::string& b1, const std::string& b2, const std::string& b3);

}  // namespace scrivlox
