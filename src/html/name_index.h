// Names as the run groups them: under the lines' rules byte for byte in their first 20 bytes
// (as the work store keeps them), under the language's case-blind over their whole length (an
// entry keeps the spelling it met first).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/text.h"

namespace scrivlox {

// The bytes of a name that count under the lines' rules.
constexpr std::size_t kClassicNameBytes = 20;

struct NameHash {
  bool fold = false;
  std::size_t operator()(std::string_view s) const {
    if (!fold) return std::hash<std::string_view>{}(s.substr(0, kClassicNameBytes));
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
    if (!fold) return a.substr(0, kClassicNameBytes) == b.substr(0, kClassicNameBytes);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (to_upper(a[i]) != to_upper(b[i])) return false;
    return true;
  }
};

using NameIndex = std::unordered_map<std::string_view, uint32_t, NameHash, NameEqual>;
inline NameIndex name_index(bool fold) { return NameIndex(0, NameHash{fold}, NameEqual{fold}); }

}  // namespace scrivlox
