// Names as the run groups them: byte for byte under the lines' rules, case-blind under the
// language's (an entry keeps the spelling it met first).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/text.h"

namespace scrivlox {

struct NameHash {
  bool fold = false;
  std::size_t operator()(std::string_view s) const {
    if (!fold) return std::hash<std::string_view>{}(s);
    uint64_t h = 14695981039346656037ull;
    for (char c : s) {
      h ^= static_cast<unsigned char>(to_upper(c));
      h *= 1099511628211ull;
    }
    return std::size_t(h);
  }
};

struct NameEqual {
  bool fold = false;
  bool operator()(std::string_view a, std::string_view b) const {
    if (!fold || a.size() != b.size()) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (to_upper(a[i]) != to_upper(b[i])) return false;
    return true;
  }
};

using NameIndex = std::unordered_map<std::string_view, uint32_t, NameHash, NameEqual>;
inline NameIndex name_index(bool fold) { return NameIndex(0, NameHash{fold}, NameEqual{fold}); }

}  // namespace scrivlox
