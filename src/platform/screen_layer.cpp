/*
 * Builds a rectangle of cells and prints text into it. Drawing goes through put, which turns
 * interior positions into an index in the row-by-row cell vector; scroll_up copies cells directly.
 * The cursor in row and col carries over from one print to the next, so each call continues where
 * the last one stopped.
 */
#include "platform/screen_layer.h"

#include <algorithm>

namespace scrivlox {

Layer Layer::covering(int top, int left, int bottom, int right, int fg, int bg, Border border) {
  Layer w;
  w.top = top;
  w.left = left;
  w.bottom = std::max(bottom, top);
  w.right = std::max(right, left);
  w.fg = fg;
  w.bg = bg;
  w.border = border;
  // A border adds one cell on every side: interior rows 5 to 9 give otop 4 and orows 7, while
  // without a border otop is 5 and orows 5.
  int edge = border == Border::kNone ? 0 : 1;
  w.otop = w.top - edge;
  w.oleft = w.left - edge;
  w.orows = w.height() + 2 * edge;
  w.ocols = w.width() + 2 * edge;
  w.cells.assign(std::size_t(w.orows) * std::size_t(w.ocols),
                 Cell{' ', uint8_t(fg & 15), uint8_t(bg & 15)});
  return w;
}

void Layer::put(int row, int col, unsigned char ch, int fg, int bg) {
  int r = top + row - 1 - otop;
  int c = left + col - 1 - oleft;
  if (r < 0 || r >= orows || c < 0 || c >= ocols) return;
  cells[r * ocols + c] = Cell{ch, uint8_t(fg & 15), uint8_t(bg & 15)};
}

void Layer::draw_frame() {
  if (border == Border::kNone) return;
  using namespace cp437;
  bool dbl = border == Border::kDouble;
  int h = height(), wd = width();
  unsigned char horiz = dbl ? kDoubleHorizontal : kHorizontal;
  unsigned char vert = dbl ? kDoubleVertical : kVertical;
  for (int c = 1; c <= wd; ++c) {
    put(0, c, horiz, fg, bg);
    put(h + 1, c, horiz, fg, bg);
  }
  for (int r = 1; r <= h; ++r) {
    put(r, 0, vert, fg, bg);
    put(r, wd + 1, vert, fg, bg);
  }
  put(0, 0, dbl ? kDoubleTopLeft : kTopLeft, fg, bg);
  put(0, wd + 1, dbl ? kDoubleTopRight : kTopRight, fg, bg);
  put(h + 1, 0, dbl ? kDoubleBottomLeft : kBottomLeft, fg, bg);
  put(h + 1, wd + 1, dbl ? kDoubleBottomRight : kBottomRight, fg, bg);
}

void Layer::scroll_up() {
  int wd = width();
  // Copies downwards from the top, so each row is read before it is overwritten. Only interior
  // cells move; the frame stays.
  for (int r = 1; r < height(); ++r)
    for (int c = 1; c <= wd; ++c) {
      int from = (top + r - otop) * ocols + (left + c - 1 - oleft);
      int to = (top + r - 1 - otop) * ocols + (left + c - 1 - oleft);
      cells[to] = cells[from];
    }
  for (int c = 1; c <= wd; ++c) put(height(), c, ' ', fg, bg);
}

void Layer::print_piece(const std::string& text, int piece_fg, int piece_bg) {
  for (std::size_t i = 0; i < text.size(); ++i)
    put(row, col + int(i), static_cast<unsigned char>(text[i]), piece_fg, piece_bg);
}

void Layer::print(PrintMode mode, const std::string& text) {
  int wd = width();
  // A row below the interior scrolls it up until the row is the last one.
  auto to_row = [this] {
    while (row > height()) {
      scroll_up();
      --row;
    }
  };
  auto next_row = [this] {
    ++row;
    col = 1;
  };
  // Scrolling waits until something is printed: a print that fills the last row of 5 leaves row at
  // 6, and the text moves up only when the next print begins.
  to_row();
  if (mode == PrintMode::kWrap || mode == PrintMode::kWordWrap) {
    std::string rest = text;
    for (;;) {
      if (col > wd) {
        next_row();
        to_row();
      }
      std::size_t room = std::size_t(wd - col + 1);
      std::size_t take = std::min(room, rest.size());
      // Breaks after the last blank that fits, which stays on the line. With 10 columns free,
      // "hello brave world" finds the blank at index 5 and prints "hello " first. A word with no
      // blank in reach is cut at the edge.
      if (mode == PrintMode::kWordWrap && rest.size() > room) {
        std::size_t blank = rest.rfind(' ', room - 1);
        if (blank != std::string::npos) take = blank + 1;
      }
      print_piece(rest.substr(0, take), text_fg, text_bg);
      col += int(take);
      rest.erase(0, take);
      if (rest.empty()) break;
      next_row();
      to_row();
    }
    next_row();
  } else if (mode == PrintMode::kCentre) {
    std::string piece = text.substr(0, std::size_t(wd));
    col = (wd - int(piece.size())) / 2 + 1;
    print_piece(piece, text_fg, text_bg);
    next_row();
  } else {
    int room = std::max(wd - col + 1, 0);
    std::string piece = text.substr(0, std::size_t(room));
    print_piece(piece, text_fg, text_bg);
    // The cursor stays just after the piece, possibly at wd + 1, where a following wrapped print
    // starts a new row.
    if (mode == PrintMode::kBeside) {
      col += int(piece.size());
    } else {
      next_row();
    }
  }
}

}  // namespace scrivlox
