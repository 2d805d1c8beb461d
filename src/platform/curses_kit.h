// The toolkit on the terminal, through ncurses.
#pragma once

#include <memory>

#include "platform/window_kit.h"

namespace scrivlox {

// The terminal kit, or nullptr when the terminal cannot be used.
std::unique_ptr<WindowKit> make_curses_kit();

}  // namespace scrivlox
