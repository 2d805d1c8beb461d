// A problem the run found, for the check mode: the file that holds the line, its physical line
// number (0 when the problem belongs to no line) and the message as the listing shows it.
#pragma once

#include <cstdint>
#include <string>

namespace scrivlox {

// What a problem is about: the check formats name each kind, and an alert of the run is no
// finding in the source.
enum class ProblemKind {
  kStructure,      // a structure statement without the statement that opens it
  kQuote,          // an unpaired quotation mark
  kOpenStructure,  // a structure still open where its subroutine or file ends
  kBinaryFile,     // a file that looks binary rather than source text
  // Names the language reads only to their significant length (10 characters):
  kShadowedRoutine,  // a routine that never runs: another's name is the same to the language
  kMergedVariables,  // two variables of one routine that are one to the language
  kCutCall,          // a call that reaches its routine only by the significant part
  kMissingInclude,   // an INCLUDE statement whose file cannot be found or read
  kAlert,            // an alert of the run: a missing file, an output that failed
};

struct Problem {
  std::string file;
  int32_t line;
  std::string message;
  ProblemKind kind = ProblemKind::kAlert;
  // For an alert about a file (in `file`): why, in the system's words where it has them
  // ("Permission denied"). The conventional form prints "scrivlox: FILE: reason"; the screen
  // shows the message.
  std::string reason = "";
  // Where on the line the fault stands: from 1, in bytes of the line; 0 when not known.
  int32_t column = 0;
  // The column just past the fault's last byte (a point: the column itself); 0 with no column.
  int32_t end_column = 0;
};

}  // namespace scrivlox
