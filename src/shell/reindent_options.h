// What the command line asks of the formatter (--reindent and its options), as parsed; the
// run is in reindent_run.h.
#pragma once

#include <string>

#include "format/reindent.h"

namespace scrivlox {

struct ReindentRequest {
  bool on = false;          // --reindent
  bool any_option = false;  // one of the options below was given
  bool in_place = false;    // --in-place
  bool diff = false;        // --diff
  std::string stdin_name;   // --stdin-filename: the name standard input is reported under
  KeywordCase keyword_case = KeywordCase::kKeep;
  bool expand_keywords = false;
  bool indent_tabs = false;
  int tab_size = 0;  // --tab-size; 0 for the formatter's own
  bool trim = false;
};

}  // namespace scrivlox
