// The names and calls of a page's lines, read by the statement rules of the run.
//
// Under the lines' rules every line is read on its own, by the token rules of source_tokens.h.
// Under the language's rules a line is read as a part of its statement, with the analysis's own
// functions (analysis/statement_rules.h): continued lines are joined, strings and "&&" comments
// run over them, comment statements and the lines of TEXT blocks hold nothing, and every name
// or call comes back at the line where it stands, at its place in that line. Names that do not
// begin with a letter are left out, as the cross-references leave them out.
//
// A LineTokens reads one file. Asked for the lines in their order, it reads each statement
// once, however many lines it runs over; it keeps no more than one statement, so a thread
// needs its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/statement_rules.h"
#include "html/site_model.h"
#include "html/source_tokens.h"

namespace scrivlox {

// Sets f.roles, every line's part in the statements of the language's rules. An INCLUDE file's
// lines are read on their own, as the run reads that file.
void find_line_roles(SiteFile& f);

class LineTokens {
 public:
  // Under the language's rules when the file's roles are set (see find_line_roles).
  explicit LineTokens(const SiteFile& file);

  // The names of a line, in their order.
  void names(uint32_t line, std::vector<TokenSpan>& out);
  // The calls a line makes, in their order.
  void calls(uint32_t line, std::vector<CallCandidate>& out);

 private:
  // Makes the statement that holds the line the current one; false for a line of no statement.
  bool read(uint32_t line);
  void read_calls();

  const SiteFile& f_;
  const bool language_;
  uint32_t first_ = kNoLine;  // the current statement's lines: [first_, end_)
  uint32_t end_ = 0;
  std::string joined_;
  std::string_view text_;         // the statement: a line of its own, or joined_
  std::vector<uint32_t> starts_;  // where each of its lines begins in text_
  StatementReading reading_;
  std::vector<uint32_t> name_from_;  // per line, its first name in reading_.names; one more
  bool calls_read_ = false;
  std::vector<CallCandidate> calls_;  // spans in text_, in their order
  std::vector<uint32_t> call_from_;   // per line, its first call; one more
};

}  // namespace scrivlox
