// The functions the language's later versions (Visual FoxPro) added, which the older dialects'
// keyword lists do not hold: NVL(x, 0) or CREATEOBJECT("Form") in such code is the language's
// own function where no routine of the program answers the name, not a call that reaches
// nothing.
#pragma once

#include <string_view>

namespace scrivlox {

// Whether the name, case-blind and whole, is one of those functions.
bool is_later_function(std::string_view name);

}  // namespace scrivlox
