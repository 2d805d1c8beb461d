// The settings dialogs of the Options and File menus, and the printer list.
#pragma once

#include <string>

#include "shell/context.h"

namespace scrivlox {

void page_layout_dialog(Context& ctx);
void path_definitions_dialog(Context& ctx);
void output_device_dialog(Context& ctx);
void processing_options_dialog(Context& ctx);
// Sets name to the chosen port, or to "" when the list is cancelled.
void choose_printer(Context& ctx, std::string& name);

}  // namespace scrivlox
