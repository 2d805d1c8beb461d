// Keyword lists: the words of the chosen xBase dialect, read from a keyword file in the dBase
// table layout, and the four-letter look-up that tells keywords from variables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/options.h"

namespace scrivlox {

struct KeywordTable {
  std::vector<std::string> words;  // entries 1..count are words[0..count-1]
};

// The keyword file of a language 1..4, "" for any other.
std::string keyword_file_name(int language);

// Parses the bytes of a keyword file. Every read is checked against the size: a damaged file
// gives a shorter table, never a read outside the data.
KeywordTable parse_keyword_file(std::string_view data);

// Loads the file of opt.language from opt.keyword_path into table; false when it is missing or
// holds no keyword.
bool load_keywords(const Options& opt, KeywordTable& table);

// 0 when the name is not a keyword, otherwise the (1-based) entry that matched.
int find_keyword(const KeywordTable& table, std::string_view name);

// The language's rule: the name, case-blind, is a word of the table or a shortening of one to
// four letters or more (PRIN is PRINT, PrintInv is not). 0 when it is not, otherwise the
// (1-based) entry that matched. The entries that share the name's first four letters are
// found as find_keyword finds one of them.
int find_keyword_whole(const KeywordTable& table, std::string_view name);

// The name, case-blind, is a word of the table as a whole (PRINT, not PRIN): 0 when it is not.
int find_keyword_exact(const KeywordTable& table, std::string_view name);

}  // namespace scrivlox
