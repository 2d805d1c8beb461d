// The settings dialogs of the Options and File menus, and the printer list.
#pragma once

#include <string>

#include "platform/window_kit.h"
#include "run/options.h"

namespace scrivlox {

struct HelpTopics;

void page_layout_dialog(WindowKit& kit, Options& opt);
// A new help path reloads the help topics.
void path_definitions_dialog(WindowKit& kit, Options& opt, HelpTopics& help);
void output_device_dialog(WindowKit& kit, Options& opt);
void processing_options_dialog(WindowKit& kit, Options& opt);
// Sets name to the chosen port, or to "" when the list is cancelled.
void choose_printer(WindowKit& kit, std::string& name);

}  // namespace scrivlox
