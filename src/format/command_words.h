// The command words of the dialects: the words a statement begins with when it is a command
// (USE, REPLACE, SET), the structure words among them. Any of them may be shortened to its
// first four letters or more, and no two share their first four, so a shortening names one
// command.
#pragma once

#include <string_view>

namespace scrivlox {

// The whole command that the upper-case word is or shortens (REPL: REPLACE, ENDI: ENDIF);
// "" when it is no command.
std::string_view whole_command(std::string_view upper_word);

// Every command word, for the tests.
const std::string_view* command_words_begin();
const std::string_view* command_words_end();

}  // namespace scrivlox
