/*
 * Answers toolkit calls with no screen behind them, keeping only a table of open window handles.
 * Opening and closing windows mark that table, next_window_handle searches it, and a toolkit reset
 * or a pick list clears it. Alerts are printed and answered at once through esc_answer.
 */
#include "platform/headless_kit.h"

#include "platform/text.h"

namespace scrivlox {

int esc_answer(const std::string& b1, const std::string& b2, const std::string& b3) {
  // An empty b1 gives the single button "OK"; an empty b2 drops b3.
  if (b1.empty()) return 0;
  if (upper(b1) == "CANCEL") return 1;
  if (b2.empty()) return 0;
  if (upper(b2) == "CANCEL") return 2;
  if (!b3.empty() && upper(b3) == "CANCEL") return 3;
  return 0;
}

void HeadlessKit::toolkit_init() {
  for (bool& o : open_) o = false;
}

void HeadlessKit::open_window(int handle, const WindowDescription&) {
  if (handle >= 1 && handle <= kMaxWindows) open_[handle] = true;
}

void HeadlessKit::close_window(int handle) {
  if (handle == 0) {
    toolkit_init();
  } else if (handle >= 1 && handle <= kMaxWindows) {
    open_[handle] = false;
  }
}

int HeadlessKit::next_window_handle() {
  // The search reserves nothing: the same handle comes back until open_window marks it. Handle 0
  // means that none is free.
  for (int h = 1; h <= kMaxWindows; ++h)
    if (!open_[h]) return h;
  return 0;
}

int HeadlessKit::show_alert(PrintMode, const std::string& text, const Box&, const std::string& b1,
                            const std::string& b2, const std::string& b3) {
  std::string piece;
  for (char c : text) {
    if (c == '|') {
      std::fprintf(err_, "%s\n", piece.c_str());
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no bar behind it, so it is printed here; "A|B" gives two lines.
  std::fprintf(err_, "%s\n", piece.c_str());
  std::fflush(err_);
  return esc_answer(b1, b2, b3);
}

int HeadlessKit::list_box(const std::vector<std::string>&) {
  toolkit_init();
  return 0;
}

}  // namespace scrivlox
