// A problem the run found, for the check mode: the file that holds the line, its physical line
// number (0 when the problem belongs to no line) and the message as the listing shows it.
#pragma once

#include <cstdint>
#include <string>

namespace scrivlox {

struct Problem {
  std::string file;
  int32_t line;
  std::string message;
};

}  // namespace scrivlox
