#include "platform/screen_model.h"

#include <algorithm>

#include "platform/headless_kit.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

// The toolkit's own colours: the menu bar and its pull-downs, alerts and the pick list.
constexpr int kBarFg = 0, kBarBg = 7, kAccessFg = 4;
constexpr int kSelectedFg = 15, kSelectedBg = 0, kSelectedAccessFg = 14;
constexpr int kDisabledFg = 8;
constexpr int kAlertFg = 15, kAlertBg = 3, kAlertHighlight = 14;
constexpr int kListFg = 0, kListBg = 7, kListHighlight = 15, kListSelectedFg = 15,
              kListSelectedBg = 1;

// The pick list's window and the places inside it.
constexpr int kListTop = 5, kListLeft = 20, kListBottom = 19, kListRight = 60;
constexpr int kListFirstRow = 2, kListFirstCol = 3, kListWidth = 37, kListButtonRow = 15;

// Room a command button needs around its label in an alert: "[ OK ]".
constexpr int kAlertButtonPad = 4;

bool in_screen(int row, int col) {
  return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
}

int label_width(int type, const std::string& label) {
  // Check boxes and option buttons draw "[X] label" and "(*) label".
  return type == kCommandButton ? 0 : int(label.size()) + 4;
}

}  // namespace

ScreenModel::ScreenModel() {
  for (auto& row : base_)
    for (Cell& c : row) c = Cell{' ', 15, 1};
}

// ---------------------------------------------------------------------------------------------
// Screen

void ScreenModel::screen_init() { set_colors(15, 1); }

void ScreenModel::set_colors(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 15;
}

void ScreenModel::clear_screen() {
  for (auto& row : base_)
    for (Cell& c : row) c = Cell{' ', uint8_t(fg_), uint8_t(bg_)};
  changed();
}

void ScreenModel::screen_print(int row, int col, const std::string& text) {
  if (row < 1 || row > kScreenRows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = col + int(i);
    if (c > kScreenCols) break;
    if (c >= 1)
      base_[row - 1][c - 1] = Cell{static_cast<unsigned char>(text[i]), uint8_t(fg_), uint8_t(bg_)};
  }
  changed();
}

void ScreenModel::toolkit_init() {
  windows_.clear();
  changed();
}

void ScreenModel::changed() {
  dirty_ = true;
  screen_changed();
}

const Cell& ScreenModel::visible(int row, int col) {
  static const Cell kOutside{};
  if (!in_screen(row, col)) return kOutside;
  if (dirty_) {
    std::copy(&base_[0][0], &base_[0][0] + kScreenRows * kScreenCols, &shown_[0][0]);
    auto blit = [this](const Window& w) {
      for (int r = 0; r < w.orows; ++r)
        for (int c = 0; c < w.ocols; ++c)
          if (in_screen(w.otop + r, w.oleft + c))
            shown_[w.otop + r - 1][w.oleft + c - 1] = w.cells[r * w.ocols + c];
    };
    for (const Window& w : windows_) blit(w);
    for (const Window& w : menu_layers_) blit(w);
    dirty_ = false;
  }
  return shown_[row - 1][col - 1];
}

bool ScreenModel::cursor(int& row, int& col) const {
  if (windows_.empty() || open_menu_) return false;
  const Window& w = windows_.back();
  if (!w.focus_field) return false;
  for (const Field& f : w.fields) {
    if (f.id != w.focus_field) continue;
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

ScreenModel::Window ScreenModel::layer(int top, int left, int bottom, int right, int fg, int bg,
                                       int border) {
  Window w;
  w.top = top;
  w.left = left;
  w.bottom = std::max(bottom, top);
  w.right = std::max(right, left);
  w.fg = fg;
  w.bg = bg;
  w.border = border;
  int edge = border ? 1 : 0;
  w.otop = w.top - edge;
  w.oleft = w.left - edge;
  w.orows = w.height() + 2 * edge;
  w.ocols = w.width() + 2 * edge;
  w.cells.assign(std::size_t(w.orows) * std::size_t(w.ocols),
                 Cell{' ', uint8_t(fg & 15), uint8_t(bg & 15)});
  return w;
}

ScreenModel::Window* ScreenModel::current() {
  return windows_.empty() ? nullptr : &windows_.back();
}

ScreenModel::Window* ScreenModel::find(int handle) {
  for (Window& w : windows_)
    if (w.handle == handle) return &w;
  return nullptr;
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

void ScreenModel::put(Window& w, int row, int col, unsigned char ch, int fg, int bg) {
  int r = w.top + row - 1 - w.otop;
  int c = w.left + col - 1 - w.oleft;
  if (r < 0 || r >= w.orows || c < 0 || c >= w.ocols) return;
  w.cells[r * w.ocols + c] = Cell{ch, uint8_t(fg & 15), uint8_t(bg & 15)};
}

void ScreenModel::frame(Window& w) {
  if (!w.border) return;
  using namespace cp437;
  bool dbl = w.border == 2;
  int h = w.height(), wd = w.width();
  unsigned char horiz = dbl ? kDoubleHorizontal : kHorizontal;
  unsigned char vert = dbl ? kDoubleVertical : kVertical;
  for (int c = 1; c <= wd; ++c) {
    put(w, 0, c, horiz, w.fg, w.bg);
    put(w, h + 1, c, horiz, w.fg, w.bg);
  }
  for (int r = 1; r <= h; ++r) {
    put(w, r, 0, vert, w.fg, w.bg);
    put(w, r, wd + 1, vert, w.fg, w.bg);
  }
  put(w, 0, 0, dbl ? kDoubleTopLeft : kTopLeft, w.fg, w.bg);
  put(w, 0, wd + 1, dbl ? kDoubleTopRight : kTopRight, w.fg, w.bg);
  put(w, h + 1, 0, dbl ? kDoubleBottomLeft : kBottomLeft, w.fg, w.bg);
  put(w, h + 1, wd + 1, dbl ? kDoubleBottomRight : kBottomRight, w.fg, w.bg);
}

void ScreenModel::open_window(int handle, int top, int left, int bottom, int right, int text_fg,
                              int text_bg, int fg, int bg, int highlight, int, int, int, int,
                              int border, const std::string& title) {
  if (handle < 1 || handle > kMaxWindows) return;
  close_window(handle);
  Window w = layer(top, left, bottom, right, fg, bg, border == 1 || border == 2 ? border : 0);
  w.handle = handle;
  w.text_fg = text_fg & 15;
  w.text_bg = text_bg & 15;
  w.highlight = highlight & 15;
  frame(w);
  if (!title.empty() && w.border) {
    std::string t = " " + title + " ";
    if (int(t.size()) > w.width()) t.resize(std::size_t(w.width()));
    int start = (w.width() - int(t.size())) / 2 + 1;
    for (std::size_t i = 0; i < t.size(); ++i)
      put(w, 0, start + int(i), static_cast<unsigned char>(t[i]), w.fg, w.bg);
  }
  windows_.push_back(std::move(w));
  changed();
}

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

int ScreenModel::next_window_handle() {
  for (int h = 1; h <= kMaxWindows; ++h)
    if (!window_open(h)) return h;
  return 0;
}

void ScreenModel::window_locate(int row, int col) {
  if (Window* w = current()) {
    w->row = std::max(row, 0);
    w->col = std::max(col, 1);
  }
}

void ScreenModel::scroll_up(Window& w) {
  int wd = w.width();
  for (int r = 1; r < w.height(); ++r)
    for (int c = 1; c <= wd; ++c) {
      int from = (w.top + r - w.otop) * w.ocols + (w.left + c - 1 - w.oleft);
      int to = (w.top + r - 1 - w.otop) * w.ocols + (w.left + c - 1 - w.oleft);
      w.cells[to] = w.cells[from];
    }
  for (int c = 1; c <= wd; ++c) put(w, w.height(), c, ' ', w.fg, w.bg);
}

void ScreenModel::print_piece(Window& w, const std::string& text, int fg, int bg) {
  for (std::size_t i = 0; i < text.size(); ++i)
    put(w, w.row, w.col + int(i), static_cast<unsigned char>(text[i]), fg, bg);
}

void ScreenModel::window_print(int mode, const std::string& text) {
  if (Window* w = current()) {
    print_into(*w, mode, text);
    changed();
  }
}

void ScreenModel::print_into(Window& w, int mode, const std::string& text) {
  int width = w.width();
  // A row below the interior scrolls it up until the row is the last one.
  auto to_row = [&w, this] {
    while (w.row > w.height()) {
      scroll_up(w);
      --w.row;
    }
  };
  auto next_row = [&w] {
    ++w.row;
    w.col = 1;
  };
  to_row();
  if (mode == 2 || mode == 3) {
    std::string rest = text;
    for (;;) {
      if (w.col > width) {
        next_row();
        to_row();
      }
      std::size_t room = std::size_t(width - w.col + 1);
      std::size_t take = std::min(room, rest.size());
      if (mode == 3 && rest.size() > room) {
        std::size_t blank = rest.rfind(' ', room - 1);
        if (blank != std::string::npos) take = blank + 1;
      }
      print_piece(w, rest.substr(0, take), w.text_fg, w.text_bg);
      w.col += int(take);
      rest.erase(0, take);
      if (rest.empty()) break;
      next_row();
      to_row();
    }
    next_row();
  } else if (mode == 4) {
    std::string piece = text.substr(0, std::size_t(width));
    w.col = (width - int(piece.size())) / 2 + 1;
    print_piece(w, piece, w.text_fg, w.text_bg);
    next_row();
  } else {
    int room = std::max(width - w.col + 1, 0);
    std::string piece = text.substr(0, std::size_t(room));
    print_piece(w, piece, w.text_fg, w.text_bg);
    if (mode == -1) {
      w.col += int(piece.size());
    } else {
      next_row();
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Dialog controls

ScreenModel::Button* ScreenModel::button(Window& w, int id) {
  for (Button& b : w.buttons)
    if (b.id == id) return &b;
  return nullptr;
}

ScreenModel::Field* ScreenModel::field(Window& w, int id) {
  for (Field& f : w.fields)
    if (f.id == id) return &f;
  return nullptr;
}

void ScreenModel::draw_button(Window& w, const Button& b) {
  using namespace cp437;
  bool focused = w.focus_button == b.id;
  int fg = w.text_fg, bg = w.text_bg;
  if (b.type == kCommandButton) {
    if (b.state == 3) std::swap(fg, bg);
    int width = std::max(b.right - b.left + 1, int(b.label.size()) + 2);
    for (int c = 0; c < width; ++c) put(w, b.top, b.left + c, ' ', fg, bg);
    int start = b.left + (width - int(b.label.size())) / 2;
    for (std::size_t i = 0; i < b.label.size(); ++i)
      put(w, b.top, start + int(i), static_cast<unsigned char>(b.label[i]), fg, bg);
    int mark_fg = b.state == 2 ? w.highlight : fg;
    put(w, b.top, b.left, focused ? kPointRight : '[', mark_fg, bg);
    put(w, b.top, b.left + width - 1, focused ? kPointLeft : ']', mark_fg, bg);
    return;
  }
  bool on = b.state == 2;
  std::string face = b.type == kCheckBox ? std::string("[") + (on ? 'X' : ' ') + "] "
                                         : std::string("(") + char(on ? kBullet : ' ') + ") ";
  std::string text = face + b.label;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool label = i >= face.size();
    put(w, b.top, b.left + int(i), static_cast<unsigned char>(text[i]), focused && label ? bg : fg,
        focused && label ? fg : bg);
  }
}

void ScreenModel::open_button(int id, int state, const std::string& label, int top, int left,
                              int bottom, int right, int type) {
  Window* w = current();
  if (!w) return;
  std::size_t total = 0;
  for (const Window& other : windows_) total += other.buttons.size();
  Button b{id, state, type, label, top, left, std::max(bottom, top), right};
  if (Button* old = button(*w, id)) {
    *old = b;
  } else {
    if (total >= std::size_t(kMaxButtons)) return;
    w->buttons.push_back(b);
  }
  draw_button(*w, b);
  changed();
}

void ScreenModel::close_button(int id) {
  Window* w = current();
  if (!w) return;
  for (auto it = w->buttons.begin(); it != w->buttons.end();) {
    if (id != 0 && it->id != id) {
      ++it;
      continue;
    }
    int width = it->type == kCommandButton
                    ? std::max(it->right - it->left + 1, int(it->label.size()) + 2)
                    : label_width(it->type, it->label);
    for (int c = 0; c < width; ++c) put(*w, it->top, it->left + c, ' ', w->fg, w->bg);
    if (w->focus_button == it->id) w->focus_button = 0;
    it = w->buttons.erase(it);
  }
  changed();
}

void ScreenModel::set_button_state(int id, int state) {
  Window* w = current();
  Button* b = w ? button(*w, id) : nullptr;
  if (!b) return;
  b->state = state;
  draw_button(*w, *b);
  changed();
}

void ScreenModel::toggle_button(int id) {
  Window* w = current();
  Button* b = w ? button(*w, id) : nullptr;
  if (!b) return;
  if (b->state == 1 || b->state == 2) set_button_state(id, 3 - b->state);
}

void ScreenModel::draw_field(Window& w, Field& f) {
  int fg = f.fg, bg = f.bg;
  if (fg == 0 && bg == 0) {
    fg = w.text_fg;
    bg = w.text_bg;
  }
  // Keep the cursor inside the shown part; a full field shows its last character under it.
  if (f.maximum <= f.visible) {
    f.offset = 0;
  } else {
    int at = std::min(f.pos, f.maximum - 1);
    if (at < f.offset) f.offset = at;
    if (at >= f.offset + f.visible) f.offset = at - f.visible + 1;
  }
  for (int i = 0; i < f.visible; ++i) {
    std::size_t k = std::size_t(f.offset + i);
    unsigned char ch = k < f.text.size() ? static_cast<unsigned char>(f.text[k]) : ' ';
    put(w, f.row, f.col + i, ch, fg, bg);
  }
}

void ScreenModel::open_edit_field(int id, const std::string& text, int row, int col, int fg, int bg,
                                  int visible, int maximum) {
  Window* w = current();
  if (!w) return;
  std::size_t total = 0;
  for (const Window& other : windows_) total += other.fields.size();
  Field f{id,
          text.substr(0, std::size_t(std::max(maximum, 0))),
          row,
          col,
          fg,
          bg,
          std::max(visible, 1),
          std::max(maximum, 0)};
  f.pos = int(f.text.size());
  Field* slot = field(*w, id);
  if (slot) {
    *slot = f;
  } else {
    if (total >= std::size_t(kMaxEditFields)) return;
    w->fields.push_back(f);
    slot = &w->fields.back();
  }
  draw_field(*w, *slot);
  changed();
}

std::string ScreenModel::edit_field_text(int id) {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (Field* f = field(*it, id)) return f->text;
  return "";
}

void ScreenModel::draw_box(int top, int left, int bottom, int right) {
  Window* w = current();
  if (!w) return;
  using namespace cp437;
  for (int c = left + 1; c < right; ++c) {
    put(*w, top, c, kHorizontal, w->fg, w->bg);
    put(*w, bottom, c, kHorizontal, w->fg, w->bg);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(*w, r, left, kVertical, w->fg, w->bg);
    put(*w, r, right, kVertical, w->fg, w->bg);
  }
  put(*w, top, left, kTopLeft, w->fg, w->bg);
  put(*w, top, right, kTopRight, w->fg, w->bg);
  put(*w, bottom, left, kBottomLeft, w->fg, w->bg);
  put(*w, bottom, right, kBottomRight, w->fg, w->bg);
  changed();
}

void ScreenModel::draw_separator(int row) {
  Window* w = current();
  if (!w) return;
  using namespace cp437;
  for (int c = 1; c <= w->width(); ++c) put(*w, row, c, kHorizontal, w->fg, w->bg);
  if (w->border) {
    put(*w, row, 0, w->border == 2 ? kDoubleTeeRight : kTeeRight, w->fg, w->bg);
    put(*w, row, w->width() + 1, w->border == 2 ? kDoubleTeeLeft : kTeeLeft, w->fg, w->bg);
  }
  changed();
}

const ScreenModel::Button* ScreenModel::button_at(Window& w, int row, int col) {
  int r = row - w.top + 1, c = col - w.left + 1;
  for (const Button& b : w.buttons) {
    int right = b.type == kCommandButton
                    ? b.left + std::max(b.right - b.left + 1, int(b.label.size()) + 2) - 1
                    : b.left + label_width(b.type, b.label) - 1;
    if (r >= b.top && r <= b.bottom && c >= b.left && c <= right) return &b;
  }
  return nullptr;
}

ScreenModel::Field* ScreenModel::field_at(Window& w, int row, int col) {
  int r = row - w.top + 1, c = col - w.left + 1;
  for (Field& f : w.fields)
    if (r == f.row && c >= f.col && c < f.col + f.visible) return &f;
  return nullptr;
}

void ScreenModel::edit(Field& f, const Key& k) {
  int len = int(f.text.size());
  switch (k.code) {
    case KeyCode::kChar:
      if (len < f.maximum) f.text.insert(std::size_t(f.pos++), 1, char(k.ch));
      break;
    case KeyCode::kBackspace:
      if (f.pos > 0) f.text.erase(std::size_t(--f.pos), 1);
      break;
    case KeyCode::kDel:
      if (f.pos < len) f.text.erase(std::size_t(f.pos), 1);
      break;
    case KeyCode::kLeft:
      if (f.pos > 0) --f.pos;
      break;
    case KeyCode::kRight:
      if (f.pos < len) ++f.pos;
      break;
    case KeyCode::kHome:
      f.pos = 0;
      break;
    case KeyCode::kEnd:
      f.pos = len;
      break;
    default:
      break;
  }
}

void ScreenModel::run_dialog(int button_id, int field_id) {
  event_button_ = event_field_ = 0;
  Window* w = current();
  if (!w) {
    event_kind_ = kEventEsc;
    return;
  }
  w->focus_button = button_id > 0 ? button_id : 0;
  w->focus_field = button_id > 0 ? 0 : field_id;
  for (const Button& b : w->buttons) draw_button(*w, b);
  for (Field& f : w->fields) draw_field(*w, f);
  changed();
  for (;;) {
    Key k = read_key(true);
    w = current();  // a probe may not change windows, but stay safe
    if (!w) {
      event_kind_ = kEventEsc;
      return;
    }
    Field* f = w->focus_field ? field(*w, w->focus_field) : nullptr;
    switch (k.code) {
      case KeyCode::kEnter:
        event_kind_ = kEventEnter;
        return;
      case KeyCode::kTab:
        event_kind_ = kEventTab;
        return;
      case KeyCode::kBackTab:
        event_kind_ = kEventBackTab;
        return;
      case KeyCode::kEsc:
        event_kind_ = kEventEsc;
        return;
      case KeyCode::kClick:
        if (const Button* b = button_at(*w, k.row, k.col)) {
          event_kind_ = kEventButton;
          event_button_ = b->id;
          return;
        }
        if (Field* hit = field_at(*w, k.row, k.col)) {
          hit->pos =
              std::min(hit->offset + (k.col - w->left + 1 - hit->col), int(hit->text.size()));
          event_kind_ = kEventField;
          event_field_ = hit->id;
          return;
        }
        break;
      case KeyCode::kChar:
        if (w->focus_button && k.ch == ' ') {
          event_kind_ = kEventSpace;
          return;
        }
        [[fallthrough]];
      case KeyCode::kBackspace:
      case KeyCode::kDel:
      case KeyCode::kLeft:
      case KeyCode::kRight:
      case KeyCode::kHome:
      case KeyCode::kEnd:
        if (f) {
          edit(*f, k);
          draw_field(*w, *f);
          changed();
        }
        break;
      case KeyCode::kResize:
        changed();
        break;
      default:
        break;
    }
  }
}

int ScreenModel::last_dialog_event(int query) {
  switch (query) {
    case 0:
      current_button_ = event_button_;
      current_field_ = event_field_;
      return event_kind_;
    case 1:
      return current_button_;
    case 2:
      return current_field_;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Alerts and the pick list

int ScreenModel::show_alert(int mode, const std::string& text, int top, int left, int bottom,
                            int right, const std::string& b1, const std::string& b2,
                            const std::string& b3) {
  std::vector<std::string> labels;
  if (b1.empty()) {
    labels.push_back("OK");
  } else {
    labels.push_back(b1);
    if (!b2.empty()) {
      labels.push_back(b2);
      if (!b3.empty()) labels.push_back(b3);
    }
  }
  int width = right - left + 1;
  int needed = int(labels.size()) - 1;
  for (const std::string& l : labels) needed += int(l.size()) + kAlertButtonPad;
  // The frame lies one cell outside the interior.
  bool fits = top >= 2 && left >= 2 && bottom <= kScreenRows - 1 && right <= kScreenCols - 1 &&
              top <= bottom && needed <= width;
  int handle = next_window_handle();
  if (!fits || handle == 0) return 0;

  open_window(handle, top, left, bottom, right, kAlertFg, kAlertBg, kAlertFg, kAlertBg,
              kAlertHighlight, 0, 0, 0, -1, 2, "");
  // The text is laid out on a page as long as it needs. The box shows it above the buttons'
  // row, from the top; Up, Down, Page Up, Page Down, Home and End move through a longer text.
  int height = bottom - top + 1;
  int text_rows = height > 1 ? height - 1 : 1;
  int page_rows = int(text.size()) + 2;
  for (char ch : text) page_rows += ch == '|';
  Window page = layer(1, 1, page_rows, width, kAlertFg, kAlertBg, 0);
  page.text_fg = kAlertFg;
  page.text_bg = kAlertBg;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    print_into(page, mode, text.substr(start, bar == std::string::npos ? bar : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  int used = std::min(page.col > 1 ? page.row : page.row - 1, page_rows);
  int last_first = std::max(used - text_rows, 0);
  int first = 0;

  int count = int(labels.size());
  int sum = needed - (count - 1);
  int gap = std::max(1, (width - sum) / (count + 1));
  int col = (width - sum - gap * (count - 1)) / 2 + 1;
  for (int i = 0; i < count; ++i) {
    int w = int(labels[std::size_t(i)].size()) + kAlertButtonPad;
    open_button(i + 1, 1, labels[std::size_t(i)], height, col, height, col + w - 1, kCommandButton);
    col += w + gap;
  }

  int focus = 1, answer = -1;
  while (answer < 0) {
    Window& w = *current();
    for (int r = 1; r <= text_rows && r <= used; ++r)
      for (int c = 1; c <= width; ++c) {
        const Cell& cell = page.cells[std::size_t((first + r - 1) * width + c - 1)];
        put(w, r, c, cell.ch, cell.fg, cell.bg);
      }
    if (last_first > 0) {
      put(w, 1, width + 1, first > 0 ? cp437::kArrowUp : cp437::kDoubleVertical, w.fg, w.bg);
      put(w, text_rows, width + 1, first < last_first ? cp437::kArrowDown : cp437::kDoubleVertical,
          w.fg, w.bg);
    }
    w.focus_button = focus;
    for (const Button& b : w.buttons) draw_button(w, b);
    changed();
    Key k = read_key(true);
    switch (k.code) {
      case KeyCode::kTab:
      case KeyCode::kRight:
        focus = focus % count + 1;
        break;
      case KeyCode::kBackTab:
      case KeyCode::kLeft:
        focus = (focus + count - 2) % count + 1;
        break;
      case KeyCode::kUp:
        first = std::max(first - 1, 0);
        break;
      case KeyCode::kDown:
        first = std::min(first + 1, last_first);
        break;
      case KeyCode::kPageUp:
        first = std::max(first - text_rows, 0);
        break;
      case KeyCode::kPageDown:
        first = std::min(first + text_rows, last_first);
        break;
      case KeyCode::kHome:
        first = 0;
        break;
      case KeyCode::kEnd:
        first = last_first;
        break;
      case KeyCode::kEnter:
        answer = focus;
        break;
      case KeyCode::kEsc:
        answer = esc_answer(b1, b2, b3);
        break;
      case KeyCode::kClick:
        if (const Button* b = button_at(*current(), k.row, k.col)) answer = b->id;
        break;
      case KeyCode::kChar:
        if (k.ch == ' ') {
          answer = focus;
          break;
        }
        // The first letter of a label takes that button.
        for (int i = 0; i < count; ++i)
          if (to_upper(labels[std::size_t(i)][0]) == to_upper(char(k.ch))) answer = i + 1;
        break;
      default:
        break;
    }
  }
  close_window(handle);
  return answer;
}

int ScreenModel::list_box(const std::vector<std::string>& items) {
  int count = int(items.size());
  if (count == 0) {
    close_window(0);
    return 0;
  }
  open_window(1, kListTop, kListLeft, kListBottom, kListRight, kListFg, kListBg, kListFg, kListBg,
              kListHighlight, 0, 0, 0, -1, 1, "");
  draw_box(kListFirstRow - 1, kListFirstCol - 1, kListFirstRow + kListRows,
           kListFirstCol + kListWidth);
  open_button(1, 2, "OK", kListButtonRow, 8, kListButtonRow, 15, kCommandButton);
  open_button(2, 1, "Cancel", kListButtonRow, 26, kListButtonRow, 35, kCommandButton);

  int selected = 0, first = 0, focus = 0;  // focus 0: the list, 1: OK, 2: Cancel
  int answer = -1;
  while (answer < 0) {
    selected = std::clamp(selected, 0, count - 1);
    if (selected < first) first = selected;
    if (selected >= first + kListRows) first = selected - kListRows + 1;
    Window& w = *current();
    for (int i = 0; i < kListRows; ++i) {
      int k = first + i;
      std::string item = k < count ? items[std::size_t(k)] : "";
      item = fixed(item, std::size_t(kListWidth));
      bool sel = k == selected;
      for (int c = 0; c < kListWidth; ++c)
        put(w, kListFirstRow + i, kListFirstCol + c,
            static_cast<unsigned char>(item[std::size_t(c)]), sel ? kListSelectedFg : kListFg,
            sel ? kListSelectedBg : kListBg);
    }
    // Arrows on the box's right side tell that the list goes on above or below.
    int edge = kListFirstCol + kListWidth;
    put(w, kListFirstRow, edge, first > 0 ? cp437::kArrowUp : cp437::kVertical, w.fg, w.bg);
    put(w, kListFirstRow + kListRows - 1, edge,
        first + kListRows < count ? cp437::kArrowDown : cp437::kVertical, w.fg, w.bg);
    w.focus_button = focus;
    for (const Button& b : w.buttons) draw_button(w, b);
    changed();

    Key k = read_key(true);
    switch (k.code) {
      case KeyCode::kUp:
        --selected;
        break;
      case KeyCode::kDown:
        ++selected;
        break;
      case KeyCode::kPageUp:
        selected -= kListRows;
        break;
      case KeyCode::kPageDown:
        selected += kListRows;
        break;
      case KeyCode::kHome:
        selected = 0;
        break;
      case KeyCode::kEnd:
        selected = count - 1;
        break;
      case KeyCode::kTab:
        focus = (focus + 1) % 3;
        break;
      case KeyCode::kBackTab:
        focus = (focus + 2) % 3;
        break;
      case KeyCode::kEnter:
        answer = focus == 2 ? 0 : selected + 1;
        break;
      case KeyCode::kEsc:
        answer = 0;
        break;
      case KeyCode::kChar:
        if (k.ch == ' ' && focus) {
          answer = focus == 2 ? 0 : selected + 1;
        } else {
          // A letter moves to the next item that begins with it.
          for (int step = 1; step <= count; ++step) {
            int i = (selected + step) % count;
            const std::string& s = items[std::size_t(i)];
            if (!s.empty() && to_upper(s[0]) == to_upper(char(k.ch))) {
              selected = i;
              break;
            }
          }
        }
        break;
      case KeyCode::kClick: {
        if (const Button* b = button_at(w, k.row, k.col)) {
          answer = b->id == 1 ? selected + 1 : 0;
          break;
        }
        int r = k.row - w.top + 1 - kListFirstRow, c = k.col - w.left + 1 - kListFirstCol;
        if (r >= 0 && r < kListRows && c >= 0 && c < kListWidth && first + r < count) {
          // A click selects; a click on the selected item takes it.
          if (first + r == selected) answer = selected + 1;
          selected = first + r;
          focus = 0;
        }
        break;
      }
      default:
        break;
    }
  }
  close_window(0);
  return answer;
}

// ---------------------------------------------------------------------------------------------
// Menus

void ScreenModel::menu_init() {
  for (Menu& m : menus_) m = Menu{};
  open_menu_ = open_entry_ = 0;
  pending_menu_ = pending_entry_ = last_entry_ = 0;
  menu_layers_.clear();
  changed();
}

void ScreenModel::menu_set_item(int menu, int item, int state, const std::string& text, int key) {
  if (menu < 1 || menu > kMaxMenus || item < 0 || item > kMaxMenuItems) return;
  menus_[menu].items[item] = MenuItem{state, text, key};
  if (open_menu_ == menu) draw_pull_down();
}

void ScreenModel::menu_layout() {
  static const char kTooLong[] = "Menu bar longer than screen!  Cannot function!";
  int col = 3;  // the first title's first letter; each title has a blank either side
  for (int m = 1; m <= kMaxMenus; ++m) {
    const MenuItem& title = menus_[m].items[0];
    menus_[m].bar_col = 0;
    if (title.state == -1 || title.text.empty()) continue;
    if (col + int(title.text.size()) > kScreenCols) {
      set_colors(15, 1);
      clear_screen();
      screen_print(1, 1, kTooLong);
      end_program(kTooLong);
      return;
    }
    menus_[m].bar_col = col;
    col += int(title.text.size()) + 2;
  }
}

void ScreenModel::draw_title(Cell* row, int menu, bool selected) {
  const MenuItem& title = menus_[menu].items[0];
  int col = menus_[menu].bar_col;
  int fg = selected ? kSelectedFg : kBarFg, bg = selected ? kSelectedBg : kBarBg;
  int access_fg = selected ? kSelectedAccessFg : kAccessFg;
  if (title.state == 0) fg = access_fg = kDisabledFg;
  std::string t = " " + title.text + " ";
  for (std::size_t i = 0; i < t.size(); ++i) {
    int c = col - 1 + int(i);
    if (c < 1 || c > kScreenCols) continue;
    bool access = int(i) == title.key;
    row[c - 1] =
        Cell{static_cast<unsigned char>(t[i]), uint8_t(access ? access_fg : fg), uint8_t(bg)};
  }
}

void ScreenModel::menu_show() {
  for (Cell& c : base_[0]) c = Cell{' ', kBarFg, kBarBg};
  for (int m = 1; m <= kMaxMenus; ++m)
    if (menus_[m].bar_col) draw_title(base_[0], m, false);
  changed();
}

std::vector<int> ScreenModel::shown_entries(int menu) const {
  std::vector<int> shown;
  for (int i = 1; i <= kMaxMenuItems; ++i)
    if (menus_[menu].items[i].state != -1) shown.push_back(i);
  return shown;
}

void ScreenModel::draw_pull_down() {
  menu_layers_.clear();
  if (!open_menu_) return;
  Window bar = layer(1, 1, 1, kScreenCols, kBarFg, kBarBg, 0);
  std::copy(base_[0], base_[0] + kScreenCols, bar.cells.begin());
  draw_title(bar.cells.data(), open_menu_, true);
  menu_layers_.push_back(std::move(bar));

  std::vector<int> shown = shown_entries(open_menu_);
  if (!shown.empty()) {
    std::size_t longest = 0;
    for (int i : shown) longest = std::max(longest, menus_[open_menu_].items[i].text.size());
    // Each entry: check mark, blank, text, blank.
    int width = int(longest) + 3;
    int left = std::min(menus_[open_menu_].bar_col, kScreenCols - width);
    Window w = layer(3, left, 2 + int(shown.size()), left + width - 1, kBarFg, kBarBg, 1);
    frame(w);
    for (std::size_t r = 0; r < shown.size(); ++r) {
      int row = int(r) + 1;
      const MenuItem& item = menus_[open_menu_].items[shown[r]];
      if (item.text == "-") {
        put(w, row, 0, cp437::kTeeRight, kBarFg, kBarBg);
        for (int c = 1; c <= width; ++c) put(w, row, c, cp437::kHorizontal, kBarFg, kBarBg);
        put(w, row, width + 1, cp437::kTeeLeft, kBarFg, kBarBg);
        continue;
      }
      bool sel = shown[r] == open_entry_;
      int fg = sel ? kSelectedFg : kBarFg, bg = sel ? kSelectedBg : kBarBg;
      int access_fg = sel ? kSelectedAccessFg : kAccessFg;
      if (item.state == 0) fg = access_fg = kDisabledFg;
      std::string line =
          std::string(1, char(item.state == 2 ? cp437::kCheckMark : ' ')) + " " + item.text;
      line = fixed(line, std::size_t(width));
      for (int c = 0; c < width; ++c)
        put(w, row, c + 1, static_cast<unsigned char>(line[std::size_t(c)]),
            c == item.key + 1 ? access_fg : fg, bg);
    }
    menu_layers_.push_back(std::move(w));
  }
  changed();
}

int ScreenModel::menu_at(int col) const {
  for (int m = 1; m <= kMaxMenus; ++m) {
    int start = menus_[m].bar_col;
    if (start && col >= start - 1 && col <= start + int(menus_[m].items[0].text.size())) return m;
  }
  return 0;
}

int ScreenModel::first_menu() const { return step_menu(0, 1); }

int ScreenModel::step_menu(int menu, int delta) const {
  for (int n = 1; n <= kMaxMenus; ++n) {
    int m = ((menu - 1 + delta * n) % kMaxMenus + kMaxMenus) % kMaxMenus + 1;
    if (menu == 0) m = delta > 0 ? n : kMaxMenus + 1 - n;
    if (menus_[m].bar_col && menus_[m].items[0].state >= 1) return m;
  }
  return 0;
}

int ScreenModel::step_entry(int menu, int entry, int delta) const {
  auto usable = [this, menu](int i) {
    const MenuItem& item = menus_[menu].items[i];
    return item.state >= 1 && item.text != "-";
  };
  for (int n = 1; n <= kMaxMenuItems; ++n) {
    int i = ((entry - 1 + delta * n) % kMaxMenuItems + kMaxMenuItems) % kMaxMenuItems + 1;
    if (entry == 0) i = delta > 0 ? n : kMaxMenuItems + 1 - n;
    if (usable(i)) return i;
  }
  return 0;
}

int ScreenModel::access_entry(int menu, unsigned char letter) const {
  for (int i = 1; i <= kMaxMenuItems; ++i) {
    const MenuItem& item = menus_[menu].items[i];
    if (item.state < 1 || item.text == "-" || item.key < 1 || item.key > int(item.text.size()))
      continue;
    if (to_upper(item.text[std::size_t(item.key - 1)]) == to_upper(char(letter))) return i;
  }
  return 0;
}

int ScreenModel::access_menu(unsigned char letter) const {
  for (int m = 1; m <= kMaxMenus; ++m) {
    const MenuItem& title = menus_[m].items[0];
    if (!menus_[m].bar_col || title.state < 1 || title.key < 1 ||
        title.key > int(title.text.size()))
      continue;
    if (to_upper(title.text[std::size_t(title.key - 1)]) == to_upper(char(letter))) return m;
  }
  return 0;
}

bool ScreenModel::run_menu(int menu) {
  auto open = [this](int m) {
    open_menu_ = m;
    open_entry_ = step_entry(m, 0, 1);
    draw_pull_down();
  };
  auto close = [this] {
    open_menu_ = open_entry_ = 0;
    menu_layers_.clear();
    changed();
  };
  auto choose = [this, &close](int entry) {
    pending_menu_ = open_menu_;
    pending_entry_ = entry;
    close();
    return true;
  };
  open(menu);
  for (;;) {
    Key k = read_key(true);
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
        open_entry_ = step_entry(open_menu_, 0, k.code == KeyCode::kHome ? 1 : -1);
        draw_pull_down();
        break;
      case KeyCode::kEnter:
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
          if (m == 0 || m == open_menu_) {
            close();
            return false;
          }
          open(m);
          break;
        }
        if (menu_layers_.size() < 2) {
          close();
          return false;
        }
        const Window& w = menu_layers_[1];
        if (k.row < w.otop || k.row >= w.otop + w.orows || k.col < w.oleft ||
            k.col >= w.oleft + w.ocols) {
          close();
          return false;
        }
        std::vector<int> shown = shown_entries(open_menu_);
        int r = k.row - w.top;
        if (r >= 0 && r < int(shown.size()) && k.col >= w.left && k.col <= w.right) {
          const MenuItem& item = menus_[open_menu_].items[shown[std::size_t(r)]];
          if (item.state >= 1 && item.text != "-") return choose(shown[std::size_t(r)]);
        }
        break;
      }
      case KeyCode::kResize:
        changed();
        break;
      default:
        break;
    }
  }
}

std::string ScreenModel::menu_inkey() {
  Key k = read_key(false);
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
      changed();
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
  if (menu == 0 || (menus_[menu].items[0].state < 1)) return "";
  return run_menu(menu) ? "menu" : "";
}

int ScreenModel::menu_check(int query) {
  switch (query) {
    case 0: {
      int menu = pending_menu_;
      if (menu) {
        last_entry_ = pending_entry_;
        pending_menu_ = pending_entry_ = 0;
      }
      return menu;
    }
    case 1:
      return last_entry_;
    case 2:
      return pending_menu_ != 0;
    default:
      return 0;
  }
}

}  // namespace scrivlox
