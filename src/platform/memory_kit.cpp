/*
 * Replays a queue of scripted keys and probes to the toolkit's loops and turns the composed screen
 * into plain strings. Keys, typed text and probes share the queue, so they take effect in the
 * order they were added.
 */
#include "platform/memory_kit.h"

#include <stdexcept>

namespace scrivlox {

namespace {

// Esc answers given in a row before the kit decides that a loop ignores Esc.
constexpr int kStarvedLimit = 50;

}  // namespace

void MemoryKit::press(KeyCode code, int times) {
  for (int i = 0; i < times; ++i) press(code == KeyCode::kSpace ? Key::chr(' ') : Key::of(code));
}

// Space is stored as the character a keyboard would deliver, so loops see one form of it.
void MemoryKit::press(const Key& key) {
  script_.push_back(Step{key.code == KeyCode::kSpace ? Key::chr(' ') : key, nullptr});
}

void MemoryKit::type(const std::string& text) {
  for (char c : text) press(Key::chr(c));
}

void MemoryKit::at_this_point(std::function<void(MemoryKit&)> probe) {
  script_.push_back(Step{Key{}, std::move(probe)});
}

void MemoryKit::snapshot() {
  at_this_point([](MemoryKit& kit) { kit.snapshots_.push_back(kit.screen_text()); });
}

Key MemoryKit::read_key(bool wait) {
  while (!script_.empty()) {
    // Taken off the queue before its probe runs, so the probe may read keys or extend the script
    // itself.
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.probe) {
      step.probe(*this);
      continue;
    }
    starved_in_a_row_ = 0;
    return step.key;
  }
  if (!wait) return Key{};
  ++starved_;
  // Fifty waiting reads in a row get Esc and the 51st throws. A scripted key restarts the count; a
  // probe does not.
  if (++starved_in_a_row_ > kStarvedLimit)
    throw std::runtime_error("MemoryKit: the script is empty and a modal loop ignores Esc");
  return Key::of(KeyCode::kEsc);
}

std::string MemoryKit::text(int row, int col, int count) {
  std::string s;
  for (int c = col; c < col + count; ++c) {
    unsigned char ch = char_at(row, c);
    s += ch == 0 ? ' ' : char(ch);
  }
  return s;
}

std::string MemoryKit::screen_text() {
  std::string s;
  for (int r = 1; r <= kScreenRows; ++r) s += row_text(r) + "\n";
  return s;
}

std::string MemoryKit::window_row(int handle, int row) {
  int top, left, bottom, right;
  if (!window_rect(handle, top, left, bottom, right)) return "";
  return text(top + row - 1, left, right - left + 1);
}

bool MemoryKit::shows(const std::string& needle) {
  return screen_text().find(needle) != std::string::npos;
}

}  // namespace scrivlox
