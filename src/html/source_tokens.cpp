// Names and calls found in a line's bytes.
#include "html/source_tokens.h"

#include <cstring>

#include "platform/text.h"

namespace scrivlox {

namespace {

// Two scanners read a line left to right and report byte offsets into it. find_names cuts the line
// at the delimiter table, while find_calls makes two passes over the part before a comment, first
// for DO targets and then for names followed by a parenthesis. Both clear the caller's vector
// first and leave it empty for a line that opens with an asterisk. Neither keeps state between
// calls; the one shared object is the constant table.
constexpr const char* kDelimiters = " <>+=-()*',.;:\\/\"\t";
constexpr const char* kRoutineWords = "PROCEDURE FUNCTION";
constexpr std::size_t kMinRoutineWord = 4;

// One flag per byte value, filled once from the string. Lookups cast to unsigned char because a
// byte above 127 may be negative as a char and would index before the array. A character left out,
// such as & or $, does not end a name.
struct Delimiters {
  bool ends[256] = {};
  Delimiters() {
    for (const char* p = kDelimiters; *p; ++p) ends[static_cast<unsigned char>(*p)] = true;
  }
};
const Delimiters kTable;

bool ends_name(char c) { return kTable.ends[static_cast<unsigned char>(c)]; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_identifier(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return is_ascii_letter(u) || (u >= '0' && u <= '9') || u == '_';
}

std::size_t skip_blanks(std::string_view s, std::size_t i) {
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

// The line up to a "&&" comment that stands outside quoted texts.
std::string_view before_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"' || c == '\'') {
      std::size_t close = line.find(c, i + 1);
      // Without a closing quote the rest of the line counts as quoted, so a && in it does not cut
      // the line.
      if (close == std::string_view::npos) return line;
      i = close;
    } else if (c == '&' && i + 1 < line.size() && line[i + 1] == '&') {
      return line.substr(0, i);
    }
  }
  return line;
}

}  // namespace

bool is_routine_word(std::string_view word) {
  // The comparison is by exact bytes, so the word must already be upper case. PROC and FUNC pass,
  // PRO is too short.
  return word.size() >= kMinRoutineWord && std::strstr(kRoutineWords, std::string(word).c_str());
}

void find_names(std::string_view line, std::vector<TokenSpan>& names) {
  names.clear();
  std::size_t first = skip_blanks(line, 0);
  if (first < line.size() && line[first] == '*') return;
  std::size_t start = first;
  // Keeps the piece from start to end unless it is empty or begins with something other than a
  // letter. In "x = y1" the blank at 1 yields offset 0 size 1, the pieces around = are empty, and
  // the call after the loop yields offset 4 size 2.
  auto take = [&](std::size_t end) {
    if (end > start && is_ascii_letter(static_cast<unsigned char>(line[start])))
      names.push_back({uint32_t(start), uint32_t(end - start)});
  };
  for (std::size_t i = first; i < line.size(); ++i) {
    char c = line[i];
    if (!ends_name(c)) continue;
    take(i);
    if (c == '"' || c == '\'') {
      std::size_t close = line.find(c, i + 1);
      if (close != std::string_view::npos) i = close;
    }
    start = i + 1;
  }
  take(line.size());
}

void find_calls(std::string_view line, std::vector<CallCandidate>& calls) {
  calls.clear();
  std::size_t first = skip_blanks(line, 0);
  if (first < line.size() && line[first] == '*') return;
  std::string_view code = before_comment(line);
  std::size_t word_end = first;
  while (word_end < code.size() && is_identifier(code[word_end])) ++word_end;
  // The cut cannot fall before first, because & is not a blank, so this substr stays in range even
  // when only a comment follows the indent.
  const std::string first_word = upper(code.substr(first, word_end - first));
  if (first_word == "NOTE" || is_routine_word(first_word)) return;

  // "DO name" as a statement of its own or behind ON ERROR, ON KEY LABEL F1 and the like.
  for (std::size_t i = first; i + 2 < code.size(); ++i) {
    char c = code[i];
    if (c == '"' || c == '\'') {
      std::size_t close = code.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    if (to_upper(c) != 'D' || to_upper(code[i + 1]) != 'O' || !is_blank(code[i + 2])) continue;
    // DO must follow a blank or open the statement, so the end of UNDO does not count.
    if (i > first && !is_blank(code[i - 1])) continue;
    std::size_t start = skip_blanks(code, i + 2);
    std::size_t end = start;
    while (end < code.size() && !is_blank(code[end]) && code[end] != '(' && code[end] != ';' &&
           code[end] != '"' && code[end] != '\'')
      ++end;
    std::string_view target = code.substr(start, end - start);
    // DO sub\name.prg calls the program "name".
    std::size_t name_start = 0;
    for (std::size_t k = 0; k < target.size(); ++k)
      if (target[k] == '/' || target[k] == '\\' || target[k] == ':') name_start = k + 1;
    // For "DO sub\name.prg" the target starts at 3, name_start is 4 and the dot is at 8, so the
    // span is offset 7, size 4.
    std::size_t dot = target.find('.', name_start);
    std::size_t name_end = dot == std::string_view::npos ? target.size() : dot;
    std::string name = upper(target.substr(name_start, name_end - name_start));
    if (!name.empty() && name != "WHILE" && name != "CASE")
      calls.push_back({{uint32_t(start + name_start), uint32_t(name_end - name_start)}, name});
    i = end;
  }
  // The second pass compares only with the entries found so far. Without this, "DO calc(1)" would
  // be listed twice, once for DO and once for the parenthesis.
  const std::size_t do_calls = calls.size();

  for (std::size_t i = first; i < code.size(); ++i) {
    char c = code[i];
    if (c == '"' || c == '\'') {
      std::size_t close = code.find(c, i + 1);
      if (close == std::string_view::npos) break;
      i = close;
      continue;
    }
    if (!is_ascii_letter(static_cast<unsigned char>(c)) && c != '_') continue;
    std::size_t start = i;
    // A name only starts after a character that cannot be part of one.
    if (start > 0 && (is_identifier(code[start - 1]) || code[start - 1] == '.')) {
      while (i + 1 < code.size() && is_identifier(code[i + 1])) ++i;
      // The rest of the word is consumed here, so obj.total( yields no call.
      continue;
    }
    while (i + 1 < code.size() && is_identifier(code[i + 1])) ++i;
    std::size_t end = i + 1;
    // Blanks may stand before the parenthesis, so "calc (1)" is a call too.
    std::size_t after = skip_blanks(code, end);
    bool done_by_do = false;
    for (std::size_t k = 0; k < do_calls; ++k)
      done_by_do = done_by_do || calls[k].span.start == start;
    if (after < code.size() && code[after] == '(' && !done_by_do)
      calls.push_back(
          {{uint32_t(start), uint32_t(end - start)}, upper(code.substr(start, end - start))});
  }
}

}  // namespace scrivlox
