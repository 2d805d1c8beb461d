#include "platform/curses_kit.h"

namespace scrivlox {

std::unique_ptr<WindowKit> make_curses_kit() { return nullptr; }

}  // namespace scrivlox
