#include "shell/processing.h"

namespace scrivlox {

void run_processing(Context&, int) {}

}  // namespace scrivlox
