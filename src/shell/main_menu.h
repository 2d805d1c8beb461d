// The interactive screen: the menu bar, the commands behind its entries and the status panel
// that shows the settings.
#pragma once

#include "shell/context.h"

namespace scrivlox {

// Group -1 draws frame, labels and every value; 0 every value; 1..6 one group of values.
void status_panel(Context& ctx, int group);
void define_menu_bar(Context& ctx);
// Carries out the pending menu choice; true when the choice was File > Exit.
bool menu_command(Context& ctx);

}  // namespace scrivlox
