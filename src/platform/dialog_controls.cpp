// Dialog controls and the dialog loop of the drawing model.
#include "platform/dialog_controls.h"

#include <algorithm>

#include "platform/screen_model.h"

namespace scrivlox {

// The cells a button takes up in its row, used alike for painting, erasing and hit tests. A
// command button "OK" from column 10 to 17 is 8 wide; from 10 to 11 it grows to 4 to fit the
// brackets. A check box or radio button takes four cells for its face plus the label, whatever its
// right edge says.
int button_width(const Button& b) {
  if (b.kind == ButtonKind::kCommand)
    return std::max(b.right - b.left + 1, int(b.label.size()) + 2);
  return int(b.label.size()) + 4;
}

void draw_button(Layer& w, const Button& b, bool focused) {
  using namespace cp437;
  int fg = w.text_fg, bg = w.text_bg;
  if (b.kind == ButtonKind::kCommand) {
    if (b.state == ButtonState::kReversed) std::swap(fg, bg);
    int width = button_width(b);
    for (int c = 0; c < width; ++c) w.put(b.top, b.left + c, ' ', fg, bg);
    // Centres the label: "OK" in 8 cells starts 3 in from the left. An odd spare cell goes to the
    // right.
    int start = b.left + (width - int(b.label.size())) / 2;
    for (std::size_t i = 0; i < b.label.size(); ++i)
      w.put(b.top, start + int(i), static_cast<unsigned char>(b.label[i]), fg, bg);
    int mark_fg = b.state == ButtonState::kDefault ? w.highlight : fg;
    // Pointers in place of the brackets show the focus, so it stays visible whatever colours the
    // state has chosen.
    w.put(b.top, b.left, focused ? kPointRight : '[', mark_fg, bg);
    w.put(b.top, b.left + width - 1, focused ? kPointLeft : ']', mark_fg, bg);
    return;
  }
  bool on = b.state == ButtonState::kOn;
  std::string face = b.kind == ButtonKind::kCheckBox
                         ? std::string("[") + (on ? 'X' : ' ') + "] "
                         : std::string("(") + char(on ? kBullet : ' ') + ") ";
  std::string text = face + b.label;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The focus reverses only the label, not the box in front of it.
    bool label = i >= face.size();
    w.put(b.top, b.left + int(i), static_cast<unsigned char>(text[i]), focused && label ? bg : fg,
          focused && label ? fg : bg);
  }
}

// Paints the visible part of a field and first scrolls it to the cursor. The new offset stays in
// the field, and run_dialog() needs it to place a click.
void draw_field(Layer& w, Field& f) {
  int fg = color_code(f.colors.fg), bg = color_code(f.colors.bg);
  // A field opened with the standard window colours follows the window's current text colours
  // instead.
  if (f.colors.fg == kWindowColors.fg && f.colors.bg == kWindowColors.bg) {
    fg = w.text_fg;
    bg = w.text_bg;
  }
  // Keep the cursor inside the shown part; a full field shows its last character under it.
  if (f.maximum <= f.visible) {
    f.offset = 0;
  } else {
    // With maximum 20, 10 visible cells and pos 20, at is 19 and the offset becomes 10, so
    // characters 10 to 19 show.
    int at = std::min(f.pos, f.maximum - 1);
    if (at < f.offset) f.offset = at;
    if (at >= f.offset + f.visible) f.offset = at - f.visible + 1;
  }
  for (int i = 0; i < f.visible; ++i) {
    std::size_t k = std::size_t(f.offset + i);
    // Cells past the end of the text are painted blank, which also wipes characters just deleted.
    unsigned char ch = k < f.text.size() ? static_cast<unsigned char>(f.text[k]) : ' ';
    w.put(f.row, f.col + i, ch, fg, bg);
  }
}

// Takes a screen position; w.top and w.left are the screen position of the window's cell (1, 1).
// Where buttons overlap, the first in the list wins. The result points into the vector and is good
// only until that changes.
const Button* button_at(const Layer& w, const std::vector<Button>& buttons, int row, int col) {
  int r = row - w.top + 1, c = col - w.left + 1;
  for (const Button& b : buttons)
    if (r >= b.top && r <= b.bottom && c >= b.left && c <= b.left + button_width(b) - 1) return &b;
  return nullptr;
}

Field* field_at(const Layer& w, std::vector<Field>& fields, int row, int col) {
  int r = row - w.top + 1, c = col - w.left + 1;
  for (Field& f : fields)
    if (r == f.row && c >= f.col && c < f.col + f.visible) return &f;
  return nullptr;
}

// Changes the text and the cursor but neither scrolls nor draws, so draw_field() must follow. pos
// stays between 0 and the text's length: typing x at pos 1 of "ab" gives "axb" with pos 2. A full
// field ignores further characters.
void edit_field(Field& f, const Key& k) {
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

// ---------------------------------------------------------------------------------------------
// The kit's dialog operations on the current window

Button* ScreenModel::button(Window& w, int id) {
  for (Button& b : w.buttons)
    if (b.id == id) return &b;
  return nullptr;
}

Field* ScreenModel::field(Window& w, int id) {
  for (Field& f : w.fields)
    if (f.id == id) return &f;
  return nullptr;
}

void ScreenModel::draw_controls(Window& w) {
  for (const Button& b : w.buttons) draw_button(w, b, w.focus_button == b.id);
}

// Opens a button in the current window or, if the id is already there, replaces it in its place in
// the list.
void ScreenModel::open_button(int id, ButtonState state, const std::string& label, int top,
                              int left, int bottom, int right, ButtonKind kind) {
  Window* w = current();
  if (!w) return;
  std::size_t total = 0;
  // The limit holds for all windows together. It stops only new buttons, which are then neither
  // stored nor drawn; a replacement always fits.
  for (const Window& other : windows_) total += other.buttons.size();
  Button b{id, state, kind, label, top, left, std::max(bottom, top), right};
  if (Button* old = button(*w, id)) {
    *old = b;
  } else {
    if (total >= std::size_t(kMaxButtons)) return;
    w->buttons.push_back(b);
  }
  draw_button(*w, b, w->focus_button == b.id);
  changed();
}

// Id 0 closes all buttons of the current window.
void ScreenModel::close_button(int id) {
  Window* w = current();
  if (!w) return;
  for (auto it = w->buttons.begin(); it != w->buttons.end();) {
    if (id != 0 && it->id != id) {
      ++it;
      continue;
    }
    int width = button_width(*it);
    // Blanks the same cells that draw_button() painted, in the window's base colours, so it has to
    // happen before the entry is erased.
    for (int c = 0; c < width; ++c) w->put(it->top, it->left + c, ' ', w->fg, w->bg);
    if (w->focus_button == it->id) w->focus_button = 0;
    it = w->buttons.erase(it);
  }
  changed();
}

void ScreenModel::set_button_state(int id, ButtonState state) {
  Window* w = current();
  Button* b = w ? button(*w, id) : nullptr;
  if (!b) return;
  b->state = state;
  draw_button(*w, *b, w->focus_button == b->id);
  changed();
}

void ScreenModel::toggle_button(int id) {
  Window* w = current();
  Button* b = w ? button(*w, id) : nullptr;
  if (!b) return;
  // Off and on of a check box are normal and default of a command button; reversed stays.
  if (b->state == ButtonState::kOff)
    set_button_state(id, ButtonState::kOn);
  else if (b->state == ButtonState::kOn)
    set_button_state(id, ButtonState::kOff);
}

// Opens or replaces a field, with the text cut to maximum and the cursor after its last character.
// The limit on new fields counts those of all windows.
void ScreenModel::open_edit_field(int id, const std::string& text, int row, int col, Colors colors,
                                  int visible, int maximum) {
  Window* w = current();
  if (!w) return;
  std::size_t total = 0;
  for (const Window& other : windows_) total += other.fields.size();
  Field f{id,
          text.substr(0, std::size_t(std::max(maximum, 0))),
          row,
          col,
          colors,
          std::max(visible, 1),
          std::max(maximum, 0)};
  f.pos = int(f.text.size());
  Field* slot = field(*w, id);
  if (slot) {
    *slot = f;
  } else {
    if (total >= std::size_t(kMaxEditFields)) return;
    w->fields.push_back(f);
    // Taken only after push_back(), which may move the fields. The stored field is the one to
    // draw, because draw_field() sets its offset.
    slot = &w->fields.back();
  }
  draw_field(*w, *slot);
  changed();
}

// Searches from the last window back to the first, so if two hold the same id, the later one
// answers. An unknown id gives the same empty text as an empty field.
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
    w->put(top, c, kHorizontal, w->fg, w->bg);
    w->put(bottom, c, kHorizontal, w->fg, w->bg);
  }
  for (int r = top + 1; r < bottom; ++r) {
    w->put(r, left, kVertical, w->fg, w->bg);
    w->put(r, right, kVertical, w->fg, w->bg);
  }
  w->put(top, left, kTopLeft, w->fg, w->bg);
  w->put(top, right, kTopRight, w->fg, w->bg);
  w->put(bottom, left, kBottomLeft, w->fg, w->bg);
  w->put(bottom, right, kBottomRight, w->fg, w->bg);
  changed();
}

// Columns 0 and width() + 1 lie on the border, where tees join the line to it, double ones for a
// double border.
void ScreenModel::draw_separator(int row) {
  Window* w = current();
  if (!w) return;
  using namespace cp437;
  for (int c = 1; c <= w->width(); ++c) w->put(row, c, kHorizontal, w->fg, w->bg);
  if (w->border != Border::kNone) {
    bool dbl = w->border == Border::kDouble;
    w->put(row, 0, dbl ? kDoubleTeeRight : kTeeRight, w->fg, w->bg);
    w->put(row, w->width() + 1, dbl ? kDoubleTeeLeft : kTeeLeft, w->fg, w->bg);
  }
  changed();
}

// Handles keys until one of them ends the dialog, then leaves the outcome for last_dialog_event().
// Editing keys stay inside the loop and change the focused field. Button and field never both have
// the focus: a button_id above 0 wins and field_id is ignored. Without a window the outcome is the
// same as for Esc.
void ScreenModel::run_dialog(int button_id, int field_id) {
  // Cleared first, so that the ids of an earlier click do not show up with a keyboard event.
  event_button_ = event_field_ = 0;
  Window* w = current();
  if (!w) {
    event_kind_ = kEventEsc;
    return;
  }
  w->focus_button = button_id > 0 ? button_id : 0;
  w->focus_field = button_id > 0 ? 0 : field_id;
  draw_controls(*w);
  for (Field& f : w->fields) draw_field(*w, f);
  changed();
  for (;;) {
    Key k = read_key(true);
    w = current();  // a probe may not change windows, but stay safe
    if (!w) {
      event_kind_ = kEventEsc;
      return;
    }
    // Looked up again for each key rather than kept, as the pointer would not survive a change of
    // the window's fields.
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
        if (const Button* b = button_at(*w, w->buttons, k.row, k.col)) {
          event_kind_ = kEventButton;
          event_button_ = b->id;
          return;
        }
        if (Field* hit = field_at(*w, w->fields, k.row, k.col)) {
          // Puts the cursor under the click: screen column 17 in a window with left 10 is window
          // column 8; for a field at column 5 with offset 2 that gives position 5, or the end of a
          // shorter text. The focus itself does not move here; the caller learns the field from
          // the event.
          hit->pos =
              std::min(hit->offset + (k.col - w->left + 1 - hit->col), int(hit->text.size()));
          event_kind_ = kEventField;
          event_field_ = hit->id;
          return;
        }
        break;
      case KeyCode::kChar:
        // A space is an event only while a button has the focus; in a field it is typed like other
        // characters.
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
        // Null while a button has the focus, so editing keys then do nothing.
        if (f) {
          edit_field(*f, k);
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

// Asking for the kind also copies the two ids, and the id queries answer from that copy. The kind
// therefore has to be asked first after each run_dialog(); until then the ids are those of the
// event before.
int ScreenModel::last_dialog_event(int query) {
  switch (query) {
    case kEventKind:
      current_button_ = event_button_;
      current_field_ = event_field_;
      return event_kind_;
    case kEventButtonId:
      return current_button_;
    case kEventFieldId:
      return current_field_;
    default:
      return 0;
  }
}

}  // namespace scrivlox
