// The formatter's safety check: whether the reading of the formatted text says what the reading
// of the source says. Both are the models of one file read with the language's rules; they
// must hold the same lines with the same line ends and the same bytes after a Ctrl-Z, the same
// statements from the same physical lines, and in each statement the same words, strings and
// comments. What the options let change is the only difference allowed: leading blanks and
// TABs (never of a line that begins inside a string), the letter case of words outside a
// DECLARE statement with keyword_case, a first word written whole with expand_keywords, and
// trailing blanks with trim. The lines of TEXT blocks and text-merge lines must be the same
// bytes.
#pragma once

#include <cstdint>
#include <string>

#include "format/reindent.h"
#include "model/file_model.h"

namespace scrivlox {

struct Difference {
  int32_t line = 0;  // the first line of the statement (or the line) that differs
  std::string what;  // "" when the readings say the same
};

Difference compare_readings(const FileModel& before, const FileModel& after,
                            const FormatOptions& options);

}  // namespace scrivlox
