// The screen and its windows: the base grid, the stack of windows above it, window printing and
// the composition of everything into the cells the user sees; the kit's menu operations hand
// their work to the menu bar.
#include "platform/screen_model.h"

#include <algorithm>

namespace scrivlox {

namespace {

bool in_screen(int row, int col) {
  return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
}

}  // namespace

ScreenModel::ScreenModel() : menu_([this] { changed(); }) {
  for (auto& row : base_)
    for (Cell& c : row) c = Cell{' ', 15, 1};
}

// ---------------------------------------------------------------------------------------------
// Screen

void ScreenModel::screen_init() { set_colors(Color::kWhite, Color::kBlue); }

// Affects later drawing on the base grid only; cells already there keep their colours.
void ScreenModel::set_colors(Color fg, Color bg) {
  fg_ = color_code(fg);
  bg_ = color_code(bg);
}

void ScreenModel::clear_screen() {
  for (auto& row : base_)
    for (Cell& c : row) c = Cell{' ', uint8_t(fg_), uint8_t(bg_)};
  changed();
}

void ScreenModel::screen_print(int row, int col, const std::string& text) {
  if (row < 1 || row > kScreenRows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Text may start left of the screen and loses that part: "abcd" at column -1 shows "cd" from
    // column 1. Nothing wraps past column 80.
    int c = col + int(i);
    if (c > kScreenCols) break;
    if (c >= 1)
      base_[row - 1][c - 1] = Cell{static_cast<unsigned char>(text[i]), uint8_t(fg_), uint8_t(bg_)};
  }
  changed();
}

// Drops every window at once but leaves the base grid and the menus as they are.
void ScreenModel::toolkit_init() {
  windows_.clear();
  changed();
}

// Every visible change must end here, or visible() goes on returning old cells. The flag is set
// before the hook so that an end reading the screen from within screen_changed gets the new
// picture.
void ScreenModel::changed() {
  dirty_ = true;
  screen_changed();
}

// Composes only when something changed since the last call, so a run of changes costs one
// composition. The returned reference points into shown_, whose contents the next composition
// overwrites.
const Cell& ScreenModel::visible(int row, int col) {
  static const Cell kOutside{};
  if (!in_screen(row, col)) return kOutside;
  if (dirty_) {
    std::copy(&base_[0][0], &base_[0][0] + kScreenRows * kScreenCols, &shown_[0][0]);
    auto blit = [this](const Layer& w) {
      for (int r = 0; r < w.orows; ++r)
        for (int c = 0; c < w.ocols; ++c)
          if (in_screen(w.otop + r, w.oleft + c))
            shown_[w.otop + r - 1][w.oleft + c - 1] = w.cells[r * w.ocols + c];
    };
    // The order decides what covers what: later windows overwrite earlier ones, and the menu's
    // layers come last.
    for (const Window& w : windows_) blit(w);
    for (const Layer& w : menu_.layers()) blit(w);
    dirty_ = false;
  }
  return shown_[row - 1][col - 1];
}

bool ScreenModel::cursor(int& row, int& col) const {
  if (windows_.empty() || menu_.is_open()) return false;
  const Window& w = windows_.back();
  if (!w.focus_field) return false;
  for (const Field& f : w.fields) {
    if (f.id != w.focus_field) continue;
    // A full field has its position one past the last character, so the cursor is held on that
    // character: with pos 10, maximum 10, offset 5 and visible 5, shown is 9 - 5 = 4, the last
    // visible column.
    int shown = std::min(f.pos, std::max(f.maximum - 1, 0)) - f.offset;
    shown = std::clamp(shown, 0, std::max(f.visible - 1, 0));
    row = w.top + f.row - 1;
    col = w.left + f.col - 1 + shown;
    return in_screen(row, col);
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Windows

ScreenModel::Window* ScreenModel::current() {
  return windows_.empty() ? nullptr : &windows_.back();
}

bool ScreenModel::window_open(int handle) const {
  for (const Window& w : windows_)
    if (w.handle == handle) return true;
  return false;
}

bool ScreenModel::window_rect(int handle, int& top, int& left, int& bottom, int& right) const {
  for (const Window& w : windows_) {
    if (w.handle != handle) continue;
    top = w.top;
    left = w.left;
    bottom = w.bottom;
    right = w.right;
    return true;
  }
  return false;
}

int ScreenModel::current_window() const { return windows_.empty() ? 0 : windows_.back().handle; }

void ScreenModel::open_window(int handle, const WindowDescription& d) {
  if (handle < 1 || handle > kMaxWindows) return;
  // Reopening a handle discards its old window, so handles stay unique and the new window goes on
  // top.
  close_window(handle);
  Window w;
  // Replaces only the Layer part of the window. The text colours and highlight are set afterwards
  // because this assignment overwrites them with the layer's defaults.
  static_cast<Layer&>(w) =
      Layer::covering(d.interior.top, d.interior.left, d.interior.bottom, d.interior.right,
                      color_code(d.fill.fg), color_code(d.fill.bg), d.border);
  w.handle = handle;
  w.text_fg = color_code(d.text.fg);
  w.text_bg = color_code(d.text.bg);
  w.highlight = color_code(d.highlight);
  w.draw_frame();
  if (!d.title.empty() && w.border != Border::kNone) {
    std::string t = " " + d.title + " ";
    if (int(t.size()) > w.width()) t.resize(std::size_t(w.width()));
    // Centres the title on the top frame line, over the line draw_frame has just put there. In a
    // width of 20, "Notes" with its blanks takes 7 cells and starts at column 7. A longer title is
    // cut to the interior, which keeps the corners.
    int start = (w.width() - int(t.size())) / 2 + 1;
    for (std::size_t i = 0; i < t.size(); ++i)
      w.put(0, start + int(i), static_cast<unsigned char>(t[i]), w.fg, w.bg);
  }
  windows_.push_back(std::move(w));
  changed();
}

// Handle 0 closes all windows. A handle that is not open changes nothing and causes no redraw.
// Erasing keeps the order of the others, so the last one left becomes current.
void ScreenModel::close_window(int handle) {
  if (handle == 0) {
    windows_.clear();
  } else {
    auto it = std::find_if(windows_.begin(), windows_.end(),
                           [handle](const Window& w) { return w.handle == handle; });
    if (it == windows_.end()) return;
    windows_.erase(it);
  }
  changed();
}

// Finds the lowest free handle, or 0 when all are in use. Nothing is reserved: the same number
// comes back until open_window uses it.
int ScreenModel::next_window_handle() {
  for (int h = 1; h <= kMaxWindows; ++h)
    if (!window_open(h)) return h;
  return 0;
}

void ScreenModel::window_locate(int row, int col) {
  if (Window* w = current()) {
    // Row 0, the top frame line, is allowed. A row below the interior is kept as given, and the
    // next print scrolls the window up to reach it.
    w->row = std::max(row, 0);
    w->col = std::max(col, 1);
  }
}

void ScreenModel::window_print(PrintMode mode, const std::string& text) {
  if (Window* w = current()) {
    w->print(mode, text);
    changed();
  }
}

// ---------------------------------------------------------------------------------------------
// Menus

void ScreenModel::menu_init() { menu_.clear(); }

void ScreenModel::menu_set_item(int menu, int item, MenuState state, const std::string& text,
                                int key) {
  menu_.set_item(menu, item, state, text, key);
}

void ScreenModel::menu_layout() {
  static const char kTooLong[] = "Menu bar longer than screen!  Cannot function!";
  if (menu_.place_titles()) return;
  set_colors(Color::kWhite, Color::kBlue);
  clear_screen();
  screen_print(1, 1, kTooLong);
  end_program(kTooLong);
}

void ScreenModel::menu_show() {
  // The bar becomes part of the base grid, so clear_screen wipes it and windows can cover it until
  // it is drawn again.
  menu_.draw(base_[0]);
  changed();
}

std::string ScreenModel::menu_inkey() {
  // The first key is read without a blocking wait, so a program can poll this in its own loop;
  // keys for a menu that opens come from the waiting read.
  return menu_.inkey(read_key(false), base_[0], [this] { return read_key(true); });
}

int ScreenModel::menu_check(int query) { return menu_.check(query); }

}  // namespace scrivlox
