// Alerts and the pick list of the drawing model: the two modal boxes that run their own key
// loop and close their window before they answer.
#include <algorithm>

#include "platform/headless_kit.h"
#include "platform/screen_model.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr Colors kAlertColors{Color::kWhite, Color::kCyan};
constexpr Color kAlertHighlight = Color::kYellow;
constexpr Colors kListColors{Color::kBlack, Color::kGrey};
constexpr Colors kListSelected{Color::kWhite, Color::kBlue};
constexpr Color kListHighlight = Color::kWhite;

// The pick list's window and the places inside it.
constexpr Box kListWindow{.top = 5, .left = 20, .bottom = 19, .right = 60};
constexpr int kListRows = 12;
constexpr int kListFirstRow = 2, kListFirstCol = 3, kListWidth = 37, kListButtonRow = 15;
constexpr int kListOk = 1, kListCancel = 2;

// Room a command button needs around its label in an alert: "[ OK ]".
constexpr int kAlertButtonPad = 4;

// The rows of one line of an alert's text in a box `width` columns wide. Rows break at blanks,
// which are dropped at the break and kept inside a row; a word longer than the box starts a
// row of its own and is cut at the box's width.
std::vector<std::string> wrap_at_blanks(const std::string& text, std::size_t width) {
  std::vector<std::string> rows(1);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t word = text.find_first_not_of(' ', i);
    if (word == std::string::npos) {
      // Blanks at the end are kept as far as they fit.
      std::size_t room = width - std::min(width, rows.back().size());
      rows.back() += text.substr(i, room);
      break;
    }
    std::size_t end = std::min(text.find(' ', word), text.size());
    std::string gap = text.substr(i, word - i), w = text.substr(word, end - word);
    if (rows.back().size() + gap.size() + w.size() <= width) {
      rows.back() += gap + w;
    } else {
      if (!rows.back().empty()) rows.emplace_back();
      for (; w.size() > width; w.erase(0, width)) {
        rows.back() = w.substr(0, width);
        rows.emplace_back();
      }
      rows.back() = w;
    }
    i = end;
  }
  return rows;
}

}  // namespace

int ScreenModel::show_alert(PrintMode mode, const std::string& text, const Box& box,
                            const std::string& b1, const std::string& b2, const std::string& b3) {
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
  int width = box.right - box.left + 1;
  int needed = int(labels.size()) - 1;
  for (const std::string& l : labels) needed += int(l.size()) + kAlertButtonPad;
  // The frame lies one cell outside the interior.
  bool fits = box.top >= 2 && box.left >= 2 && box.bottom <= kScreenRows - 1 &&
              box.right <= kScreenCols - 1 && box.top <= box.bottom && needed <= width;
  int handle = next_window_handle();
  if (!fits || handle == 0) return 0;

  open_window(handle, {.interior = box,
                       .text = kAlertColors,
                       .fill = kAlertColors,
                       .highlight = kAlertHighlight,
                       .border = Border::kDouble});
  // The text is laid out on a page as long as it needs. The box shows it above the buttons'
  // row, from the top; Up, Down, Page Up, Page Down, Home and End move through a longer text.
  int height = box.bottom - box.top + 1;
  int text_rows = height > 1 ? height - 1 : 1;
  int page_rows = int(text.size()) + 2;
  for (char ch : text) page_rows += ch == '|';
  int alert_fg = color_code(kAlertColors.fg), alert_bg = color_code(kAlertColors.bg);
  Layer page = Layer::covering(1, 1, page_rows, width, alert_fg, alert_bg, Border::kNone);
  page.text_fg = alert_fg;
  page.text_bg = alert_bg;
  std::size_t start = 0;
  // A message in kWrap breaks at blanks here; the other modes are the layer's own.
  const bool wrap = mode == PrintMode::kWrap;
  for (;;) {
    std::size_t bar = text.find('|', start);
    std::string line = text.substr(start, bar == std::string::npos ? bar : bar - start);
    if (wrap)
      for (const std::string& row : wrap_at_blanks(line, std::size_t(width)))
        page.print(PrintMode::kLine, row);
    else
      page.print(mode, line);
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
    open_button(i + 1, ButtonState::kNormal, labels[std::size_t(i)], height, col, height,
                col + w - 1, ButtonKind::kCommand);
    col += w + gap;
  }

  int focus = 1, answer = -1;
  while (answer < 0) {
    Window& w = *current();
    for (int r = 1; r <= text_rows && r <= used; ++r)
      for (int c = 1; c <= width; ++c) {
        const Cell& cell = page.cells[std::size_t((first + r - 1) * width + c - 1)];
        w.put(r, c, cell.ch, cell.fg, cell.bg);
      }
    if (last_first > 0) {
      w.put(1, width + 1, first > 0 ? cp437::kArrowUp : cp437::kDoubleVertical, w.fg, w.bg);
      w.put(text_rows, width + 1, first < last_first ? cp437::kArrowDown : cp437::kDoubleVertical,
            w.fg, w.bg);
    }
    w.focus_button = focus;
    draw_controls(w);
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
        if (const Button* b = button_at(w, w.buttons, k.row, k.col)) answer = b->id;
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
  open_window(1, {.interior = kListWindow,
                  .text = kListColors,
                  .fill = kListColors,
                  .highlight = kListHighlight,
                  .border = Border::kSingle});
  draw_box(kListFirstRow - 1, kListFirstCol - 1, kListFirstRow + kListRows,
           kListFirstCol + kListWidth);
  open_button(kListOk, ButtonState::kDefault, "OK", kListButtonRow, 8, kListButtonRow, 15,
              ButtonKind::kCommand);
  open_button(kListCancel, ButtonState::kNormal, "Cancel", kListButtonRow, 26, kListButtonRow, 35,
              ButtonKind::kCommand);

  int list_fg = color_code(kListColors.fg), list_bg = color_code(kListColors.bg);
  int selected_fg = color_code(kListSelected.fg), selected_bg = color_code(kListSelected.bg);
  int selected = 0, first = 0, focus = 0;  // focus 0: the list, else the button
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
        w.put(kListFirstRow + i, kListFirstCol + c,
              static_cast<unsigned char>(item[std::size_t(c)]), sel ? selected_fg : list_fg,
              sel ? selected_bg : list_bg);
    }
    // Arrows on the box's right side tell that the list goes on above or below.
    int edge = kListFirstCol + kListWidth;
    w.put(kListFirstRow, edge, first > 0 ? cp437::kArrowUp : cp437::kVertical, w.fg, w.bg);
    w.put(kListFirstRow + kListRows - 1, edge,
          first + kListRows < count ? cp437::kArrowDown : cp437::kVertical, w.fg, w.bg);
    w.focus_button = focus;
    draw_controls(w);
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
        answer = focus == kListCancel ? 0 : selected + 1;
        break;
      case KeyCode::kEsc:
        answer = 0;
        break;
      case KeyCode::kChar:
        if (k.ch == ' ' && focus) {
          answer = focus == kListCancel ? 0 : selected + 1;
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
        if (const Button* b = button_at(w, w.buttons, k.row, k.col)) {
          answer = b->id == kListOk ? selected + 1 : 0;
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

}  // namespace scrivlox
