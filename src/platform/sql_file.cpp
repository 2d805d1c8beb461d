/*
 * Builds a SQLite database under a temporary name and renames it into place on commit. create()
 * opens the file and a transaction, exec() and prepared statements fill it, and commit() ends the
 * transaction, closes the handle and moves the file. The statements report into their SqlFile's
 * error text, and once that is set, further statements, rows and the commit are refused. Leaving
 * without a commit goes through discard(), which deletes the temporary file.
 */
#include "platform/sql_file.h"

#include <sqlite3.h>

#include "platform/dos.h"

namespace scrivlox {

SqlStatement::~SqlStatement() {
  if (stmt_) sqlite3_finalize(stmt_);
}

// The source gives up its statement, so that only one of the two destructors finalises it.
SqlStatement::SqlStatement(SqlStatement&& other) noexcept : file_(other.file_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
  if (this != &other) {
    if (stmt_) sqlite3_finalize(stmt_);
    file_ = other.file_;
    stmt_ = other.stmt_;
    other.stmt_ = nullptr;
  }
  return *this;
}

bool SqlStatement::run(const std::vector<SqlValue>& values) {
  if (!stmt_ || !file_ || file_->failed()) return false;
  // A statement is run once for each row: the reset lets it start again, and clearing the bindings
  // makes parameters beyond a shorter list NULL instead of keeping the last row's values.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  int rc = SQLITE_OK;
  for (size_t i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
    const int at = static_cast<int>(i) + 1;
    if (const int64_t* n = std::get_if<int64_t>(&values[i])) {
      rc = sqlite3_bind_int64(stmt_, at, *n);
    } else if (const std::string_view* t = std::get_if<std::string_view>(&values[i])) {
      // SQLITE_TRANSIENT makes SQLite take its own copy, so the viewed text need only last for
      // this call.
      rc = sqlite3_bind_text64(stmt_, at, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(stmt_, at);
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt_);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return file_->fail("a row could not be written");
  return true;
}

SqlFile::~SqlFile() { discard(); }

bool SqlFile::fail(const std::string& what) {
  // The first failure is kept, since later ones are usually its consequences. The false result
  // lets callers write return fail(...).
  if (error_.empty()) {
    error_ = what;
    if (db_) error_ += std::string(": ") + sqlite3_errmsg(db_);
  }
  return false;
}

void SqlFile::discard() {
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  if (!temporary_.empty()) {
    delete_file_as_written(temporary_);
    temporary_.clear();
  }
  // The guard goes last, so that an interruption during the steps above still finds the file
  // registered.
  guard_.reset();
}

bool SqlFile::create(const std::string& path) {
  discard();
  error_.clear();
  path_ = replacement_target(path);
  if (path_.empty()) return fail("it is not a plain file");
  temporary_ = temporary_name_beside(path_);
  if (temporary_.empty()) return fail("no temporary name beside it");
  // Registered before SQLite makes the file, which leaves no moment when it exists unregistered.
  guard_.emplace(InterruptSlot::kTemporaryOutput, absolute_path(temporary_));
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(temporary_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    fail("it cannot be created");
    temporary_.clear();  // nothing of ours is there to delete
    return false;
  }
  // A file written once and then renamed: no journal is needed to keep it sound.
  return exec("PRAGMA journal_mode=OFF") && exec("PRAGMA synchronous=OFF") && exec("BEGIN");
}

bool SqlFile::exec(const std::string& sql) {
  if (!db_ || failed()) return false;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail("a statement failed");
  }
  return true;
}

SqlStatement SqlFile::prepare(const std::string& sql) {
  if (!db_ || failed()) return {};
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    fail("a statement could not be prepared");
    return {};
  }
  return SqlStatement(this, stmt);
}

bool SqlFile::commit() {
  if (!db_ || failed()) return false;
  if (!exec("COMMIT")) return false;
  // sqlite3_close refuses while a statement is not finalised, hence the rule that statements go
  // first. Closing comes before the rename so that SQLite no longer holds the file when it changes
  // its name.
  if (sqlite3_close(db_) != SQLITE_OK) return fail("it could not be closed");
  db_ = nullptr;
  std::string reason;
  if (!put_in_place(temporary_, path_, reason)) {
    temporary_.clear();  // put_in_place deleted it
    guard_.reset();
    return fail("it could not take its name: " + reason);
  }
  temporary_.clear();
  guard_.reset();
  return true;
}

}  // namespace scrivlox
