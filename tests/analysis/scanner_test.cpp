#include "analysis/scanner.h"

#include <gtest/gtest.h>

#include "../support/in_process.h"
#include "platform/text.h"
#include "xref/xref_store.h"

namespace scrivlox {
namespace {

using testing::InProcessRun;

struct Scanned {
  std::string first_word;
  std::vector<std::string> symbols;  // in the order recorded
};

// Scans one statement with symbol recording on, in a store of its own.
Scanned scan(const std::string& statement) {
  testing::TempDir dir;
  Context ctx;
  ctx.run.concordance_on = true;
  ctx.store = std::make_unique<XrefStore>();
  EXPECT_EQ(ctx.store->create((dir.path / "work").string(), true), StoreOpen::kOk);
  Scanned s;
  scan_statement(ctx, statement + " ", s.first_word);
  std::vector<std::pair<uint32_t, std::string>> seen;
  for (const LocalReference& r : ctx.store->local_references(ctx.run.subroutine_number))
    seen.push_back({0, std::string(r.name)});
  for (auto& [n, name] : seen) s.symbols.push_back(trim_right(name));
  ctx.store->close_and_delete();
  return s;
}

// The marks made sixteen bytes at a time agree with the delimiter table for every byte, at
// every place of texts of every length up to a few blocks, the last block short or whole.
TEST(ScanStatement, TokenEndsMatchTheDelimiterTable) {
  uint64_t bits[kTokenEndWords];
  for (std::size_t length = 1; length <= 70; ++length) {
    for (int b = 0; b < 256; ++b) {
      std::string text(length, 'a');
      for (std::size_t at = 0; at < length; at += 7) text[at] = char(b);
      text[length - 1] = char(b);
      // Read from the text alone, and from the string's whole buffer, whose bytes past the
      // end are delimiters here.
      std::string buffer = text + std::string(text.capacity() - text.size(), ' ');
      buffer.resize(length);
      for (std::size_t readable : {std::size_t(0), buffer.capacity() + 1}) {
        find_token_ends(buffer, bits, readable);
        for (std::size_t i = 0; i < length; ++i)
          ASSERT_EQ(((bits[i / 64] >> (i % 64)) & 1) != 0,
                    ends_token(static_cast<unsigned char>(text[i])))
              << "byte " << b << " at " << i << " of " << length << ", readable " << readable;
        ASSERT_EQ(bits[(length - 1) / 64] >> ((length - 1) % 64) >> 1, 0u) << length;
      }
    }
  }
}

TEST(ScanStatement, FirstWordAndSymbols) {
  struct Case {
    const char* statement;
    const char* first_word;
    std::vector<std::string> symbols;  // those that sort at or after "A", in index order
  } cases[] = {
      {"x=y+1", "X", {"x", "y"}},
      {"USE customer ORDER TAG cust_id", "USE", {"cust_id", "customer", "ORDER", "TAG", "USE"}},
      {"? customer->name + m.total", "?", {"customer", "m", "name", "total"}},
      {"? \"Total: \" + STR(nTotal)", "?", {"nTotal", "STR"}},
      {"? 'It''s'", "?", {}},
      {"&& text", "&&", {"text"}},
      {"10 IF x > 1", "IF", {"IF", "x"}},
      {"0 IF x > 1", "0", {"IF", "x"}},
      {"* any text", "", {}},
      {"x = x + 1", "X", {"x", "x"}},
  };
  for (const Case& c : cases) {
    Scanned s = scan(c.statement);
    EXPECT_EQ(s.first_word, c.first_word) << c.statement;
    EXPECT_EQ(s.symbols, c.symbols) << c.statement;
  }
}

// The first word of a statement scanned with nothing to record, where only the first word and
// the quotation marks are looked for.
std::string first_word_alone(const std::string& statement) {
  Context ctx;
  std::string word;
  scan_statement(ctx, statement + " ", word);
  return word;
}

// Without symbols to record the first word comes out as the token loop finds it: whatever its
// length against the blocks of sixteen bytes it is looked for in, its case and its bytes.
TEST(ScanStatement, FirstWordWithNothingToRecord) {
  const char* const statements[] = {"x=y+1",
                                    "USE customer ORDER TAG cust_id",
                                    "? customer->name",
                                    "&& text",
                                    "10 IF x > 1",
                                    "0 IF x > 1",
                                    "* any text",
                                    "replace",
                                    "abcdefghijklmnop",
                                    "abcdefghijklmnopq = 1",
                                    "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789",
                                    "120   do while .t.",
                                    "12 'quoted' x",
                                    "\x82t\xe9 = \x84",
                                    "a\tb",
                                    "procedure Body",
                                    "nOtE:",
                                    "zap_az = 1",
                                    "`az{ = 1",
                                    "@az",
                                    "mZaAz_x"};
  for (const char* statement : statements)
    EXPECT_EQ(first_word_alone(statement), scan(statement).first_word) << statement;
  // A word that starts past the first sixteen bytes, behind a long line number.
  EXPECT_EQ(first_word_alone("1234567890123456789 endcase"), "ENDCASE");
}

TEST(ScanStatement, QuoteMessagesStandBeforeTheirListingLine) {
  InProcessRun run;
  std::string src;
  for (int i = 1; i < 12; ++i) src += "x = 1\n";
  src += "? \"abc\n? 'a\n";
  run.source("Q.PRG", src);
  std::string doc = run.run("Q.PRG");
  EXPECT_NE(doc.find("    11   x = 1 \r\nMismatched double quotation marks in line    12\r\n"
                     "    12   ? \"abc \r\n"
                     "Mismatched single quotation marks in line    13\r\n"),
            std::string::npos);
  // With documentation output off no message is written, and nothing else either.
  InProcessRun quiet;
  quiet.ctx.opt.doc_output = kOff;
  quiet.source("Q.PRG", src);
  EXPECT_EQ(quiet.run("Q.PRG"), "");
}

TEST(ScanStatement, SubroutineWordsAndNames) {
  InProcessRun run;
  run.ctx.opt.local_keys = kOn;
  run.source("M.PRG",
             "x = 1\nPROC One\nFUNCTION Calc(a, b)\nFUNCTIONS y\nPRO z\nCEDURE Inner\nPROCEDURE\n"
             "ncti Tail\nREPLACE w\nRETURN v\n");
  std::string doc = run.run("M.PRG");
  for (const char* heading : {"Local Keyword Cross Reference for Subroutine: M\r\n",
                              "Local Keyword Cross Reference for Subroutine: One\r\n",
                              "Local Keyword Cross Reference for Subroutine: Calc\r\n",
                              "Local Keyword Cross Reference for Subroutine: Inner\r\n",
                              "Local Keyword Cross Reference for Subroutine: \r\n",
                              "Local Keyword Cross Reference for Subroutine: Tail\r\n"})
    EXPECT_NE(doc.find(heading), std::string::npos) << heading;
  EXPECT_EQ(doc.find("Subroutine: y"), std::string::npos);
  EXPECT_EQ(doc.find("Subroutine: z"), std::string::npos);
  EXPECT_EQ(doc.find("Subroutine: w"), std::string::npos);
  EXPECT_EQ(doc.find("Subroutine: v"), std::string::npos);
}

}  // namespace
}  // namespace scrivlox
