// The menu bar on row 1 and its pull-down menus: up to 10 menus of up to 20 entries, the titles
// placed from column 3 with a blank either side, the open menu with its selected entry, and the
// choice that waits for menu_check. While a menu is open its title and pull-down are layers
// above every window; closing it removes them and shows what lies beneath.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/screen_keys.h"
#include "platform/screen_layer.h"
#include "platform/window_kit.h"

namespace scrivlox {

constexpr int kMaxMenus = 10;
constexpr int kMaxMenuItems = 20;

class MenuBar {
 public:
  // changed is called whenever the open menu's layers change.
  explicit MenuBar(std::function<void()> changed) : changed_(std::move(changed)) {}

  // Forgets every menu, the open one and any pending choice.
  void clear();
  void set_item(int menu, int item, MenuState state, const std::string& text, int key);
  // Places the titles in the bar; false when they need more than the screen's width.
  bool place_titles();
  // The bar with every placed title, into the 80 cells of row 1.
  void draw(Cell* row) const;

  // What menu_inkey does with a key read without waiting: Alt with an access letter, F10 or a
  // click on a title opens that menu and runs it with keys from next_key, bar_row being row 1
  // as the screen shows it. Returns "menu" when an entry was chosen, "" for nothing, or the key.
  std::string inkey(const Key& key, const Cell* bar_row, const std::function<Key()>& next_key);
  int check(int query);

  bool is_open() const { return open_menu_ != 0; }
  const std::vector<Layer>& layers() const { return layers_; }

 private:
  struct Item {
    MenuState state = MenuState::kAbsent;
    std::string text;
    int key = 0;
  };
  struct Menu {
    Item items[kMaxMenuItems + 1];
    int bar_col = 0;  // column of the title's first letter, 0 when not placed
  };

  static bool usable(const Item& item);
  int menu_at(int col) const;
  int first_menu() const;
  int step_menu(int menu, int delta) const;
  int step_entry(int menu, int entry, int delta) const;
  int access_entry(int menu, unsigned char letter) const;
  int access_menu(unsigned char letter) const;
  std::vector<int> shown_entries(int menu) const;
  void draw_title(Cell* row, int menu, bool selected) const;
  void draw_pull_down();
  // Runs an open pull-down menu until a choice (true) or until it is closed.
  bool run(int menu, const std::function<Key()>& next_key);

  std::function<void()> changed_;
  Menu menus_[kMaxMenus + 1];
  Cell bar_[kScreenCols];  // row 1 as it was when the menu opened
  int open_menu_ = 0, open_entry_ = 0;
  std::vector<Layer> layers_;  // the open menu's title and pull-down
  int pending_menu_ = 0, pending_entry_ = 0, last_entry_ = 0;
};

}  // namespace scrivlox
