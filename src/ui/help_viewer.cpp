#include "ui/help_viewer.h"

namespace scrivlox {

int show_help(Context&, int) { return 0; }

}  // namespace scrivlox
