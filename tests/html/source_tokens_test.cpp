// Names and calls found in a line's own bytes: the scanner's token rules for names, and the two
// forms of a call, outside quoted texts and comments.
#include "html/source_tokens.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

std::vector<std::string> names_of(const std::string& line) {
  std::vector<TokenSpan> spans;
  find_names(line, spans);
  std::vector<std::string> out;
  for (const TokenSpan& s : spans) out.push_back(line.substr(s.start, s.size));
  return out;
}

// Each call as the name it calls and, behind "@", the bytes where it stands.
std::vector<std::string> calls_of(const std::string& line) {
  std::vector<CallCandidate> calls;
  find_calls(line, calls);
  std::vector<std::string> out;
  for (const CallCandidate& c : calls)
    out.push_back(c.name + "@" + line.substr(c.span.start, c.span.size));
  return out;
}

TEST(SourceTokens, NamesFollowTheScanner) {
  struct Case {
    const char* line;
    std::vector<std::string> names;
  } cases[] = {
      {"x=y+1", {"x", "y"}},
      {"  USE customer ORDER TAG cust_id", {"USE", "customer", "ORDER", "TAG", "cust_id"}},
      {"? customer->name + m.total", {"customer", "name", "m", "total"}},
      {"? \"Total: \" + STR(nTotal)", {"STR", "nTotal"}},
      {"? 'It''s' + x", {"x"}},
      {"? \"open + rest", {"open", "rest"}},  // a quote without its close is only a delimiter
      {"\t* comment x", {}},
      {"x = 1 && note y", {"x", "note", "y"}},  // the reports count "&&" comments too
      {"a[1] = _b\tc", {"a[1]", "c"}},
      {"10 IF x", {"IF", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names_of(c.line), c.names) << c.line;
}

TEST(SourceTokens, CallsInBothForms) {
  struct Case {
    const char* line;
    std::vector<std::string> calls;
  } cases[] = {
      {"DO AddUp WITH nTotal", {"ADDUP@AddUp"}},
      {"  do sub\\Report.prg", {"REPORT@Report"}},
      {"DO main", {"MAIN@main"}},
      {"DO WHILE .T.", {}},
      {"ON ERROR DO ErrTrap WITH ERROR()", {"ERRTRAP@ErrTrap", "ERROR@ERROR"}},
      {"ON KEY LABEL F1 do Help", {"HELP@Help"}},
      {"? \"DO Help\", UNDO Help, x.DO Help", {}},
      {"DO CASE", {}},
      {"x = Total(a, Net (b))", {"TOTAL@Total", "NET@Net"}},
      {"DO Calc(x)", {"CALC@Calc"}},  // once, not as both forms
      {"? \"Total(x)\" + 'Net(y)'", {}},
      {"x = 1 && Total(x)", {}},
      {"* Total(x)", {}},
      {"NOTE Total(x)", {}},
      {"FUNCTION Total(a)", {}},
      {"PROCEDURE Calc", {}},
      {"? m.Total(x), obj.Net(y)", {}},
      {"? \"a\" + Total(x) && \"b\"", {"TOTAL@Total"}},
  };
  for (const Case& c : cases) EXPECT_EQ(calls_of(c.line), c.calls) << c.line;
}

}  // namespace
}  // namespace scrivlox
