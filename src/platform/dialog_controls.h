// The controls of a dialog window: command buttons, check boxes, option buttons and one-line
// edit fields, and how each is drawn into its window's layer, found under a click and edited by
// a key. Positions are window-interior rows and columns. The dialog loop that drives them is
// ScreenModel::run_dialog (dialog_controls.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/screen_keys.h"
#include "platform/screen_layer.h"
#include "platform/window_kit.h"

namespace scrivlox {

struct Button {
  int id;
  ButtonState state;
  ButtonKind kind;
  std::string label;
  int top, left, bottom, right;
};

struct Field {
  int id;
  std::string text;
  int row, col;
  Colors colors;
  int visible, maximum;
  int pos = 0;     // cursor position in text
  int offset = 0;  // first character shown
};

// The columns a button covers: a command button at least its label and its two marks, a check
// box or an option button "[X] label" or "(*) label".
int button_width(const Button& b);
void draw_button(Layer& w, const Button& b, bool focused);
// Draws the field's visible part, first moving it so that the cursor stays inside.
void draw_field(Layer& w, Field& f);
// The control under a screen position, or nullptr.
const Button* button_at(const Layer& w, const std::vector<Button>& buttons, int row, int col);
Field* field_at(const Layer& w, std::vector<Field>& fields, int row, int col);
// What a printable key, Backspace, Del, Left, Right, Home or End does to a field's text and
// cursor; other keys leave it alone.
void edit_field(Field& f, const Key& k);

}  // namespace scrivlox
