// The text order of the work store. Trailing blanks do not count. Texts compare first without
// regard to letter case, byte by byte, where the ASCII letters sort after every other byte and
// every other byte keeps the order of its code; a text that is a beginning of the other sorts
// first. Texts equal so far are then told apart by their bytes, so each exact text forms one
// contiguous run next to its case variants ("A" before "a").
#pragma once

#include <string_view>

namespace scrivlox {

int xref_compare(std::string_view a, std::string_view b);

}  // namespace scrivlox
