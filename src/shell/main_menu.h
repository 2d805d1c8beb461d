// The interactive screen: the menu bar, the commands behind its entries and the status panel
// that shows the settings.
#pragma once

#include "shell/context.h"

namespace scrivlox {

// What the status panel draws: the frame, the labels and every value; every value; or the values
// of one group of settings.
enum class PanelGroup {
  kFrameAndValues = -1,
  kValues = 0,
  kInputFile = 1,
  kOutput = 2,
  kMakList = 3,
  kIndentedSource = 4,
  kProcessing = 5,
  kPageLayout = 6,
};

void status_panel(Context& ctx, PanelGroup group);
void define_menu_bar(Context& ctx);
// Carries out the pending menu choice; true when the choice was File > Exit.
bool menu_command(Context& ctx);

}  // namespace scrivlox
