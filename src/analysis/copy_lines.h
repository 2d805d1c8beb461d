// The lines of an indented copy. Under the language's rules a copy line is its source line
// with only the leading blanks and TABs replaced, so the copy does what the source does;
// a continued statement's later lines keep their offset from its first line. Under the
// lines' rules the copy holds the statement text, and a TAB inside a quoted string is put
// back there, since a blank would change what the program prints.
#pragma once

#include <string>
#include <string_view>

namespace scrivlox {

// The bytes of a line's leading blanks and TABs.
std::size_t leading_length(std::string_view line);

// The column width of those bytes, a TAB reaching the next multiple of 8.
std::size_t leading_width(std::string_view line);

// Appends a line of the copy: `indent` blanks, then the line from its first byte that is not a
// blank or TAB. A line of blanks and TABs only gives nothing: no trailing blank is added.
void append_reindented(std::string& out, std::string_view line, std::size_t indent);

// The indent of a continued statement's later line: the first line's new indent plus the
// line's offset from the first line in the source, or one step where that offset is not
// positive.
std::size_t continued_indent(std::size_t first_indent, std::string_view first_line,
                             std::string_view line, std::size_t step);

// The lines' copy text of a statement: `text` is the statement as formed from the line with
// TABs turned into blanks, `source` the same bytes before that, so a TAB stands at every place
// where text holds its blank. Inside quotation marks, paired as the scanner pairs them, the
// TABs come back; elsewhere and in a comment line the blanks stay.
std::string with_string_tabs(std::string_view text, std::string_view source);
// The same into out, which keeps its room from one line to the next.
void with_string_tabs(std::string_view text, std::string_view source, std::string& out);

}  // namespace scrivlox
