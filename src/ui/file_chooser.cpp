#include "ui/file_chooser.h"

namespace scrivlox {

void choose_file(Context& ctx, int, std::string&) {
  ctx.kit->show_alert(2, "Not available yet.", 10, 20, 14, 60, "OK", "", "");
}

}  // namespace scrivlox
