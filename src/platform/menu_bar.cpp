// The menu bar and its pull-down menus.
#include "platform/menu_bar.h"

#include <algorithm>

#include "platform/text.h"

namespace scrivlox {

namespace {

// The bar's colours and those of its pull-downs.
constexpr int kBarFg = 0, kBarBg = 7, kAccessFg = 4;
constexpr int kSelectedFg = 15, kSelectedBg = 0, kSelectedAccessFg = 14;
constexpr int kDisabledFg = 8;

// Where the first title's first letter stands; each title has a blank either side.
constexpr int kFirstTitleCol = 3;

// Marked entries are enabled ones with a check mark, so both can be chosen.
bool enabled(MenuState state) {
  return state == MenuState::kEnabled || state == MenuState::kMarked;
}

}  // namespace

// Also drops a choice that has not been taken yet, and the last entry handed out.
void MenuBar::clear() {
  for (Menu& m : menus_) m = Menu{};
  open_menu_ = open_entry_ = 0;
  pending_menu_ = pending_entry_ = last_entry_ = 0;
  layers_.clear();
  changed_();
}

// Item 0 is the menu's title and the rest are its entries; numbers out of range are ignored. An
// open menu is redrawn at once, but a changed title gets its place only through place_titles.
void MenuBar::set_item(int menu, int item, MenuState state, const std::string& text, int key) {
  if (menu < 1 || menu > kMaxMenus || item < 0 || item > kMaxMenuItems) return;
  menus_[menu].items[item] = Item{state, text, key};
  if (open_menu_ == menu) draw_pull_down();
}

// Gives each visible title its column, or 0 when it is absent or empty, and the drawing, mouse and
// keyboard code all skip menus at 0. Returns false when a title and its trailing blank no longer
// fit the row.
bool MenuBar::place_titles() {
  int col = kFirstTitleCol;
  for (int m = 1; m <= kMaxMenus; ++m) {
    const Item& title = menus_[m].items[0];
    menus_[m].bar_col = 0;
    if (title.state == MenuState::kAbsent || title.text.empty()) continue;
    if (col + int(title.text.size()) > kScreenCols) return false;
    menus_[m].bar_col = col;
    // Two more for the blank after this title and the one before the next: "File" at column 3
    // fills 3 to 6, so the next title starts at 9.
    col += int(title.text.size()) + 2;
  }
  return true;
}

void MenuBar::draw_title(Cell* row, int menu, bool selected) const {
  const Item& title = menus_[menu].items[0];
  int col = menus_[menu].bar_col;
  int fg = selected ? kSelectedFg : kBarFg, bg = selected ? kSelectedBg : kBarBg;
  int access_fg = selected ? kSelectedAccessFg : kAccessFg;
  if (title.state == MenuState::kDisabled) fg = access_fg = kDisabledFg;
  std::string t = " " + title.text + " ";
  for (std::size_t i = 0; i < t.size(); ++i) {
    int c = col - 1 + int(i);
    if (c < 1 || c > kScreenCols) continue;
    // The key is a position counted from 1 in the title, and the leading blank shifts the text by
    // one, so it equals the index here.
    bool access = int(i) == title.key;
    row[c - 1] =
        Cell{static_cast<unsigned char>(t[i]), uint8_t(access ? access_fg : fg), uint8_t(bg)};
  }
}

void MenuBar::draw(Cell* row) const {
  for (int c = 0; c < kScreenCols; ++c) row[c] = Cell{' ', kBarFg, kBarBg};
  for (int m = 1; m <= kMaxMenus; ++m)
    if (menus_[m].bar_col) draw_title(row, m, false);
}

// Absent entries leave no gap, so screen rows and entry numbers can differ: with entry 2 absent,
// the second row shows entry 3. Drawing and clicks both translate through this list.
std::vector<int> MenuBar::shown_entries(int menu) const {
  std::vector<int> shown;
  for (int i = 1; i <= kMaxMenuItems; ++i)
    if (menus_[menu].items[i].state != MenuState::kAbsent) shown.push_back(i);
  return shown;
}

// Rebuilds the layers from scratch: first a copy of the bar with the open title highlighted, then
// the box, if the menu has entries to show. The click handling in run relies on that order.
void MenuBar::draw_pull_down() {
  layers_.clear();
  if (!open_menu_) return;
  Layer bar = Layer::covering(1, 1, 1, kScreenCols, kBarFg, kBarBg, Border::kNone);
  std::copy(bar_, bar_ + kScreenCols, bar.cells.begin());
  draw_title(bar.cells.data(), open_menu_, true);
  layers_.push_back(std::move(bar));

  std::vector<int> shown = shown_entries(open_menu_);
  if (!shown.empty()) {
    std::size_t longest = 0;
    for (int i : shown) longest = std::max(longest, menus_[open_menu_].items[i].text.size());
    // Each entry: check mark, blank, text, blank.
    int width = int(longest) + 3;
    // Starts under the title but moves left when needed, so that the interior ends at kScreenCols
    // - 1 at the latest and a column remains for the right border.
    int left = std::min(menus_[open_menu_].bar_col, kScreenCols - width);
    Layer w = Layer::covering(3, left, 2 + int(shown.size()), left + width - 1, kBarFg, kBarBg,
                              Border::kSingle);
    w.draw_frame();
    for (std::size_t r = 0; r < shown.size(); ++r) {
      int row = int(r) + 1;
      const Item& item = menus_[open_menu_].items[shown[r]];
      if (item.text == "-") {
        // A separator also overwrites both border cells, at 0 and width + 1, to join the line to
        // the frame.
        w.put(row, 0, cp437::kTeeRight, kBarFg, kBarBg);
        for (int c = 1; c <= width; ++c) w.put(row, c, cp437::kHorizontal, kBarFg, kBarBg);
        w.put(row, width + 1, cp437::kTeeLeft, kBarFg, kBarBg);
        continue;
      }
      bool sel = shown[r] == open_entry_;
      int fg = sel ? kSelectedFg : kBarFg, bg = sel ? kSelectedBg : kBarBg;
      int access_fg = sel ? kSelectedAccessFg : kAccessFg;
      if (item.state == MenuState::kDisabled) fg = access_fg = kDisabledFg;
      std::string line =
          std::string(1, char(item.state == MenuState::kMarked ? cp437::kCheckMark : ' ')) + " " +
          item.text;
      line = fixed(line, std::size_t(width));
      // The mark and a blank come before the text, so the access letter with position 1 stands at
      // index 2, hence key + 1.
      for (int c = 0; c < width; ++c)
        w.put(row, c + 1, static_cast<unsigned char>(line[std::size_t(c)]),
              c == item.key + 1 ? access_fg : fg, bg);
    }
    layers_.push_back(std::move(w));
  }
  changed_();
}

// The blanks either side belong to the title: "File" at column 3 answers to columns 2 to 7.
// Disabled titles are found as well; 0 means no title there.
int MenuBar::menu_at(int col) const {
  for (int m = 1; m <= kMaxMenus; ++m) {
    int start = menus_[m].bar_col;
    if (start && col >= start - 1 && col <= start + int(menus_[m].items[0].text.size())) return m;
  }
  return 0;
}

int MenuBar::first_menu() const { return step_menu(0, 1); }

// Tries each menu once in the given direction, wrapping round. The last try is the starting menu
// itself, so a sole enabled menu steps to itself; 0 means none can be opened.
int MenuBar::step_menu(int menu, int delta) const {
  for (int n = 1; n <= kMaxMenus; ++n) {
    // The second remainder step is there because C++ remainders can be negative: from menu 1 going
    // left the first gives -1, and the result is kMaxMenus.
    int m = ((menu - 1 + delta * n) % kMaxMenus + kMaxMenus) % kMaxMenus + 1;
    // Zero stands for no menu, so the search begins at the first or last one.
    if (menu == 0) m = delta > 0 ? n : kMaxMenus + 1 - n;
    if (menus_[m].bar_col && enabled(menus_[m].items[0].state)) return m;
  }
  return 0;
}

bool MenuBar::usable(const Item& item) { return enabled(item.state) && item.text != "-"; }

// Works like step_menu over the entries of one menu, passing over separators, absent and disabled
// entries. Entry 0 begins at either end; 0 comes back when nothing can be chosen.
int MenuBar::step_entry(int menu, int entry, int delta) const {
  for (int n = 1; n <= kMaxMenuItems; ++n) {
    int i = ((entry - 1 + delta * n) % kMaxMenuItems + kMaxMenuItems) % kMaxMenuItems + 1;
    if (entry == 0) i = delta > 0 ? n : kMaxMenuItems + 1 - n;
    if (usable(menus_[menu].items[i])) return i;
  }
  return 0;
}

// Ignores case and takes the first match. A key position outside the text means the entry has no
// access letter.
int MenuBar::access_entry(int menu, unsigned char letter) const {
  for (int i = 1; i <= kMaxMenuItems; ++i) {
    const Item& item = menus_[menu].items[i];
    if (!usable(item) || item.key < 1 || item.key > int(item.text.size())) continue;
    if (to_upper(item.text[std::size_t(item.key - 1)]) == to_upper(char(letter))) return i;
  }
  return 0;
}

int MenuBar::access_menu(unsigned char letter) const {
  for (int m = 1; m <= kMaxMenus; ++m) {
    const Item& title = menus_[m].items[0];
    if (!menus_[m].bar_col || !enabled(title.state) || title.key < 1 ||
        title.key > int(title.text.size()))
      continue;
    if (to_upper(title.text[std::size_t(title.key - 1)]) == to_upper(char(letter))) return m;
  }
  return 0;
}

// Runs the modal loop until an entry is chosen, which returns true and leaves it for check to hand
// out, or the menu is dismissed, which returns false. The menu passed in must be on the bar and
// enabled; inkey sees to that.
bool MenuBar::run(int menu, const std::function<Key()>& next_key) {
  auto open = [this](int m) {
    open_menu_ = m;
    open_entry_ = step_entry(m, 0, 1);
    draw_pull_down();
  };
  auto close = [this] {
    open_menu_ = open_entry_ = 0;
    layers_.clear();
    changed_();
  };
  auto choose = [this, &close](int entry) {
    // Saved before close, which sets open_menu_ to 0.
    pending_menu_ = open_menu_;
    pending_entry_ = entry;
    close();
    return true;
  };
  open(menu);
  for (;;) {
    Key k = next_key();
    switch (k.code) {
      case KeyCode::kEsc:
      case KeyCode::kF10:
        close();
        return false;
      case KeyCode::kLeft:
      case KeyCode::kRight:
        open(step_menu(open_menu_, k.code == KeyCode::kLeft ? -1 : 1));
        break;
      case KeyCode::kUp:
      case KeyCode::kDown:
        open_entry_ = step_entry(open_menu_, open_entry_, k.code == KeyCode::kUp ? -1 : 1);
        draw_pull_down();
        break;
      case KeyCode::kHome:
      case KeyCode::kEnd:
        // Starting from 0 turns the step into a search from the top for Home and from the bottom
        // for End.
        open_entry_ = step_entry(open_menu_, 0, k.code == KeyCode::kHome ? 1 : -1);
        draw_pull_down();
        break;
      case KeyCode::kEnter:
        // With no usable entry the highlight is 0, and Enter leaves the menu open.
        if (open_entry_) return choose(open_entry_);
        break;
      case KeyCode::kChar:
        if (int entry = access_entry(open_menu_, k.ch)) return choose(entry);
        break;
      case KeyCode::kAlt:
        if (int m = access_menu(k.ch)) open(m);
        break;
      case KeyCode::kClick: {
        if (k.row == 1) {
          int m = menu_at(k.col);
          // A click on the open title closes it, as does one on the bar beside the titles.
          if (m == 0 || m == open_menu_) {
            close();
            return false;
          }
          open(m);
          break;
        }
        // Just the bar layer exists when the menu has no entries to show, so there is no box to
        // hit.
        if (layers_.size() < 2) {
          close();
          return false;
        }
        const Layer& w = layers_[1];
        // This tests the outer rectangle, border included: a click outside closes the menu, while
        // one on the border, a separator or a disabled entry leaves it open.
        if (k.row < w.otop || k.row >= w.otop + w.orows || k.col < w.oleft ||
            k.col >= w.oleft + w.ocols) {
          close();
          return false;
        }
        std::vector<int> shown = shown_entries(open_menu_);
        int r = k.row - w.top;
        if (r >= 0 && r < int(shown.size()) && k.col >= w.left && k.col <= w.right) {
          const Item& item = menus_[open_menu_].items[shown[std::size_t(r)]];
          // Choosing closes the menu and clears layers_, so w must not be used after this.
          if (usable(item)) return choose(shown[std::size_t(r)]);
        }
        break;
      }
      case KeyCode::kResize:
        changed_();
        break;
      default:
        break;
    }
  }
}

// Turns a key into the string the program reads: a character as itself, an extended key as two
// bytes, and "menu" once an entry has been chosen. Keys that open a menu run it to its end inside
// this call, and an empty string means there is nothing to act on.
std::string MenuBar::inkey(const Key& k, const Cell* bar_row,
                           const std::function<Key()>& next_key) {
  int menu = 0;
  switch (k.code) {
    case KeyCode::kNone:
      return "";
    case KeyCode::kAlt:
      menu = access_menu(k.ch);
      break;
    case KeyCode::kF10:
      menu = first_menu();
      break;
    case KeyCode::kClick:
      if (k.row == 1) menu = menu_at(k.col);
      break;
    case KeyCode::kResize:
      changed_();
      return "";
    case KeyCode::kChar:
      return std::string(1, char(k.ch));
    case KeyCode::kEnter:
      return "\r";
    case KeyCode::kEsc:
      return "\x1b";
    case KeyCode::kTab:
      return "\t";
    case KeyCode::kBackspace:
      return "\b";
    default: {
      // Extended keys as the keyboard reports them: a zero byte, then the scan code.
      static const struct {
        KeyCode code;
        char scan;
      } kScan[] = {{KeyCode::kBackTab, 15}, {KeyCode::kHome, 71}, {KeyCode::kUp, 72},
                   {KeyCode::kPageUp, 73},  {KeyCode::kLeft, 75}, {KeyCode::kRight, 77},
                   {KeyCode::kEnd, 79},     {KeyCode::kDown, 80}, {KeyCode::kPageDown, 81},
                   {KeyCode::kDel, 83}};
      for (const auto& s : kScan)
        if (s.code == k.code) return std::string(1, '\0') + s.scan;
      return "";
    }
  }
  if (menu == 0 || !enabled(menus_[menu].items[0].state)) return "";
  // Kept for the whole run, since each redraw of the pull-down starts from this row.
  std::copy(bar_row, bar_row + kScreenCols, bar_);
  return run(menu, next_key) ? "menu" : "";
}

// A choice is taken once: after entry 5 of menu 2 is chosen, kTakeChoice returns 2 and then 0.
// Taking it is also what makes kChosenEntry return 5, so ask for the menu first; the entry stays
// readable until the next choice is taken or the bar is cleared.
int MenuBar::check(int query) {
  switch (query) {
    case kTakeChoice: {
      int menu = pending_menu_;
      if (menu) {
        last_entry_ = pending_entry_;
        pending_menu_ = pending_entry_ = 0;
      }
      return menu;
    }
    case kChosenEntry:
      return last_entry_;
    case kChoicePending:
      return pending_menu_ != 0;
    default:
      return 0;
  }
}

}  // namespace scrivlox
