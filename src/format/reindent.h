// The formatter: a source re-indented by its model, as a pure function of its bytes and the
// options. Each line gets the indentation of its structure depth; a continued line goes one
// level deeper than its statement's first line, or keeps its offset from it where that is
// larger. What may change besides: the letters of keywords (keyword_case), a shortened first
// word or closer written whole (expand_keywords), trailing blanks (trim).
//
// Nothing else ever changes: no line end, no byte after a Ctrl-Z, no line of a TEXT block or
// text-merge line, no blank line (unless trimmed), no line that begins inside a string
// continued from the line before, nothing between the comment lines "* scrivlox: off" and
// "* scrivlox: on". Before a result is given, the new text is read again with the language's
// rules and compared with the source, statement by statement: the same statements from the same
// lines, the same words (but for the changes asked), the same strings and comments. A text that
// does not compare equal is refused, with the line of the first statement that differs, and the
// source is given back as it was.
//
// The editor server formats with the same code: the whole text, or the edits of a range of
// lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlox {

struct KeywordTable;

enum class KeywordCase : uint8_t { kKeep, kUpper, kLower };

struct FormatOptions {
  int indent_width = 3;      // blanks per level
  bool indent_tabs = false;  // one TAB per level instead
  int tab_size = 8;          // the columns a TAB stands for when offsets are measured
  KeywordCase keyword_case = KeywordCase::kKeep;
  bool expand_keywords = false;
  bool trim = false;
  // The dialect's keywords: the functions among them are cased where they are called. Null
  // for none (then only command words are cased).
  const KeywordTable* keywords = nullptr;
  // Tests only: changes the new text before it is compared with the source, so that a test can
  // see a wrong result refused and nothing written.
  void (*planted_fault)(std::string& text) = nullptr;
};

// One replacement in one line: `length` bytes from byte `column` (from 0) of line `line`
// (from 1) become `text`. The edits of a line do not overlap and stand in the order of their
// columns.
struct TextEdit {
  int32_t line = 0;
  int32_t column = 0;
  int32_t length = 0;
  std::string text;
};

struct FormatResult {
  bool refused = false;  // the text could not be formatted safely
  bool binary = false;   // refused because it, or the formatted text, is judged no text
  int32_t line = 0;      // when refused: the first line of the statement that differs (0: none)
  std::string reason;    // when refused: why
  std::string text;      // the new text; the source as it was when refused
  bool changed = false;  // text differs from the source
  std::vector<TextEdit> edits;
};

// The whole source formatted; `path` only names it.
FormatResult format_text(const std::string& path, std::string_view source,
                         const FormatOptions& options);

// The same, with only the edits of the lines first_line..last_line (from 1, inclusive) made
// and given; the rest of the source stays as it is.
FormatResult format_lines(const std::string& path, std::string_view source,
                          const FormatOptions& options, int32_t first_line, int32_t last_line);

}  // namespace scrivlox
