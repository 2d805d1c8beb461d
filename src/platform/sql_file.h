// A database file written whole: SqlFile makes a new SQLite database under a temporary name
// beside the file it is for, takes statements and rows inside one transaction, and on commit
// gives the finished file its name in one rename; a file that is not committed is deleted, so
// the name holds either the old file or the new one complete, never a half-written one.
//
// Every value reaches SQLite as a bound parameter, never inside a statement's text. Failures
// are values: each call returns false once anything has failed, and error() says what.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/signals.h"

struct sqlite3;
struct sqlite3_stmt;

namespace scrivlox {

// NULL, an integer or a text (bytes, stored as they are).
using SqlValue = std::variant<std::monostate, int64_t, std::string_view>;

class SqlFile;

// A prepared statement, finalised by its owner. It must go before its SqlFile.
class SqlStatement {
 public:
  SqlStatement() = default;
  ~SqlStatement();
  SqlStatement(SqlStatement&& other) noexcept;
  SqlStatement& operator=(SqlStatement&& other) noexcept;
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  // Binds the values to parameters 1, 2, ... and runs the statement to its end.
  bool run(const std::vector<SqlValue>& values);
  explicit operator bool() const { return stmt_ != nullptr; }

 private:
  friend class SqlFile;
  SqlStatement(SqlFile* file, sqlite3_stmt* stmt) : file_(file), stmt_(stmt) {}
  SqlFile* file_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

class SqlFile {
 public:
  SqlFile() = default;
  ~SqlFile();  // a file not committed is deleted
  SqlFile(const SqlFile&) = delete;
  SqlFile& operator=(const SqlFile&) = delete;

  // A new, empty database beside `path` (used as written; a symbolic link is written through),
  // in one open transaction. Refused for anything but a plain file or a new name: a device or a
  // pipe cannot take a database's name. An interruption deletes the new file.
  bool create(const std::string& path);
  // Statements without values: the tables and indexes.
  bool exec(const std::string& sql);
  SqlStatement prepare(const std::string& sql);
  // Commits, closes and renames the file to its name; the statements must be gone.
  bool commit();

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  friend class SqlStatement;
  bool fail(const std::string& what);
  void discard();

  sqlite3* db_ = nullptr;
  std::string path_;
  std::string temporary_;
  std::string error_;
  std::optional<DeleteOnInterrupt> guard_;
};

}  // namespace scrivlox
