#include "shell/conventional.h"

#include <cstdio>

namespace scrivlox {

ConventionalResult parse_conventional(Context&, int, char**) {
  ConventionalResult r;
  std::fputs("scrivlox: use the DOS form of the command line, for example scrivlox /FMAIN.PRG "
             "/OMAIN.LST /G; \"scrivlox /?\" lists the options\n",
             stderr);
  r.exit_now = true;
  r.status = 2;
  return r;
}

void apply_conventional(Context&, const ConventionalResult&) {}

int check_status(const Context&) { return 0; }

}  // namespace scrivlox
