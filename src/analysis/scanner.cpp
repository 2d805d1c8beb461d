#include "analysis/scanner.h"

#include <string_view>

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
  return kSubroutinePlaces.find_up_to_nul(first_word) != std::string_view::npos;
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

// With no symbols to record only the first word and the quotation marks matter: the first
// word is found as the token loop finds it, then only the quotation marks are looked for.
void scan_for_quotes(AnalysisContext& ctx, const std::string& text, std::string& first_word) {
  const std::size_t n = text.size();
  std::size_t token_start = 0, i = 0;
  for (;; ++i) {
    if (i == n) return;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!kTable.ends_token[c]) continue;
    // The word is upper-cased as it is copied.
    const std::size_t length = i - token_start;
    first_word.resize(length);
    const char* from = text.data() + token_start;
    char* to = first_word.data();
    for (std::size_t k = 0; k < length; ++k) to[k] = to_upper(from[k]);
    if (length > 0 && to[0] >= '1' && to[0] <= '9') {
      // A leading line number: the next token is taken as the first word.
      first_word.clear();
      while (i + 1 < n && text[i + 1] == ' ') ++i;
      if (c == '"' || c == '\'') pass_quote(ctx, text, i);
      token_start = i + 1;
      continue;
    }
    if (starts_subroutine(ctx, first_word)) start_subroutine(ctx, text, first_word);
    if (c == '"' || c == '\'') pass_quote(ctx, text, i);
    break;
  }
  for (++i; i < n; ++i) {
    i = find_any_byte<'"', '\''>(text, i);
    if (i == n) break;
    pass_quote(ctx, text, i);
  }
}

}  // namespace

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
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!kTable.ends_token[c]) continue;
    std::string_view token(text.data() + token_start, i - token_start);
    if (!token.empty() && record) ctx.store->add_symbol(token, r.listing_line, r.subroutine_number);
    if (word_pending) {
      first_word.assign(token);
      for (char& ch : first_word) ch = to_upper(ch);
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
