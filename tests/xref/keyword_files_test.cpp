// The keyword files the build writes beside the program: each loads, is ordered as the look-up
// needs, holds every word of its list and tells common words from common variable names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xref/keywords.h"

namespace scrivlox {
namespace {

const char* const kDialects[] = {"FOXPRO", "DBASEIV", "FOXBASE", "DBASEIII"};

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string program_dir() {
  std::string exe = SCRIVLOX_BINARY;
  return exe.substr(0, exe.find_last_of('/') + 1);
}

std::vector<std::string> word_list(const std::string& dialect) {
  std::ifstream in(std::string(SCRIVLOX_SOURCE_DIR) + "/data/keywords/" + dialect + ".txt");
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) words.push_back(line);
  return words;
}

unsigned u16(const std::string& d, std::size_t at) {
  return static_cast<unsigned char>(d[at]) | (static_cast<unsigned char>(d[at + 1]) << 8);
}

TEST(KeywordFiles, AreDbaseTablesWithOneCharacterField) {
  for (const char* dialect : kDialects) {
    SCOPED_TRACE(dialect);
    std::string data = read_bytes(program_dir() + dialect + ".WKY");
    ASSERT_GT(data.size(), 65u);
    EXPECT_EQ(data[0], 0x03);
    unsigned count = u16(data, 4), header = u16(data, 8), record = u16(data, 10);
    EXPECT_EQ(u16(data, 6), 0u);
    EXPECT_EQ(header, 65u);
    EXPECT_EQ(data[header - 1], 0x0D);
    EXPECT_EQ(data.substr(32, 8), std::string("KEYWORD\0", 8));
    EXPECT_EQ(data[32 + 11], 'C');
    EXPECT_EQ(u16(data, 32 + 12), 1u);
    EXPECT_EQ(record, 1u + static_cast<unsigned char>(data[32 + 16]));
    // Records, then the end mark; every record's deletion flag is blank.
    ASSERT_EQ(data.size(), header + std::size_t(count) * record + 1);
    EXPECT_EQ(data.back(), 0x1A);
    for (unsigned i = 0; i < count; ++i) EXPECT_EQ(data[header + i * record], ' ') << i;
    // A reader that computes record offsets in 16 bits still reaches the last one.
    EXPECT_LE(header + (count - 1) * record, 32767u);
  }
}

TEST(KeywordFiles, LoadSortedAndFindEveryListedWord) {
  for (const char* dialect : kDialects) {
    SCOPED_TRACE(dialect);
    KeywordTable table = parse_keyword_file(read_bytes(program_dir() + dialect + ".WKY"));
    std::vector<std::string> listed = word_list(dialect);
    ASSERT_FALSE(listed.empty());
    ASSERT_EQ(table.words.size(), listed.size());  // the lists hold no duplicates
    for (std::size_t i = 1; i < table.words.size(); ++i)
      EXPECT_LE(table.words[i - 1].substr(0, 4), table.words[i].substr(0, 4))
          << table.words[i - 1] << " before " << table.words[i];
    for (const std::string& w : listed) {
      int found = find_keyword(table, w);
      ASSERT_GT(found, 0) << w;
      EXPECT_EQ(table.words[found - 1].substr(0, 4), w.substr(0, 4)) << w;
    }
  }
}

TEST(KeywordFiles, TellWordsEveryDialectHasFromVariableNames) {
  const char* const keywords[] = {"USE",    "REPLACE", "SKIP",  "GO",  "LOCATE", "STORE",
                                  "RETURN", "SUBSTR",  "RECNO", "use", "Replace"};
  const char* const variables[] = {"nTotal", "cust", "x"};
  for (const char* dialect : kDialects) {
    SCOPED_TRACE(dialect);
    KeywordTable table = parse_keyword_file(read_bytes(program_dir() + dialect + ".WKY"));
    for (const char* k : keywords) EXPECT_GT(find_keyword(table, k), 0) << k;
    for (const char* v : variables) EXPECT_EQ(find_keyword(table, v), 0) << v;
  }
}

// The language's rule: whole words and shortenings to four letters, not longer names that
// only begin like a keyword.
TEST(KeywordFiles, LanguageRuleTakesWordsAndTheirShortenings) {
  KeywordTable table = parse_keyword_file(read_bytes(program_dir() + "FOXPRO.WKY"));
  for (const std::string& w : word_list("FOXPRO")) {
    ASSERT_GT(find_keyword_whole(table, w), 0) << w;
    if (w.size() > 4) {
      EXPECT_GT(find_keyword_whole(table, w.substr(0, 4)), 0) << w;
    }
  }
  for (const char* k : {"PRIN", "printer", "Use", "GO", "REPL"})
    EXPECT_GT(find_keyword_whole(table, k), 0) << k;
  for (const char* v : {"PrintInv", "OpenFiles", "lnTotal", "PRI", "USED_X", "x"})
    EXPECT_EQ(find_keyword_whole(table, v), 0) << v;
}

}  // namespace
}  // namespace scrivlox
