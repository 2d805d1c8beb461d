// A keyed record store over SQLite: named tables of fixed-layout records in one database file,
// each with non-unique secondary indexes, a current index and a current position per table.
// Text columns are blank-padded to their width and ordered by the work store's own text order
// (registered as a collation); integer columns are 32-bit. Records with equal keys stay in the
// order of their insertion.
//
// The store is a scratch file: no journal, no syncing, one transaction for its whole life, a
// lock that keeps a second run in the same directory out. Every failure is kept as a value:
// failed() and error() tell whether and why the store stopped working.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace scrivlox {

constexpr int kBlobColumn = -1;

struct Column {
  std::string name;
  int width;  // characters of a text column; 0 for an integer column, kBlobColumn for bytes
};

struct Value {
  std::string text;
  int64_t number = 0;
  static Value of(std::string t) { return Value{std::move(t), 0}; }
  static Value of(int64_t n) { return Value{std::string(), n}; }
};
using Record = std::vector<Value>;

enum class SeekOp { kEqual, kGreaterOrEqual };

// How creating the store's file went.
enum class StoreOpen { kOk, kInUse, kCannotCreate };

class PreparedStatement;

// The database handle: its open transaction is committed and the handle closed whatever path
// leaves the owner. The statements on it must go first.
class Database {
 public:
  Database() = default;
  ~Database() { close(); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  // Opens an existing file for reading and writing; on failure the handle stays for its error
  // text until closed.
  bool open(const std::string& path);
  void close();
  sqlite3* get() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }

 private:
  sqlite3* db_ = nullptr;
};

// A file descriptor closed by its owner (and with it the lock held through it).
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  void reset(int fd = -1);
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class KeyedStore {
 public:
  KeyedStore();
  ~KeyedStore();
  KeyedStore(const KeyedStore&) = delete;
  KeyedStore& operator=(const KeyedStore&) = delete;

  // Creates the database file anew (a left-over one is deleted unless another run holds it).
  StoreOpen create_file(const std::string& path);

  bool open_table(const std::string& table, const std::vector<Column>& layout, int channel);
  bool create_index(int channel, const std::string& index, const std::vector<std::string>& columns);
  bool set_index(int channel, const std::string& index);
  bool seek_key(int channel, SeekOp op, const Record& key);
  bool at_end(int channel);
  bool retrieve_record(int channel, Record& record);
  bool move_next(int channel);
  bool insert_record(int channel, const Record& record);
  // The number of the record inserted last: a table numbers its records upward from 1 in the
  // order they were inserted. 0 before the first.
  int64_t last_record_number() const;
  // A walk over a table's records numbered first..last, in their order; several walks may run
  // side by side. Returns the walk's handle, -1 on failure.
  int open_range(int channel, int64_t first, int64_t last);
  // The next record of a walk: false at its end and on failure.
  bool range_next(int range, Record& record);
  // Ends every walk over ranges.
  void close_ranges();
  void close_store();
  // Closes the store if open and deletes its file; then releases the lock.
  void delete_file();

  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }

 private:
  struct Table;
  struct Range;
  Table* table(int channel);
  void read_columns(const Table& t, sqlite3_stmt* row, Record& record) const;
  bool fail(const std::string& what);
  bool exec(const std::string& sql);
  bool step_cursor(Table& t);

  // In this order, so that the statements of the tables go before the database, and the
  // database before the lock.
  Descriptor lock_;
  Database db_;
  std::string path_;
  std::map<int, std::unique_ptr<Table>> tables_;
  std::vector<std::unique_ptr<Range>> ranges_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace scrivlox
