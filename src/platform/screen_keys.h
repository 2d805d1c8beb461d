// The keys and mouse clicks that the toolkit's modal loops read: what an end (the terminal or
// the in-memory screen) delivers, already translated from its own codes.
#pragma once

#include <cstdint>

namespace scrivlox {

enum class KeyCode : uint8_t {
  kNone,  // nothing arrived in time
  kChar,  // a printable byte in ch
  kEnter,
  kEsc,
  kTab,
  kBackTab,
  kBackspace,
  kDel,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kF10,
  kAlt,     // Alt with the letter in ch
  kClick,   // left button pressed at screen row, col
  kResize,  // the terminal changed size: redraw
  kSpace,   // for scripts: the memory kit turns it into kChar ' '
};

struct Key {
  KeyCode code = KeyCode::kNone;
  unsigned char ch = 0;
  int row = 0;
  int col = 0;

  static Key of(KeyCode code) { return Key{code, 0, 0, 0}; }
  static Key chr(char c) { return Key{KeyCode::kChar, static_cast<unsigned char>(c), 0, 0}; }
  static Key alt(char c) { return Key{KeyCode::kAlt, static_cast<unsigned char>(c), 0, 0}; }
  static Key click(int row, int col) { return Key{KeyCode::kClick, 0, row, col}; }
};

}  // namespace scrivlox
