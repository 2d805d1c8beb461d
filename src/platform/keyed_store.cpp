/*
 * Keeps records in one scratch SQLite database, each table reached through a channel number.
 * Creating the file takes a lock and starts the transaction; a table, an index on it and the
 * choice of that index must follow before a seek can run. A seek steps a cached SELECT to its
 * first row, and retrieving or moving on uses that same statement, while range walks by record
 * number have statements of their own. The first failure is latched, and later inserts, seeks and
 * range reads refuse until the file is created anew.
 */
#include "platform/keyed_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/collation.h"

namespace scrivlox {

namespace {

constexpr const char* kCollation = "XREF";

// SQLite passes byte counts and text that need not end in a zero byte, so the views are built from
// the lengths. Indexes are laid out by this order, so the result for a given pair must not change
// while a store is open.
int collate(void*, int na, const void* a, int nb, const void* b) {
  return xref_compare(std::string_view(static_cast<const char*>(a), na),
                      std::string_view(static_cast<const char*>(b), nb));
}

// Folds A to Z only, whatever the locale, and leaves other bytes alone; index names are folded the
// same way before they serve as map keys, so callers may vary the case.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Names come from the program itself, never from outside input; quoting keeps them literal.
std::string quoted(const std::string& name) { return "\"" + lower(name) + "\""; }

}  // namespace

// A prepared statement that is finalised whatever path leaves its owner.
class PreparedStatement {
 public:
  PreparedStatement() = default;
  ~PreparedStatement() { sqlite3_finalize(stmt_); }
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;
  // The old statement goes first and the pointer is cleared, so a failed prepare leaves null,
  // which finalising accepts.
  bool prepare(sqlite3* db, const std::string& sql) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) == SQLITE_OK;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

struct KeyedStore::Table {
  std::string name;
  std::vector<Column> layout;
  std::map<std::string, std::vector<int>> indexes;  // index name -> column positions
  // Empty until set_index succeeds, and seek_key refuses while it is; creating an index does not
  // select it.
  std::string current_index;
  PreparedStatement insert;
  // Prepared seeks, one per index, operator and key length.
  std::map<std::string, std::unique_ptr<PreparedStatement>> seeks;
  // Borrowed from seeks, which owns the statement.
  sqlite3_stmt* cursor = nullptr;  // the statement of the last seek, stepped by move_next
  // True before the first seek too, so retrieve_record and move_next refuse until a seek has found
  // a row.
  bool at_end = true;
};

struct KeyedStore::Range {
  // Points at a table owned by tables_, so a walk has to end before its table goes; close_store
  // therefore clears the ranges first.
  Table* table = nullptr;
  PreparedStatement select;
  bool done = false;  // stepping on past the end would start the walk again
};

bool Database::open(const std::string& path) {
  close();
  // Without the create flag SQLite will not make a missing file; create_file has already made an
  // empty one, which SQLite accepts as a new database.
  return sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
}

void Database::close() {
  if (!db_) return;
  // The result is ignored: with no transaction open the COMMIT merely reports an error.
  sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
  db_ = nullptr;
}

void Descriptor::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

KeyedStore::KeyedStore() = default;

// Defined here because Table and Range are incomplete in the header. It commits and closes through
// the members but leaves the file on disk; removing it takes delete_file.
KeyedStore::~KeyedStore() = default;

// Keeps the first failure only, since later ones tend to be its consequences. The SQLite text is
// read at once, before another call on the handle replaces it. Returning false lets callers fail
// and return in one statement.
bool KeyedStore::fail(const std::string& what) {
  if (!failed_) {
    failed_ = true;
    error_ = what + (db_ ? std::string(": ") + sqlite3_errmsg(db_.get()) : std::string());
  }
  return false;
}

bool KeyedStore::exec(const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    sqlite3_free(msg);
    return fail(sql);
  }
  return true;
}

StoreOpen KeyedStore::create_file(const std::string& path) {
  // Ends any earlier store of this object, which also empties path_; until path_ is set again
  // below, a failed attempt leaves nothing that delete_file would unlink.
  delete_file();
  failed_ = false;
  error_.clear();
  // A left-over file is deleted, unless a run in progress holds its lock.
  {
    Descriptor old(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (old.valid()) {
      // Does not wait: a lock held elsewhere is reported as in use at once. If the lock is won,
      // the file is unlinked before the descriptor closes at the end of the block.
      if (flock(old.get(), LOCK_EX | LOCK_NB) != 0) {
        error_ = "in use";
        failed_ = true;
        return StoreOpen::kInUse;
      }
      unlink(path.c_str());
    } else if (errno != ENOENT) {
      // The file may exist but refuse to open, for instance for lack of permission; unlinking
      // depends on the directory instead. If that fails too, the exclusive create below reports
      // it.
      unlink(path.c_str());
    }
  }
  // Exclusive creation catches another run that made its file after the unlink above: that gives
  // EEXIST and is reported as in use.
  lock_.reset(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!lock_.valid()) {
    // Saved at once, because the calls that follow may change errno.
    const int err = errno;
    error_ = std::strerror(err);
    failed_ = true;
    return err == EEXIST ? StoreOpen::kInUse : StoreOpen::kCannotCreate;
  }
  // Another run can open and lock the new file between its creation and this call, so losing here
  // also means in use, and the file is left in place.
  if (flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
    lock_.reset();
    failed_ = true;
    error_ = "in use";
    return StoreOpen::kInUse;
  }
  // Only a file this run created and holds is its own to delete: a run that finds the file in
  // use must leave it to the run that holds it.
  path_ = path;
  if (!db_.open(path)) {
    // The message has to be taken before the handle is closed, as it is read from the handle.
    fail("cannot open the work store");
    db_.close();
    failed_ = true;
    return StoreOpen::kCannotCreate;
  }
  // Registered before any table is made, because text columns name this collation and SQLite looks
  // it up on the connection.
  sqlite3_create_collation(db_.get(), kCollation, SQLITE_UTF8, nullptr, collate);
  // The order matters: the page size takes effect only while the database is still empty, and the
  // journal and sync modes cannot be changed inside a transaction, so BEGIN comes last. A negative
  // cache size counts KiB, here 4 MiB.
  if (!exec("PRAGMA page_size=16384") || !exec("PRAGMA journal_mode=OFF") ||
      !exec("PRAGMA synchronous=OFF") || !exec("PRAGMA locking_mode=EXCLUSIVE") ||
      !exec("PRAGMA cache_size=-4096") || !exec("PRAGMA temp_store=FILE") || !exec("BEGIN")) {
    return StoreOpen::kCannotCreate;
  }
  return StoreOpen::kOk;
}

KeyedStore::Table* KeyedStore::table(int channel) {
  auto it = tables_.find(channel);
  return it == tables_.end() ? nullptr : it->second.get();
}

bool KeyedStore::open_table(const std::string& name, const std::vector<Column>& layout,
                            int channel) {
  if (!db_ || failed_) return false;
  auto t = std::make_unique<Table>();
  t->name = name;
  t->layout = layout;
  std::string cols, marks;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (i) {
      cols += ", ";
      marks += ", ";
    }
    // The sign of the width picks the type: widths 10, 0 and -1 give TEXT with the collation,
    // INTEGER and BLOB. Declaring the collation on the column makes indexes, comparisons and
    // sorting use it without naming it again.
    cols +=
        quoted(layout[i].name) + (layout[i].width > 0   ? " TEXT COLLATE " + std::string(kCollation)
                                  : layout[i].width < 0 ? std::string(" BLOB")
                                                        : std::string(" INTEGER"));
    marks += "?";
  }
  if (!exec("CREATE TABLE IF NOT EXISTS " + quoted(name) + " (" + cols + ")")) return false;
  if (!t->insert.prepare(db_.get(), "INSERT INTO " + quoted(name) + " VALUES (" + marks + ")"))
    return fail("prepare insert");
  // Registered last, so a failed create or prepare leaves the channel as it was; an earlier table
  // on the same channel is replaced.
  tables_[channel] = std::move(t);
  return true;
}

bool KeyedStore::create_index(int channel, const std::string& index,
                              const std::vector<std::string>& columns) {
  Table* t = table(channel);
  if (!t || failed_) return false;
  std::vector<int> positions;
  std::string cols;
  for (const std::string& c : columns) {
    int pos = -1;
    for (std::size_t i = 0; i < t->layout.size(); ++i)
      if (lower(t->layout[i].name) == lower(c)) pos = static_cast<int>(i);
    // An unknown column stops the whole store, not just this call.
    if (pos < 0) return fail("no column " + c);
    positions.push_back(pos);
    if (!cols.empty()) cols += ", ";
    cols += quoted(c);
  }
  if (!exec("CREATE INDEX " + quoted(index) + " ON " + quoted(t->name) + " (" + cols + ")"))
    return false;
  // The positions keep the order of the key columns, which is how seek_key pairs key values with
  // columns: key[0] belongs to positions[0].
  t->indexes[lower(index)] = positions;
  return true;
}

bool KeyedStore::set_index(int channel, const std::string& index) {
  Table* t = table(channel);
  if (!t || !t->indexes.count(lower(index))) return false;
  // Takes effect at the next seek; the current cursor goes on in the order of the index it was
  // opened with.
  t->current_index = lower(index);
  return true;
}

// Returns true when the query ran, even if no record matched; callers learn that from at_end. A
// key shorter than the index compares its leading columns only, extra values are ignored, and an
// empty key walks the whole table in index order.
bool KeyedStore::seek_key(int channel, SeekOp op, const Record& key) {
  Table* t = table(channel);
  if (!t || failed_ || t->current_index.empty()) return false;
  const std::vector<int>& positions = t->indexes[t->current_index];
  std::size_t n = key.size() < positions.size() ? key.size() : positions.size();
  // The SQL depends on just these three parts, so a seek with two values on index "byname" is
  // cached as "byname=2" or "byname>2".
  std::string id = t->current_index + (op == SeekOp::kEqual ? "=" : ">") + std::to_string(n);
  std::unique_ptr<PreparedStatement>& st = t->seeks[id];
  if (!st) {
    std::string order, lhs, rhs, select;
    for (std::size_t i = 0; i < t->layout.size(); ++i)
      select += (i ? ", " : "") + quoted(t->layout[i].name);
    for (std::size_t i = 0; i < positions.size(); ++i)
      order += quoted(t->layout[positions[i]].name) + ", ";
    // The rowid rises with insertion, so it keeps records with equal keys in the order they came.
    order += "rowid";
    std::string where;
    if (op == SeekOp::kEqual) {
      for (std::size_t i = 0; i < n; ++i)
        where += (i ? " AND " : "") + quoted(t->layout[positions[i]].name) + " = ?";
    } else {
      // Row values compare column by column: (a, b) >= (5, 3) accepts (5, 4) and (6, 1) but not
      // (5, 2). Joining separate tests with AND would lose (6, 1).
      for (std::size_t i = 0; i < n; ++i) {
        lhs += (i ? ", " : "") + quoted(t->layout[positions[i]].name);
        rhs += i ? ", ?" : "?";
      }
      where = "(" + lhs + ") >= (" + rhs + ")";
    }
    st = std::make_unique<PreparedStatement>();
    std::string sql = "SELECT " + select + " FROM " + quoted(t->name) +
                      (n ? " WHERE " + where : std::string()) + " ORDER BY " + order;
    if (!st->prepare(db_.get(), sql)) return fail("prepare seek");
  }
  sqlite3_stmt* s = st->get();
  // A statement that has been stepped takes new bindings only after a reset. Its n parameters are
  // all bound again below, so no old key value survives.
  sqlite3_reset(s);
  for (std::size_t i = 0; i < n; ++i) {
    const Column& c = t->layout[positions[i]];
    // The text is bound at its own length, without the padding insert_record adds, so the
    // collation decides how the two compare.
    if (c.width > 0) {
      sqlite3_bind_text(s, int(i + 1), key[i].text.data(), int(key[i].text.size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_int64(s, int(i + 1), key[i].number);
    }
  }
  // Ends the read of the previous seek, which would otherwise stay open in the database.
  if (t->cursor && t->cursor != s) sqlite3_reset(t->cursor);
  t->cursor = s;
  return step_cursor(*t);
}

// Reaching the end is a success with at_end set; only a real error returns false. Callers must not
// step again after the end, as SQLite would restart the query from its first row.
bool KeyedStore::step_cursor(Table& t) {
  int rc = sqlite3_step(t.cursor);
  if (rc == SQLITE_ROW) {
    t.at_end = false;
    return true;
  }
  t.at_end = true;
  if (rc != SQLITE_DONE) return fail("read");
  return true;
}

bool KeyedStore::at_end(int channel) {
  Table* t = table(channel);
  return !t || t->at_end;
}

// Fills only the half of each value that suits its column, so a reused record keeps its old number
// beside a text and its old text beside an integer.
void KeyedStore::read_columns(const Table& t, sqlite3_stmt* row, Record& record) const {
  record.resize(t.layout.size());
  for (std::size_t i = 0; i < t.layout.size(); ++i) {
    if (t.layout[i].width > 0) {
      const unsigned char* p = sqlite3_column_text(row, int(i));
      // Asked after the text call, so that the length is that of the converted text; for NULL it
      // is 0, which fits the empty string below.
      int len = sqlite3_column_bytes(row, int(i));
      record[i].text.assign(p ? reinterpret_cast<const char*>(p) : "", len);
    } else if (t.layout[i].width < 0) {
      const void* p = sqlite3_column_blob(row, int(i));
      int len = sqlite3_column_bytes(row, int(i));
      record[i].text.assign(p ? static_cast<const char*>(p) : "", len);
    } else {
      record[i].number = sqlite3_column_int64(row, int(i));
    }
  }
}

bool KeyedStore::retrieve_record(int channel, Record& record) {
  Table* t = table(channel);
  if (!t || t->at_end || !t->cursor) return false;
  read_columns(*t, t->cursor, record);
  return true;
}

bool KeyedStore::move_next(int channel) {
  Table* t = table(channel);
  if (!t || t->at_end || !t->cursor) return false;
  return step_cursor(*t);
}

bool KeyedStore::insert_record(int channel, const Record& record) {
  Table* t = table(channel);
  if (!t || failed_) return false;
  sqlite3_stmt* s = t->insert.get();
  sqlite3_reset(s);
  for (std::size_t i = 0; i < t->layout.size(); ++i) {
    const Column& c = t->layout[i];
    if (c.width > 0) {
      std::string v = i < record.size() ? record[i].text : std::string();
      // Pads or cuts to the exact width: for width 5, "ab" gains three blanks and "abcdefg"
      // becomes "abcde". The copy is local, hence the transient binding.
      v.resize(c.width, ' ');
      sqlite3_bind_text(s, int(i + 1), v.data(), int(v.size()), SQLITE_TRANSIENT);
    } else if (c.width < 0) {
      // The record outlives the step below, the only one that reads the bytes.
      static const std::string kNone;
      const std::string& v = i < record.size() ? record[i].text : kNone;
      sqlite3_bind_blob(s, int(i + 1), v.data(), int(v.size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_int64(s, int(i + 1), i < record.size() ? record[i].number : 0);
    }
  }
  const bool done = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_reset(s);
  // Drops the borrowed blob pointers, which may dangle once the caller's record is gone.
  sqlite3_clear_bindings(s);
  if (!done) return fail("insert");
  return true;
}

int64_t KeyedStore::last_record_number() const {
  // Counts per connection, not per channel: it is the number given by the latest insert into
  // whichever table that was.
  return db_ ? sqlite3_last_insert_rowid(db_.get()) : 0;
}

// Both bounds are included, and a first above last gives an empty walk.
int KeyedStore::open_range(int channel, int64_t first, int64_t last) {
  Table* t = table(channel);
  if (!t || failed_) return -1;
  auto range = std::make_unique<Range>();
  range->table = t;
  std::string select;
  for (std::size_t i = 0; i < t->layout.size(); ++i)
    select += (i ? ", " : "") + quoted(t->layout[i].name);
  if (!range->select.prepare(db_.get(), "SELECT " + select + " FROM " + quoted(t->name) +
                                            " WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid")) {
    fail("prepare range");
    return -1;
  }
  sqlite3_bind_int64(range->select.get(), 1, first);
  sqlite3_bind_int64(range->select.get(), 2, last);
  ranges_.push_back(std::move(range));
  // The handle is an index into ranges_. Ended walks keep their place until close_ranges, after
  // which numbering restarts at 0, so older handles must not be used again.
  return int(ranges_.size() - 1);
}

bool KeyedStore::range_next(int range, Record& record) {
  if (range < 0 || std::size_t(range) >= ranges_.size() || !ranges_[std::size_t(range)] || failed_)
    return false;
  Range& r = *ranges_[std::size_t(range)];
  if (r.done) return false;
  const int rc = sqlite3_step(r.select.get());
  if (rc == SQLITE_ROW) {
    read_columns(*r.table, r.select.get(), record);
    return true;
  }
  r.done = true;
  if (rc != SQLITE_DONE) fail("read");
  return false;
}

void KeyedStore::close_ranges() { ranges_.clear(); }

// Statements go before the handle, because sqlite3_close refuses while one is left.
void KeyedStore::close_store() {
  ranges_.clear();
  for (auto& [channel, t] : tables_) {
    if (t->cursor) sqlite3_reset(t->cursor);
  }
  tables_.clear();  // finalises every statement
  db_.close();
}

void KeyedStore::delete_file() {
  close_store();
  // Deleted while the lock is still held, so that a run starting now cannot lose its own file.
  if (!path_.empty()) unlink(path_.c_str());
  path_.clear();
  lock_.reset();
}

}  // namespace scrivlox
