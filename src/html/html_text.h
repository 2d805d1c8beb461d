// Text into HTML and DOT: escaping, and names shown as characters. Every text that reaches a page
// passes through here, so that nothing of a source or a file name can become markup.
#pragma once

#include <string>
#include <string_view>

namespace scrivlox {

class CodePage;

// Appends UTF-8 text with "&", "<", ">", '"' and "'" as character references: fit for element
// text and for quoted attribute values alike.
void append_escaped(std::string_view utf8, std::string& out);
std::string escaped(std::string_view utf8);

// Appends source bytes decoded through the code page, escaped.
void append_source(std::string_view bytes, CodePage& code_page, std::string& out);
// The same for element text only: quotation marks stay as they are (a page's code holds many),
// "&", "<" and ">" become references.
void append_source_text(std::string_view bytes, CodePage& code_page, std::string& out);

// A name or message of the run for a page: kept as it is when it is valid UTF-8 (names on this
// system mostly are), decoded through the code page otherwise; escaped either way.
std::string display_text(std::string_view bytes, CodePage& code_page);

// A double-quoted DOT string of UTF-8 text: quotes and backslashes escaped (a backslash would
// otherwise start one of DOT's label sequences), control characters as blanks.
std::string dot_quoted(std::string_view utf8);

bool is_valid_utf8(std::string_view s);

}  // namespace scrivlox
