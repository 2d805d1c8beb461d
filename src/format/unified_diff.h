// A unified diff of a file and its formatted text, as `diff -u` writes it with the labels
// a/PATH and b/PATH, so that `patch -p1` applies it. The formatter never adds or removes a
// line, so the two texts' lines pair up one to one and no search for a common part is needed;
// lines are what patch calls lines, the bytes up to and with each LF (a CR stays in its line).
#pragma once

#include <string>
#include <string_view>

namespace scrivlox {

// "" when the texts are the same. Both must hold the same number of LF bytes.
std::string unified_diff(std::string_view before, std::string_view after, const std::string& path);

}  // namespace scrivlox
