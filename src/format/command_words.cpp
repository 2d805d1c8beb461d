/*
 * Finds the command a word stands for by a plain scan of two constant tables, first the words read
 * only whole, then the commands that may be shortened. The comparison is byte for byte, so the
 * word must already be in upper case. The views returned point into the tables and stay valid for
 * the whole run.
 */
#include "format/command_words.h"

#include <iterator>

namespace scrivlox {

namespace {

constexpr std::size_t kShortest = 4;

// In alphabetical order. Words of fewer than four letters match only whole.
constexpr std::string_view kCommands[] = {
    "ACCEPT",    "ACTIVATE",  "APPEND",      "AVERAGE",    "BROWSE",     "CALCULATE", "CALL",
    "CANCEL",    "CASE",      "CHANGE",      "CLEAR",      "CLOSE",      "COMPILE",   "CONTINUE",
    "COPY",      "COUNT",     "CREATE",      "DEACTIVATE", "DECLARE",    "DEFINE",    "DELETE",
    "DIMENSION", "DIR",       "DISPLAY",     "DO",         "EDIT",       "EJECT",     "ELSE",
    "ENDCASE",   "ENDDO",     "ENDFOR",      "ENDIF",      "ENDSCAN",    "ENDTEXT",   "ERASE",
    "EXIT",      "EXPORT",    "EXTERNAL",    "FIND",       "FOR",        "FUNCTION",  "GATHER",
    "GO",        "GOTO",      "HELP",        "HIDE",       "IF",         "IMPORT",    "INDEX",
    "INPUT",     "INSERT",    "JOIN",        "KEYBOARD",   "LABEL",      "LIST",      "LOAD",
    "LOCATE",    "LOOP",      "LPARAMETERS", "MENU",       "MODIFY",     "MOVE",      "NEXT",
    "NOTE",      "ON",        "OTHERWISE",   "PACK",       "PARAMETERS", "PLAY",      "POP",
    "PRIVATE",   "PROCEDURE", "PUBLIC",      "PUSH",       "QUIT",       "READ",      "RECALL",
    "REINDEX",   "RELEASE",   "RENAME",      "REPLACE",    "REPORT",     "RESTORE",   "RESUME",
    "RETRY",     "RETURN",    "RUN",         "SAVE",       "SCAN",       "SCATTER",   "SCROLL",
    "SEEK",      "SELECT",    "SET",         "SHOW",       "SKIP",       "SORT",      "STORE",
    "SUM",       "SUSPEND",   "TEXT",        "TOTAL",      "TYPE",       "UNLOCK",    "UPDATE",
    "USE",       "WAIT",      "ZAP",         "ZOOM",
};

// Commands that are read only whole, since a shortening of theirs is another's (LOCA is LOCATE).
constexpr std::string_view kWholeOnly[] = {"LOCAL"};

}  // namespace

// "REPLA" has five letters, fewer than REPLACE, and begins it, so it gives REPLACE; "REP" is too
// short and "REPLACES" too long, and both give an empty view.
std::string_view whole_command(std::string_view word) {
  if (word.empty()) return {};
  // LOCAL has to stay out of kCommands: sorted there before LOCATE, it would be the first match
  // for LOCA.
  for (std::string_view c : kWholeOnly)
    if (word == c) return c;
  for (std::string_view c : kCommands) {
    if (word == c) return c;
    // The first match wins, so a new command sharing its first four letters with another would
    // lose that shortening to whichever stands earlier.
    if (word.size() >= kShortest && word.size() < c.size() && c.substr(0, word.size()) == word)
      return c;
  }
  return {};
}

// The range covers kCommands alone; LOCAL is not in it, though whole_command accepts it.
const std::string_view* command_words_begin() { return std::begin(kCommands); }
const std::string_view* command_words_end() { return std::end(kCommands); }

}  // namespace scrivlox
