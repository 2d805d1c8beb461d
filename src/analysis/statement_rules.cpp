#include "analysis/statement_rules.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr std::size_t kShortestShortening = 4;

struct CharClasses {
  bool word[256] = {};       // letters, digits, "_": the bytes of a name
  bool subscript[256] = {};  // what a "[" directly after opens a subscript, not a string
  bool opens[256] = {};      // what may start a string or a comment
  CharClasses() {
    for (int c = 0; c < 256; ++c) {
      word[c] =
          is_ascii_letter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_';
      subscript[c] = word[c] || c == ']' || c == ')';
      opens[c] = c == '"' || c == '\'' || c == '[' || c == '&';
    }
  }
};
const CharClasses kClasses;

bool is_word_byte(char c) { return kClasses.word[static_cast<unsigned char>(c)]; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::size_t skip_blanks(std::string_view s, std::size_t i, std::size_t readable) {
#ifdef __SSE2__
  // Sixteen bytes at a time while they may be read, past the text's end as well; a byte past
  // it ends the count there.
  while (i < s.size() && i + 16 <= readable) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i blank =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    const unsigned others = ~unsigned(_mm_movemask_epi8(blank)) & 0xffffu;
    if (others != 0) return std::min(s.size(), i + unsigned(__builtin_ctz(others)));
    i += 16;
  }
  if (i >= s.size()) return s.size();
#else
  (void)readable;
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: the indentation of a nested line is many blanks or TABs.
    constexpr uint64_t kLows = 0x7f7f7f7f7f7f7f7fu, kHighs = 0x8080808080808080u;
    // The high bit of each byte of w that is not zero.
    auto nonzero = [](uint64_t w) { return (((w & kLows) + kLows) | w) & kHighs; };
    while (i + 8 <= s.size()) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      const uint64_t other = nonzero(w ^ 0x2020202020202020u) & nonzero(w ^ 0x0909090909090909u);
      if (other != 0) return i + std::size_t(std::countr_zero(other) / 8);
      i += 8;
    }
  }
  while (i < s.size() && is_blank(s[i])) ++i;
  return i;
}

std::size_t skip_blanks(std::string_view s, std::size_t i) { return skip_blanks(s, i, s.size()); }

// The length of a logical constant or operator written between dots at i (".T.", ".AND."),
// dots included; 0 when there is none.
std::size_t dotted_word(std::string_view s, std::size_t i) {
  static const char* const kWords[] = {"T", "F", "Y", "N", "AND", "OR", "NOT", "NULL"};
  for (const char* w : kWords) {
    std::size_t k = 0;
    while (w[k] && i + 1 + k < s.size() && to_upper(s[i + 1 + k]) == w[k]) ++k;
    if (!w[k] && i + 1 + k < s.size() && s[i + 1 + k] == '.') return k + 2;
  }
  return 0;
}

struct Keyword {
  std::string_view word;
  Command command;
};

// The structure keywords of a first word; the short ones match only whole, since a
// shortening has at least four letters.
const Keyword kKeywords[] = {
    {"ENDDO", Command::kEndDo},
    {"CASE", Command::kCase},
    {"OTHERWISE", Command::kOtherwise},
    {"ENDCASE", Command::kEndCase},
    {"FOR", Command::kFor},
    {"ENDFOR", Command::kEndFor},
    {"NEXT", Command::kNext},
    {"IF", Command::kIf},
    {"ELSE", Command::kElse},
    {"ENDIF", Command::kEndIf},
    {"SCAN", Command::kScan},
    {"ENDSCAN", Command::kEndScan},
    {"TEXT", Command::kText},
    {"ENDTEXT", Command::kEndText},
    {"PROCEDURE", Command::kSubroutine},
    {"FUNCTION", Command::kSubroutine},
};

// No two keywords share their first four letters (the shorter ones are whole words), and a
// shortening keeps at least four: a first word can be no keyword but the one whose first four
// letters (or fewer, then all) are its own. Those four bytes are looked up in a table of
// 64 places, by a multiplier under which no two keywords share a place.
struct KeywordHeads {
  static constexpr unsigned kPlaces = 64;
  uint32_t heads[kPlaces] = {};
  int8_t keyword[kPlaces];
  uint32_t multiplier = 0;
  // The keywords in upper case, padded with NULs to sixteen bytes, for a comparison in one step.
  alignas(16) char padded[std::size(kKeywords)][16] = {};

  static uint32_t head_of(std::string_view word) {
    uint32_t head = 0;
    for (std::size_t k = 0; k < 4 && k < word.size(); ++k)
      head |= uint32_t(static_cast<unsigned char>(word[k])) << (8 * k);
    return head;
  }
  unsigned place(uint32_t head) const { return (head * multiplier) >> 26; }

  KeywordHeads() {
    for (std::size_t k = 0; k < std::size(kKeywords); ++k) {
      std::memcpy(padded[k], kKeywords[k].word.data(), kKeywords[k].word.size());
      // Two keywords with one head would keep every multiplier from setting them apart.
      for (std::size_t j = 0; j < k; ++j)
        if (head_of(kKeywords[j].word) == head_of(kKeywords[k].word)) std::abort();
    }
    for (uint32_t m = 0x9e3779b1u;; m += 2) {
      multiplier = m;
      std::fill(std::begin(keyword), std::end(keyword), int8_t(-1));
      bool apart = true;
      for (std::size_t k = 0; k < std::size(kKeywords) && apart; ++k) {
        const uint32_t head = head_of(kKeywords[k].word);
        const unsigned at = place(head);
        apart = keyword[at] < 0;
        heads[at] = head;
        keyword[at] = int8_t(k);
      }
      if (apart) return;
    }
  }

  // The keyword the upper-case word is, or is a shortening of; -1 for none. The word's string
  // holds sixteen readable bytes at least (a short one in the string itself).
  int find(const std::string& word) const {
    const std::size_t n = word.size();
    if (n == 0 || n > 9) return -1;  // no keyword is longer than nine letters
    uint32_t head = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&head, word.data(), 4);
      if (n < 4) head &= (uint32_t(1) << (8 * n)) - 1;
    } else {
      head = head_of(word);
    }
    const unsigned at = place(head);
    const int k = keyword[at];
    if (heads[at] != head || k < 0) return -1;
    // A word of fewer than four letters has matched a keyword's whole head, so it is that
    // keyword; a longer one must not run past the keyword.
    const std::size_t length = kKeywords[k].word.size();
    if (n > length) return -1;
#ifdef __SSE2__
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word.data()));
    const __m128i key = _mm_load_si128(reinterpret_cast<const __m128i*>(padded[k]));
    const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(w, key)));
    const unsigned wanted = (1u << n) - 1;
    return (same & wanted) == wanted ? k : -1;
#else
    return is_shortening(word, kKeywords[k].word) ? k : -1;
#endif
  }
};
const KeywordHeads kKeywordHeads;

// Whether the subscript that opens at i is assigned to: "=" follows its closing "]".
bool assigned_subscript(std::string_view text, std::size_t i) {
  int depth = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '[') ++depth;
    if (text[i] == ']' && --depth == 0) break;
  }
  std::size_t next = i < text.size() ? skip_blanks(text, i + 1) : text.size();
  return next < text.size() && text[next] == '=';
}

// Whether the bytes at s, in upper case, are the upper-case word w (as long as it).
bool upper_equals(const char* s, std::string_view w) {
  for (std::size_t k = 0; k < w.size(); ++k)
    if (to_upper(s[k]) != w[k]) return false;
  return true;
}

Command command_of(std::string_view text, const std::string& word, std::size_t after,
                   std::size_t readable) {
  if (word.empty()) return Command::kPlain;
  std::size_t next = skip_blanks(text, after, readable);
  if ((next < text.size() && text[next] == '=') ||
      (after < text.size() && text[after] == '[' && assigned_subscript(text, after)))
    return Command::kAssignment;
  if (word[0] == 'N' && word == "NOTE") return Command::kComment;
  if (word[0] == 'D' && word == "DO") {
    const std::size_t length = word_end(text, next, readable) - next;
    const char* second = text.data() + next;
    if ((length == 5 || length == 4) && upper_equals(second, std::string_view("WHILE", length)))
      return Command::kDoWhile;
    if (length == 4 && upper_equals(second, "CASE")) return Command::kDoCase;
    return Command::kPlain;
  }
  const int k = kKeywordHeads.find(word);
  return k < 0 ? Command::kPlain : kKeywords[k].command;
}

// The command of a statement that begins with "#" at start: the branches of the preprocessor's
// #IF, or none.
Command directive_of(std::string_view text, std::size_t start, std::size_t readable);

}  // namespace

std::size_t word_end(std::string_view s, std::size_t i) { return word_end(s, i, s.size()); }

namespace {

Command directive_of(std::string_view text, std::size_t start, std::size_t readable) {
  const std::size_t from = start + 1;
  const std::size_t length = word_end(text, from, readable) - from;
  const std::string_view word = text.substr(from, length);
  auto is = [&](std::string_view w) { return length == w.size() && upper_equals(word.data(), w); };
  if (is("IF") || is("IFDEF") || is("IFNDEF")) return Command::kHashIf;
  if (is("ELSE") || is("ELIF")) return Command::kHashElse;
  if (is("ENDIF")) return Command::kHashEndIf;
  return Command::kPlain;
}

}  // namespace

std::size_t word_end(std::string_view s, std::size_t i, std::size_t readable) {
#ifdef __SSE2__
  // Sixteen bytes at a time while they may be read, past the text's end as well: a letter
  // (either case), a digit, "_". A name ends at the text's end whatever lies behind it.
  const char* const p = s.data();
  for (; i < s.size() && i + 16 <= readable; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i word =
        _mm_or_si128(_mm_or_si128(bytes_in_range(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z'),
                                  bytes_in_range(v, '0', '9')),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    const unsigned others = ~unsigned(_mm_movemask_epi8(word)) & 0xffffu;
    if (others != 0) return std::min(s.size(), i + unsigned(__builtin_ctz(others)));
  }
  if (i >= s.size()) return s.size();
#else
  (void)readable;
#endif
  while (i < s.size() && is_word_byte(s[i])) ++i;
  return i;
}

std::size_t leading_blanks(std::string_view text) { return skip_blanks(text, 0); }

std::size_t continuation_at(std::string_view line, std::size_t* comment, bool may_hold_ampersand) {
  if (comment) *comment = std::string_view::npos;
  std::size_t end = line.size();
  while (end > 0 && is_blank(line[end - 1])) --end;
  if (end > 0 && line[end - 1] == ';') {
    // A text-merge line is output as it stands, its final ";" too: a generator writes the
    // continued lines of the code it makes so, each on a "\" line of its own.
    const std::size_t first = skip_blanks(line, 0);
    return line[first] == '\\' ? std::string_view::npos : end - 1;
  }
  // A line continues before a "&&" comment only where a ";" stands right before it: most lines
  // that do not end with ";" hold no "&" at all, and most "&&" comments follow no ";", so that
  // their lines need no reading of strings.
  if (!may_hold_ampersand) return std::string_view::npos;
  const std::size_t n = line.size();
  bool semicolon_before = false;
  // memchr finds a byte in a short line in fewer steps than a loop of sixteen-byte blocks.
  auto amp = [&](std::size_t from) {
    const void* hit = from < n ? std::memchr(line.data() + from, '&', n - from) : nullptr;
    return hit ? std::size_t(static_cast<const char*>(hit) - line.data()) : n;
  };
  for (std::size_t at = amp(0); at + 1 < n && !semicolon_before; at = amp(at + 1)) {
    if (line[at + 1] != '&') continue;
    std::size_t before = at;
    while (before > 0 && is_blank(line[before - 1])) --before;
    semicolon_before = before > 0 && line[before - 1] == ';';
    ++at;  // past the second "&"
  }
  if (!semicolon_before) return std::string_view::npos;
  const std::size_t start = skip_blanks(line, 0);
  if (start == n || line[start] == '*' || line[start] == '\\') return std::string_view::npos;
  const std::size_t word = word_end(line, start);
  if (word - start == 4 && upper_equals(line.data() + start, "NOTE")) return std::string_view::npos;
  // The first "&&" outside the line's strings; a "[" right after a name, "]" or ")" is a
  // subscript.
  for (std::size_t i = start; i < n; ++i) {
    const char c = line[i];
    if (c == '"' || c == '\'' ||
        (c == '[' && !(i > 0 && kClasses.subscript[static_cast<unsigned char>(line[i - 1])]))) {
      const std::size_t close = line.find(c == '[' ? ']' : c, i + 1);
      if (close == std::string_view::npos) return std::string_view::npos;
      i = close;
    } else if (c == '&' && i + 1 < n && line[i + 1] == '&') {
      std::size_t before = i;
      while (before > start && is_blank(line[before - 1])) --before;
      if (before == start || line[before - 1] != ';') return std::string_view::npos;
      if (comment) *comment = i;
      return before - 1;
    }
  }
  return std::string_view::npos;
}

void join_line(std::string& text, std::string_view line, bool first) {
  if (!first) text += ' ';
  std::size_t end = continuation_at(line);
  if (end != std::string_view::npos) {
    while (end > 0 && is_blank(line[end - 1])) --end;
    line = line.substr(0, end);
  }
  text.append(line);
}

std::string_view first_word_of(std::string_view text, std::string& buffer) {
  std::size_t start = skip_blanks(text, 0);
  std::size_t end = word_end(text, start);
  buffer.clear();
  for (std::size_t i = start; i < end; ++i) buffer += to_upper(text[i]);
  return buffer;
}

bool is_shortening(std::string_view word, std::string_view keyword) {
  // The words are a few letters long: compared here, not by a call to the library.
  const std::size_t n = word.size();
  if (n != keyword.size() && (n < kShortestShortening || n > keyword.size())) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (word[k] != keyword[k]) return false;
  return true;
}

bool ends_text_block(std::string_view line) {
  std::string buffer;
  return is_shortening(first_word_of(line, buffer), "ENDTEXT");
}

bool is_closer(Command c) {
  switch (c) {
    case Command::kEndDo:
    case Command::kEndCase:
    case Command::kEndFor:
    case Command::kNext:
    case Command::kEndIf:
    case Command::kEndScan:
    case Command::kEndText:
      return true;
    default:
      return false;
  }
}

void read_statement(std::string_view text, StatementReading& out, bool names,
                    std::size_t readable) {
  out.names.clear();
  out.unpaired = 0;
  out.literals.clear();
  const bool literals = out.literals_wanted;
  const std::size_t n = text.size();
  readable = std::max(readable, n);
  const std::size_t start = skip_blanks(text, 0, readable);
  out.start = uint32_t(start);
  const std::size_t after = word_end(text, start, readable);
  assign_upper(out.first_word, text.data() + start, after - start, start + 16 <= readable);
  auto literal = [&](std::size_t from, std::size_t to, bool comment) {
    if (literals && to > from)
      out.literals.push_back({uint32_t(from), uint32_t(to - from), comment});
  };
  if (start < n && text[start] == '*') {
    out.command = Command::kComment;
    literal(start, n, true);
    return;
  }
  // What follows "\" or "\\" goes to the output as it is written, quotes and all.
  if (start < n && text[start] == '\\') {
    out.command = Command::kOutput;
    literal(start, n, false);
    return;
  }
  out.command = command_of(text, out.first_word, after, readable);
  if (start < n && text[start] == '#') out.command = directive_of(text, start, readable);
  out.routine_at = uint32_t(start);
  // A class's PROTECTED PROCEDURE or HIDDEN FUNCTION starts a routine as PROCEDURE does.
  if (out.command == Command::kPlain && !out.first_word.empty() &&
      (out.first_word[0] == 'P' || out.first_word[0] == 'H') &&
      (is_shortening(out.first_word, "PROTECTED") || is_shortening(out.first_word, "HIDDEN"))) {
    const std::size_t second = skip_blanks(text, after, readable);
    std::string word;
    const std::size_t second_end = word_end(text, second, readable);
    for (std::size_t k = second; k < second_end; ++k) word += to_upper(text[k]);
    if (second > after && (is_shortening(word, "PROCEDURE") || is_shortening(word, "FUNCTION"))) {
      out.command = Command::kSubroutine;
      out.routine_at = uint32_t(second);
    }
  }
  if (out.command == Command::kComment) {
    literal(start, n, true);
    return;
  }
  // After a closer the language reads the rest as a comment: only the word itself counts.
  const bool closer = is_closer(out.command);
  std::size_t end = closer ? after : n;
  if (closer) literal(skip_blanks(text, after, readable), n, true);
  // The first word holds no quotation mark, bracket or "&": without names the look starts
  // after it.
  std::size_t i = names ? start : after;
  const char* const bytes = text.data();
  while (i < end) {
    // Without names only a string or a comment can matter: the bytes up to the next that may
    // open one are passed over in a loop of their own.
    if (!names) {
      i = find_any_byte<'"', '\'', '[', '&'>(bytes, i, end);
      if (i == end) break;
    }
    char c = text[i];
    if (is_word_byte(c)) {
      std::size_t e = word_end(text, i, readable);
      if (!(c >= '0' && c <= '9')) out.names.push_back({uint32_t(i), uint32_t(e - i)});
      i = e;
      continue;
    }
    switch (c) {
      case '&':
        if (i + 1 < end && text[i + 1] == '&') {  // a comment to the end of the statement
          literal(i, n, true);
          return;
        }
        break;
      case '.':
        if (std::size_t skip = dotted_word(text, i)) i += skip - 1;
        break;
      case ':':
        // The options of a BROWSE field (Qty:R, Name:H="Name", :V=ok():F) are letters of the
        // clause, not names; "::" names a class's method.
        if (i + 1 < end && text[i + 1] == ':') {
          ++i;
        } else if (i + 1 < end && is_word_byte(text[i + 1])) {
          i = word_end(text, i + 1, readable) - 1;
        }
        break;
      case '[':
        // Right after the first word only an assignment has a subscript (laArr[1] = 0);
        // a command's "[" opens a string (IF[X] $ y).
        if (i > 0 && kClasses.subscript[static_cast<unsigned char>(text[i - 1])] &&
            (i != after || out.command == Command::kAssignment))
          break;
        [[fallthrough]];
      case '"':
      case '\'': {
        const char close = c == '[' ? ']' : c;
        std::size_t at = text.find(close, i + 1);
        if (at == std::string_view::npos || at >= end) {
          out.unpaired = c;
          out.unpaired_at = uint32_t(i);
          literal(i, end, false);
          return;
        }
        literal(i, at + 1, false);
        i = at;
        break;
      }
      default:
        break;
    }
    ++i;
  }
}

}  // namespace scrivlox
