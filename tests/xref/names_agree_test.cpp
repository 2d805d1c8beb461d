// Names under the language's rules: case-blind over their whole length, across the files of a
// run, with the spelling first written. The reports print a name cut to its 20 characters, but
// two names that differ after them are two entries.
#include <gtest/gtest.h>

#include <sstream>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using testing::RunResult;
using testing::TempDir;
using testing::write_file;

std::vector<std::string> lines_with(const std::string& text, const std::string& word) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\f' || line.back() == ' '))
      line.pop_back();
    if (line.rfind(word, 0) == 0) out.push_back(line);
  }
  return out;
}

TEST(NamesAgree, LongNamesThatDifferAfterTheTwentiethCharacterAreTwoEntries) {
  TempDir tmp;
  write_file(tmp.path / "a.prg", "CUSTOMER_ADDRESS_LINE_1 = 1\nCUSTOMER_ADDRESS_LINE_2 = 2\n");
  write_file(tmp.path / "b.prg", "? Customer_Address_Line_1\n");
  RunResult lang = testing::run_in(
      tmp.path, SCRIVLOX_BINARY,
      {"-g", "--statements=language", "--vars=both", "-H", "", "-o", "-", "a.prg", "b.prg"});
  ASSERT_EQ(lang.status, 0) << lang.err;
  // The local reports of a.prg and b.prg, then the program-wide one: LINE_1 in both files,
  // LINE_2 in a.prg alone, each shown as first written.
  const std::vector<std::string> uses = lines_with(lang.out, "CUSTOMER_ADDRESS_LIN");
  ASSERT_EQ(uses.size(), 5u) << lang.out;
  EXPECT_EQ(uses[3], "CUSTOMER_ADDRESS_LIN  a                     b");
  EXPECT_EQ(uses[4], "CUSTOMER_ADDRESS_LIN  a");
  EXPECT_TRUE(lines_with(lang.out, "Customer_Address").empty());

  // The lines' rules keep the classic rule: names that agree in 20 characters are one.
  RunResult lines = testing::run_in(
      tmp.path, SCRIVLOX_BINARY,
      {"-g", "--statements=lines", "--vars=global", "-H", "", "-o", "-", "a.prg", "b.prg"});
  ASSERT_EQ(lines.status, 0) << lines.err;
  EXPECT_EQ(lines_with(lines.out, "CUSTOMER_ADDRESS_LIN").size(), 1u) << lines.out;
}

}  // namespace
}  // namespace scrivlox
