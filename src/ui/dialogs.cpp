#include "ui/dialogs.h"

namespace scrivlox {

namespace {
void not_yet(Context& ctx) { ctx.kit->show_alert(2, "Not available yet.", 10, 20, 14, 60, "OK", "", ""); }
}  // namespace

void page_layout_dialog(Context& ctx) { not_yet(ctx); }
void path_definitions_dialog(Context& ctx) { not_yet(ctx); }
void output_device_dialog(Context& ctx) { not_yet(ctx); }
void processing_options_dialog(Context& ctx) { not_yet(ctx); }
void choose_printer(Context& ctx, std::string&) { not_yet(ctx); }

}  // namespace scrivlox
