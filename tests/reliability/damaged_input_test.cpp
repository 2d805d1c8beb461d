// Damaged and hostile input, run through the real program in batch mode: one row per input,
// with what the user must see (listing text, alert text on standard error, exit status).
// Every row also checks the promises that hold for any input: the program ends on its own,
// leaves no work file, writes nothing but its documentation and changes no input file. (Help
// files are read only by the menu shell; their damaged forms are tested with the help viewer.)
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "reliability_support.h"

namespace scrivlox::reliability {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

struct DamagedCase {
  const char* name;
  Files files;                           // written into the current directory of the run
  std::string tail;                      // the command line
  std::string alert = {};                // expected on standard error; "" for a silent run
  std::vector<std::string> shown = {};   // expected in the listing, in this order
  std::vector<std::string> absent = {};  // never in the listing
  std::function<void(Workspace&)> prepare = nullptr;
  RunOptions run = {};
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string nested_ifs(int n) { return repeat("IF c\r\n", n); }

std::string case_branches(int n) {
  std::string s = "DO CASE\r\n";
  for (int i = 1; i <= n; ++i)
    s += "CASE n = " + std::to_string(i) + "\r\ny = " + std::to_string(i) + "\r\n";
  return s + "ENDCASE\r\n";
}

std::string include_chain(int i) {
  return "INCLUDE $ 'f" + std::to_string(i + 1) + ".prg'\r\n? " + std::to_string(i) + "\r\n";
}

// A keyword file whose header claims 65,535 records of 10 bytes but holds one.
std::string short_keyword_file() {
  std::string f(65, '\0');
  f[0] = 0x03;
  f[4] = f[5] = char(0xff);
  f[8] = 65;
  f[10] = 10;
  f[32] = 'W';
  f[32 + 11] = 'C';
  f[32 + 12] = 1;
  f[32 + 16] = 9;
  f[64] = 0x0d;
  return f + " USE      ";
}

const DamagedCase kCases[] = {
    {"NulByteInTheMiddle",
     {{"p.prg", std::string("x = 1\r\nb = \"a\0b\"\r\nRETURN\r\n", 25)}},
     "/Fp.prg /Oout.doc /VB /G",
     "",
     {std::string("     2   b = \"a\0b\" \r\n", 21), "     3   RETURN \r\n"}},
    {"CtrlZOnly",
     {{"p.prg", repeat("\x1a", 64)}},
     "/Fp.prg /Oout.doc /G",
     "",
     {"Table of Contents", "p                            "},
     {"     1   "}},
    {"OneMegabyteLine",
     {{"p.prg", "x = '" + std::string(1 << 20, 'a') + "'\r\ny = 2\r\n"}},
     "/Fp.prg /Oout.doc /L0 /VB /G",
     "",
     {"     1   x = '" + std::string(1 << 20, 'a') + "' \r\n", "     2   y = 2 \r\n"}},
    // With no indent the prefix grows by its marker alone: 10,000 levels stay a few
    // megabytes of listing.
    {"TenThousandNestedIfs",
     {{"p.prg", nested_ifs(10000)}},
     "/Fp.prg /Oout.doc /N0 /G",
     "",
     {"  9999   " + std::string(9998, 'T') + "IF c \r\n", "Open IF..ENDIF from line %10000\r\n",
      "Open IF..ENDIF from line    1\r\n"}},
    {"TenThousandCaseBranches",
     {{"p.prg", case_branches(10000)}},
     "/Fp.prg /Oout.doc /G",
     "",
     {"     3   " + std::string(4, ' ') + "1   y = 1 \r\n",
      "  %20001   " + std::string(4, ' ') + "10000y = 10000 \r\n", "  %20002   ", "ENDCASE \r\n"},
     {"without corresponding", "Open DO CASE"}},
    {"CarriageReturnLineEndsOnly",
     {{"p.prg", "IF x\rFOR i = 1 TO 3\r? i\rENDFOR\rENDIF\r"}},
     "/Fp.prg /Oout.doc /G",
     "",
     {"     1   IF x \r\n", "     3   T   N   ? i \r\n", "     5   ENDIF \r\n"},
     {"without corresponding", "Open "}},
    // The list is read as its own first source, once; the run goes on with the next entry.
    {"MakListNamingItself",
     {{"list.mak", "list.mak\r\nb.prg\r\n"}, {"b.prg", "? 'b'\r\n"}},
     "/Flist.mak /M /Oout.doc /G",
     "",
     {"     1   list.mak \r\n", "     2   b.prg \r\n", "     1   ? 'b' \r\n", "Table of Contents"}},
    // Ten files deep at most, the top-level file counted: the eleventh is not read.
    {"IncludeChainThroughElevenFiles",
     {{"f1.prg", include_chain(1)},
      {"f2.prg", include_chain(2)},
      {"f3.prg", include_chain(3)},
      {"f4.prg", include_chain(4)},
      {"f5.prg", include_chain(5)},
      {"f6.prg", include_chain(6)},
      {"f7.prg", include_chain(7)},
      {"f8.prg", include_chain(8)},
      {"f9.prg", include_chain(9)},
      {"f10.prg", include_chain(10)},
      {"f11.prg", "? 11\r\n"}},
     "/Ff1.prg /Oout.doc /I /G",
     "",
     {repeat("## ", 9) + "INCLUDE $ 'f11.prg' \r\n", repeat("## ", 9) + "? 10 \r\n", "? 1 \r\n"},
     {"? 11 "}},
    {"KeywordFileShorterThanItsRecordCount",
     {{"p.prg", "USE cust\r\n"}},
     "/Fp.prg /Oout.doc /KL /VL /B1 /G",
     "",
     {"Local Variable Cross Reference for Subroutine: p", "cust",
      "Local Keyword Cross Reference for Subroutine: p", "USE"},
     {},
     [](Workspace& ws) { write_file(ws.bin / "FOXPRO.WKY", short_keyword_file()); }},
    // The line length reads as a number far too large for a setting: it is clamped.
    {"ConfigurationOfOneMegabyteWithoutLineEnd",
     {{"big.cfg", "\"LINLEN\"      \"" + std::string(1 << 20, '9')}, {"p.prg", "x = 1\r\n"}},
     "/Cbig.cfg /Fp.prg /Oout.doc /G",
     "",
     {"     1   x = 1 \r\n"}},
    {"ConfigurationOfOneMegabyteOfGarbage",
     {{"big.cfg", std::string(1 << 20, 'A')}, {"p.prg", "x = 1\r\n"}},
     "/Cbig.cfg /Fp.prg /Oout.doc /G",
     "",
     {"     1   x = 1 \r\n"}},
    // A device that never ends and a pipe that nobody writes are no files to read: named as
    // an INCLUDE file or a configuration file they are skipped, as the input an alert.
    {"IncludeAndConfigurationNamingSpecialFiles",
     {{"p.prg", "INCLUDE $ '/dev/zero'\r\nINCLUDE $ 'pipe.prg'\r\nx = 1\r\n"}},
     "/Cpipe.cfg /Fp.prg /Oout.doc /I /G",
     "",
     {"     1   INCLUDE $ '/dev/zero' \r\n", "     2   INCLUDE $ 'pipe.prg' \r\n",
      "     3   x = 1 \r\n"},
     {},
     [](Workspace& ws) {
       mkfifo((ws.work / "pipe.prg").c_str(), 0644);
       mkfifo((ws.work / "pipe.cfg").c_str(), 0644);
     }},
    {"SourceIsAPipe",
     {},
     "/Fpipe.prg /Oout.doc /G",
     "File pipe.prg cannot be read.",
     {},
     {},
     [](Workspace& ws) { mkfifo((ws.work / "pipe.prg").c_str(), 0644); }},
    {"UnreadableSource",
     {{"p.prg", "x = 1\r\n"}},
     "/Fp.prg /Oout.doc /G",
     "cannot be read.",
     {},
     {"x = 1"},
     [](Workspace& ws) { chmod((ws.work / "p.prg").c_str(), 0); },
     {.unprivileged = true}},
    // The work file is no output: written into, it would be lost with the store at the end.
    {"OutputNamingTheWorkFile",
     {{"p.prg", "x = 1\r\n"}},
     "/Fp.prg /Otavrel.var /VB /G",
     "The documentation output tavrel.var is the work file tavrel.var; nothing is written."},
    {"IndentedCopyNamingTheWorkFile",
     {{"tavrel.prg", "IF x\r\nENDIF\r\n"}},
     "/Ftavrel.prg /Oout.doc /Svar /G",
     "The indented copy of tavrel.prg would replace the work file tavrel.var; no copy is written.",
     {"     2   ENDIF \r\n"}},
    // Read back as a source, the documentation would grow faster than it is read: the
    // INCLUDE is skipped. Enough lines come first for the listing to reach the disk.
    {"IncludeNamingTheDocumentation",
     {{"p.prg", repeat("? 'a line before the include'\r\n", 3000) + "INCLUDE $ 'out.doc'\r\n"}},
     "/Fp.prg /Oout.doc /I /G",
     "",
     {"  3001   INCLUDE $ 'out.doc' \r\n", "Table of Contents"},
     {"## "}},
    {"IndentedCopyNamingAnotherSourceOfTheMakList",
     {{"app.mak", "MAIN.PRG\r\nMAIN.SRC\r\n"},
      {"MAIN.PRG", "x = 1\r\n"},
      {"MAIN.SRC", "y = 2\r\n"}},
     "/Fapp.mak /M /Oout.doc /SSRC /G",
     "would replace the source file ",
     {"     1   x = 1 \r\n", "     1   y = 2 \r\n"}},
    {"OutputInMissingDirectory",
     {{"p.prg", "x = 1\r\n"}},
     "/Fp.prg /Onowhere\\out.doc /G",
     "Output nowhere\\out.doc cannot be opened: No such file or directory."},
    {"OutputToFullDevice",
     {{"p.prg", "x = 1\r\n"}},
     "/Fp.prg /O\\dev\\full /G",
     "Output \\dev\\full could not be written: No space left on device; the documentation is "
     "incomplete."},
    // A disk that fills during the run: the write that fails is reported, not success.
    {"OutputBeyondFileSizeLimit",
     {{"p.prg", repeat("? 'a line of the program that fills the listing'\r\n", 4000)}},
     "/Fp.prg /Oout.doc /G",
     "Output out.doc could not be written: File too large; the documentation is incomplete.",
     {},
     {"Table of Contents"},
     nullptr,
     {.file_size_limit = 64 * 1024}},
    {"ReadOnlyCurrentDirectory",
     {{"p.prg", "x = 1\r\n"}},
     "/Fp.prg /Oout.doc /G",
     "The work file tavrel.var cannot be created here: Permission denied.",
     {},
     {},
     [](Workspace& ws) { chmod(ws.work.c_str(), 0555); },
     {.unprivileged = true}},
};

// A failing row names itself rather than dumping its bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedInput : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedInput, EndsCleanlyWithTheExpectedOutcome) {
  const DamagedCase& c = GetParam();
  Workspace ws;
  for (const auto& [name, data] : c.files) write_file(ws.work / name, data);
  auto inputs = files_under(ws.work);
  if (c.prepare) c.prepare(ws);

  Child run = start(ws, words(c.tail), c.run);
  ASSERT_TRUE(run.wait()) << "the run did not end";
  chmod(ws.work.c_str(), 0755);
  EXPECT_TRUE(run.exited_with(0)) << "wait status " << run.wait_status;
  std::string err = run.err();
  if (c.alert.empty()) {
    EXPECT_EQ(err, "");
  } else {
    EXPECT_NE(err.find(c.alert), std::string::npos) << "standard error: " << err;
  }

  EXPECT_FALSE(fs::exists(ws.work / "tavrel.var"));
  auto after = files_under(ws.work);
  for (const auto& [name, data] : after) {
    if (name == "out.doc") continue;
    auto it = inputs.find(name);
    if (it == inputs.end()) {
      ADD_FAILURE() << name << " was written";
    } else if (it->second != data) {
      ADD_FAILURE() << name << " was changed";
    }
  }

  std::string listing = read_file(ws.work / "out.doc");
  std::size_t at = 0;
  for (const std::string& want : c.shown) {
    std::size_t found = listing.find(want, at);
    ASSERT_NE(found, std::string::npos) << "not in the listing (in order): " << want.substr(0, 80);
    at = found + want.size();
  }
  for (const std::string& never : c.absent)
    EXPECT_EQ(listing.find(never), std::string::npos) << "in the listing: " << never;
}

INSTANTIATE_TEST_SUITE_P(Reliability, DamagedInput, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scrivlox::reliability
