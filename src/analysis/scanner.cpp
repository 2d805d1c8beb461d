#include "analysis/scanner.h"

#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "analysis/structure_tracker.h"
#include "analysis/subroutines.h"
#include "platform/text.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

constexpr const char* kDelimiters = " <>+=-()*',.;:\\/";
constexpr const char* kSubroutineWords = "PROCEDURE FUNCTION";
constexpr std::size_t kMinSubroutineWord = 4;

struct DelimiterTable {
  bool ends_token[256] = {};
  DelimiterTable() {
    for (const char* p = kDelimiters; *p; ++p) ends_token[static_cast<unsigned char>(*p)] = true;
    ends_token[static_cast<unsigned char>('"')] = true;
  }
};
const DelimiterTable kTable;
const KeywordPlaces kSubroutinePlaces(kSubroutineWords);

// The letters that follow each letter in the subroutine words: a word that the words hold
// begins with two letters that stand side by side there.
struct LetterPairs {
  uint32_t follows[26] = {};
  LetterPairs() {
    for (const char* p = kSubroutineWords; p[0] && p[1]; ++p)
      if (is_upper_letter(p[0]) && is_upper_letter(p[1])) follows[p[0] - 'A'] |= 1u << (p[1] - 'A');
  }
  static bool is_upper_letter(char c) { return c >= 'A' && c <= 'Z'; }
  // False only for a word that begins with two letters no subroutine word holds side by side.
  bool may_start(const std::string& word) const {
    const unsigned a = unsigned(static_cast<unsigned char>(word[0])) - 'A';
    const unsigned b = unsigned(static_cast<unsigned char>(word[1])) - 'A';
    return a >= 26 || b >= 26 || ((follows[a] >> b) & 1) != 0;
  }
};
const LetterPairs kSubroutinePairs;

void quote_message(AnalysisContext& ctx, const char* which) {
  std::string message = std::string("Mismatched ") + which + " quotation marks in line " +
                        number_field(ctx.run.listing_line, 5);
  const std::string& file = current_file(ctx);
  const int32_t line = current_physical_line(ctx);
  if (ctx.opt.doc_output) ctx.doc.message(DocMessage{file, line, ctx.run.listing_line, message});
  ctx.report_problem(file, line, message, ProblemKind::kQuote);
}

// The first word no longer changes, so the subroutine test has its answer now. It reads the
// word up to a NUL byte, if the line holds one.
bool starts_subroutine(const AnalysisContext& ctx, const std::string& first_word) {
  if (first_word.size() < kMinSubroutineWord) return false;
  if (ctx.general_paths)
    return std::string_view(kSubroutineWords).find(first_word.c_str()) != std::string_view::npos;
  // Most first words are told apart by their first two letters alone.
  return kSubroutinePairs.may_start(first_word) &&
         kSubroutinePlaces.find_up_to_nul(first_word) != std::string_view::npos;
}

// Past the quotation mark at i: to the mark that closes it, or a message when none does.
void pass_quote(AnalysisContext& ctx, const std::string& text, std::size_t& i) {
  const char c = text[i];
  std::size_t close = text.find(c, i + 1);
  if (close != std::string::npos) {
    i = close;
  } else {
    quote_message(ctx, c == '"' ? "double" : "single");
  }
}

#ifdef __SSE2__
// The token ends among 16 bytes: the blank, the double quotation mark and the backslash, and
// the two runs ' ( ) * + , - . / and : ; < = > of the delimiters.
unsigned token_ends_16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i m =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  m = _mm_or_si128(m, bytes_in_range(v, '\'', '/'));
  m = _mm_or_si128(m, bytes_in_range(v, ':', '>'));
  return unsigned(_mm_movemask_epi8(m));
}
#else
unsigned token_ends_16(const char* p) {
  unsigned m = 0;
  for (int k = 0; k < 16; ++k)
    m |= unsigned(kTable.ends_token[static_cast<unsigned char>(p[k])]) << k;
  return m;
}
#endif

// The place of the first token end at or after i in the text, or its size. Sixteen bytes are
// looked at a time while they lie in the text's buffer (its capacity and the NUL behind it);
// what lies past the text's end is not looked at.
std::size_t token_end_from(const std::string& text, std::size_t i) {
  const std::size_t n = text.size(), readable = text.capacity() + 1;
  for (; i < n && i + 16 <= readable; i += 16) {
    unsigned ends = token_ends_16(text.data() + i);
    if (n - i < 16) ends &= (1u << (n - i)) - 1;
    if (ends != 0) return i + unsigned(__builtin_ctz(ends));
  }
  while (i < n && !kTable.ends_token[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

// With no symbols to record only the first word and the quotation marks matter: the first
// word is found as the token loop finds it, then only the quotation marks are looked for.
void scan_for_quotes(AnalysisContext& ctx, const std::string& text, std::string& first_word) {
  const std::size_t n = text.size();
  std::size_t token_start = 0;
  for (;;) {
    std::size_t i = token_end_from(text, token_start);
    if (i == n) return;
    const char c = text[i];
    const std::size_t length = i - token_start;
    assign_upper(first_word, text.data() + token_start, length,
                 token_start + 16 <= text.capacity() + 1);
    if (length > 0 && first_word[0] >= '1' && first_word[0] <= '9') {
      // A leading line number: the next token is taken as the first word.
      first_word.clear();
      while (i + 1 < n && text[i + 1] == ' ') ++i;
      if (c == '"' || c == '\'') pass_quote(ctx, text, i);
      token_start = i + 1;
      continue;
    }
    if (starts_subroutine(ctx, first_word)) start_subroutine(ctx, text, first_word);
    if (c == '"' || c == '\'') pass_quote(ctx, text, i);
    for (++i; i < n; ++i) {
      i = find_any_byte<'"', '\''>(text, i);
      if (i == n) break;
      pass_quote(ctx, text, i);
    }
    return;
  }
}

// The place of the first token end at or after from in the marked text of n bytes; n if none.
std::size_t next_token_end(const uint64_t (&bits)[kTokenEndWords], std::size_t from,
                           std::size_t n) {
  std::size_t w = from / 64;
  const std::size_t words = (n + 63) / 64;
  if (w >= words) return n;
  uint64_t x = bits[w] & (~uint64_t(0) << (from % 64));
  while (x == 0) {
    if (++w == words) return n;
    x = bits[w];
  }
  const std::size_t at = w * 64 + std::size_t(__builtin_ctzll(x));
  return at < n ? at : n;
}

}  // namespace

bool ends_token(unsigned char c) { return kTable.ends_token[c]; }

void find_token_ends(std::string_view text, uint64_t (&bits)[kTokenEndWords],
                     std::size_t readable) {
  const std::size_t n = text.size();
  if (n > kTokenEndWords * 64) return;
  const std::size_t words = (n + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) bits[w] = 0;
  std::size_t b = 0;
  for (; b + 16 <= n; b += 16) bits[b / 64] |= uint64_t(token_ends_16(text.data() + b)) << (b % 64);
  if (b < n) {
    unsigned ends;
    if (b + 16 <= readable) {
      // The last bytes where they stand, the marks past the end dropped.
      ends = token_ends_16(text.data() + b) & ((1u << (n - b)) - 1);
    } else {
      // The last bytes from a copy padded with NULs, which end no token.
      char tail[16] = {};
      std::memcpy(tail, text.data() + b, n - b);
      ends = token_ends_16(tail);
    }
    bits[b / 64] |= uint64_t(ends) << (b % 64);
  }
}

void read_lines_statement(const std::string& text, LinesReading& out) {
  out.first_word.clear();
  out.tokens.clear();
  out.unpaired.clear();
  out.subroutine = false;
  out.tokens_before_subroutine = out.quotes_before_subroutine = 0;
  if (text.empty() || text[0] == '*') return;
  bool word_pending = true;
  std::size_t token_start = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!kTable.ends_token[static_cast<unsigned char>(text[i])]) continue;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (i > token_start) out.tokens.push_back({uint32_t(token_start), uint32_t(i - token_start)});
    if (word_pending) {
      assign_upper(out.first_word, text.data() + token_start, i - token_start, false);
      if (!out.first_word.empty() && out.first_word[0] >= '1' && out.first_word[0] <= '9') {
        out.first_word.clear();
        while (i + 1 < n && text[i + 1] == ' ') ++i;
      } else {
        word_pending = false;
        out.first_word_at = uint32_t(token_start);
        if (out.first_word.size() >= kMinSubroutineWord &&
            std::string_view(kSubroutineWords).find(out.first_word.c_str()) !=
                std::string_view::npos) {
          out.subroutine = true;
          out.tokens_before_subroutine = out.tokens.size();
          out.quotes_before_subroutine = out.unpaired.size();
        }
      }
    }
    if (c == '"' || c == '\'') {
      // As pass_quote reads it: the byte where the scan stands is the mark.
      const char mark = text[i];
      const std::size_t close = text.find(mark, i + 1);
      if (close != std::string::npos) {
        i = close;
      } else {
        out.unpaired.push_back({uint32_t(i), mark});
      }
    }
    token_start = i + 1;
  }
}

void scan_statement(AnalysisContext& ctx, const std::string& text, std::string& first_word) {
  if (text.empty() || text[0] == '*') return;
  RunState& r = ctx.run;
  const bool record = r.concordance_on && ctx.store;
  if (!record && !ctx.general_paths) {
    scan_for_quotes(ctx, text, first_word);
    return;
  }
  bool word_pending = true;
  std::size_t token_start = 0;
  const std::size_t n = text.size();
  // The token ends are marked first, sixteen bytes at a time, when the text is not too long
  // and the shortcuts are taken; the loop then goes from one to the next.
  uint64_t ends[kTokenEndWords];
  const bool marked = !ctx.general_paths && n <= kTokenEndWords * 64;
  if (marked) find_token_ends(text, ends, text.capacity() + 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (marked) {
      i = next_token_end(ends, i, n);
      if (i == n) break;
    } else if (!kTable.ends_token[static_cast<unsigned char>(text[i])]) {
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::string_view token(text.data() + token_start, i - token_start);
    if (!token.empty() && record) ctx.store->add_symbol(token, r.listing_line, r.subroutine_number);
    if (word_pending) {
      assign_upper(first_word, token.data(), token.size(), token_start + 16 <= text.capacity() + 1);
      if (!first_word.empty() && first_word[0] >= '1' && first_word[0] <= '9') {
        // A leading line number: the next token is taken as the first word.
        first_word.clear();
        while (i + 1 < n && text[i + 1] == ' ') ++i;
      } else {
        word_pending = false;
        if (starts_subroutine(ctx, first_word)) start_subroutine(ctx, text, first_word);
      }
    }
    if (c == '"' || c == '\'') pass_quote(ctx, text, i);
    token_start = i + 1;
  }
}

}  // namespace scrivlox
