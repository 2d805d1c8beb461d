#include "shell/main_menu.h"

namespace scrivlox {

void status_panel(Context&, int) {}
void define_menu_bar(Context&) {}
bool menu_command(Context& ctx) {
  ctx.kit->menu_check(0);
  return false;
}

}  // namespace scrivlox
