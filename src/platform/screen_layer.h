// One layer of the composed screen: a rectangle of cells that covers whatever lies beneath it.
// A window is a layer, its frame included, and so are the open menu's title and pull-down and
// the page on which an alert lays out its text before the box shows a part of it.
//
// Positions inside a layer are interior positions from 1: row 0 and height() + 1 are the frame
// lines, column 0 and width() + 1 the frame sides. Writing outside the cells is ignored, so
// nothing a caller prints can reach beyond the layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_kit.h"

namespace scrivlox {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// One cell: a code page 437 byte (0 shows as a blank) and the 16-colour text-mode colours.
struct Cell {
  unsigned char ch = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

// A colour as the cells hold it.
inline int color_code(Color c) { return static_cast<int>(c) & 15; }

struct Layer {
  int top = 0, left = 0, bottom = 0, right = 0;  // interior, screen positions
  int text_fg = 15, text_bg = 1, fg = 15, bg = 1, highlight = 14;
  Border border = Border::kNone;
  int row = 1, col = 1;     // cursor, interior positions
  int otop = 0, oleft = 0;  // screen position of the first cell (frame included)
  int orows = 0, ocols = 0;
  std::vector<Cell> cells;

  // A blank layer in fg on bg over the interior top..bottom, left..right, plus the frame's cells
  // when it has a border (the frame itself is drawn by draw_frame).
  static Layer covering(int top, int left, int bottom, int right, int fg, int bg, Border border);

  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
  void put(int row, int col, unsigned char ch, int fg, int bg);
  void draw_frame();
  // window_print's work in this layer: the text colours from the cursor, scrolling up past the
  // last row.
  void print(PrintMode mode, const std::string& text);

 private:
  void scroll_up();
  void print_piece(const std::string& text, int fg, int bg);
};

// Code page 437 characters the toolkit draws with.
namespace cp437 {
constexpr unsigned char kDoubleTopLeft = 201, kDoubleTopRight = 187, kDoubleBottomLeft = 200,
                        kDoubleBottomRight = 188, kDoubleVertical = 186, kDoubleHorizontal = 205;
constexpr unsigned char kTopLeft = 218, kTopRight = 191, kBottomLeft = 192, kBottomRight = 217,
                        kVertical = 179, kHorizontal = 196;
constexpr unsigned char kTeeRight = 195, kTeeLeft = 180;              // single frame, single line
constexpr unsigned char kDoubleTeeRight = 199, kDoubleTeeLeft = 182;  // double frame, single line
constexpr unsigned char kCheckMark = 251, kBullet = 7, kPointRight = 16, kPointLeft = 17,
                        kArrowUp = 24, kArrowDown = 25;
}  // namespace cp437

}  // namespace scrivlox
