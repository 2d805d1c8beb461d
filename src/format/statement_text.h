// A statement of a model as the language reads it: its physical lines joined as the reader
// joins them, where each line begins in the join, and the reading of the joined text with its
// names, strings and comments. The formatter plans its edits on it and compares two texts by it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/statement_rules.h"
#include "model/file_model.h"

namespace scrivlox {

struct JoinedStatement {
  std::string text;
  std::vector<uint32_t> starts;  // where each line of the statement begins in text
  StatementReading reading;      // with names and literals
};

// Joins the lines first_line..last_line (from 1) of the file and reads them.
void join_statement(const ModelFile& file, int32_t first_line, int32_t last_line,
                    JoinedStatement& out);

// The line of the statement (from 0) that holds the byte at p of the joined text.
std::size_t line_holding(const JoinedStatement& s, uint32_t p);

// Whether line k of the statement (k > 0) begins inside a string that an earlier line opened:
// the language then joins its leading blanks into the string.
bool begins_in_string(const JoinedStatement& s, std::size_t k);

// Whether the statement's first word is DECLARE (or a shortening of it): the names of a DLL's
// functions in it are case-sensitive.
bool is_declare(const JoinedStatement& s);

}  // namespace scrivlox
