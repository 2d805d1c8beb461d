// The cross-reference work store of one run: the subroutines met and the symbol references.
// The analysis and the reports use it through this class only; nothing outside speaks to the
// store below.
//
// The subroutines (name, file, number, page) stay in memory, a few dozen bytes each; the table
// of contents sorts them by name in the store's text order when it is printed, and the reports
// look their names up by number.
//
// Names are interned: each distinct name gets a number and is kept once blank-padded to its 20
// characters. The store keeps every name's place in the order of all names, brought up to date
// from time to time: two names with places compare by them, others as texts. Only names that
// begin with a letter are kept, since the reports start their walks at "A" and everything else
// sorts before it.
//
// References of the subroutine in progress stay in memory in the order they were met, which
// within one subroutine is the order of their lines; the local reports sort the
// subroutine's distinct names and place the references behind them. When the subroutine
// ends, each name's count of references in it joins a batch; a full batch goes to the work
// file's table Usdvars in the order of its names, each name with its (subroutine, count)
// pairs, a row holding the names of about 32 KB of pairs. The program-wide walk reads every batch's
// rows side by side in the order they were written and merges them by name, a batch written earlier
// first for the same name: the file is read front to back, never looked up. Memory holds the
// subroutines, one subroutine's references, one batch, a row of each batch and the names; the
// rest stays on disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collation.h"
#include "platform/keyed_store.h"

namespace scrivlox {

constexpr std::size_t kSubNameWidth = 20;  // SBRID
constexpr std::size_t kSubFileWidth = 25;  // SBFIL
constexpr std::size_t kSymbolWidth = 20;   // SYMNM

struct SubroutineRecord {
  std::string name;  // 20 characters, blank-padded
  std::string file;  // 25 characters, blank-padded
  int32_t number = 0;
  int32_t page = 0;
};

struct LocalReference {
  uint32_t id;            // the name's number
  std::string_view name;  // 20 characters
  int32_t line;
};

struct GlobalReference {
  uint32_t id;
  std::string_view name;  // 20 characters
  int32_t subroutine;
  int64_t count;  // references of the name in that subroutine
};

class XrefStore {
 public:
  // Creates the work file and, when symbols are wanted, its table Usdvars. In a case-blind
  // store names equal but for letter case are one name, kept as it was first written.
  StoreOpen create(const std::string& path, bool with_symbols, bool case_blind = false);
  bool failed() const { return store_.failed(); }
  const std::string& error() const { return store_.error(); }

  void add_subroutine(const std::string& name, const std::string& file, int32_t number,
                      int32_t page);
  void add_symbol(std::string_view name, int32_t line, int32_t subroutine);

  // The references of a subroutine that sort at or after "A", in the order of the local
  // index: by name, then line, then as they were met. Valid until the store changes.
  const std::vector<LocalReference>& local_references(int32_t subroutine);
  // The same references grouped by name: the distinct names in index order and, for the i-th,
  // the lines lines[starts[i]] up to lines[starts[i + 1]]. Valid until the store changes.
  struct LocalGroups {
    std::span<const uint32_t> ids;
    std::span<const std::size_t> starts;
    std::span<const int32_t> lines;
  };
  LocalGroups local_groups(int32_t subroutine);
  std::string_view name(uint32_t id) const { return name_of(id); }
  // Moves the subroutine's references on (once its local reports are written).
  void end_subroutine(int32_t subroutine);

  // The program-wide walk: names at or after "A" in index order, then subroutine number.
  bool global_first(GlobalReference& ref);
  bool global_next(GlobalReference& ref);
  // The same walk a name's row at a time: the name and its (subroutine, count) pairs as one
  // batch's row holds them; a name in several batches comes once for each, one after the other.
  struct GlobalUses {
    uint32_t id = 0;
    std::string_view name;
    std::span<const std::pair<int32_t, uint32_t>> uses;
  };
  bool global_first_uses(GlobalUses& uses);
  bool global_next_uses(GlobalUses& uses);
  // The stored name of a subroutine number (20 characters), blanks when unknown; valid until
  // the next subroutine is added.
  std::string_view subroutine_name(int32_t number) const;

  // Whether the reports take their general path, line by line through every writer, even when
  // the paged text is the only one: the analysis sets it as its own.
  void use_general_paths(bool on) { general_paths_ = on; }
  bool general_paths() const { return general_paths_; }

  // A mark the reports keep per name: -1 until set.
  int8_t& mark(uint32_t id) { return marks_[id]; }

  // The table of contents walk, by subroutine name.
  bool contents_first(SubroutineRecord& rec);
  bool contents_next(SubroutineRecord& rec);

  // Closes the store and deletes its file.
  void close_and_delete();

 private:
  static constexpr uint32_t kNoPlace = UINT32_MAX;
  struct Reference {
    uint32_t name;
    int32_t line;
  };
  struct Count {
    uint32_t name;
    int32_t subroutine;
    uint32_t count;
  };
  uint32_t intern(std::string_view name);
  uint32_t add_name(std::string_view name, std::string_view key, std::size_t free_place);
  std::string_view name_of(uint32_t id) const {
    return std::string_view(names_.data() + std::size_t(id) * kSymbolWidth, kSymbolWidth);
  }
  std::string_view text_of(uint32_t id) const { return name_of(id).substr(0, lengths_[id]); }
  // What the names' table knows a name by: its text, or in a case-blind store its upper case.
  std::string_view key_of(uint32_t id) const {
    const std::string& keys = case_blind_ ? folded_ : names_;
    return std::string_view(keys.data() + std::size_t(id) * kSymbolWidth, lengths_[id]);
  }
  // Two names with places in the order of every name compare by them; any other two compare
  // as texts.
  int compare(uint32_t a, uint32_t b) const {
    if (a == b) return 0;
    const uint32_t pa = place_[a], pb = place_[b];
    if (pa != kNoPlace && pb != kNoPlace) return pa < pb ? -1 : 1;
    const int c = xref_compare(text_of(a), text_of(b));
    if (c != 0 || tails_.empty()) return c;
    return tail_before(a, b) ? -1 : tail_before(b, a) ? 1 : 0;
  }
  // Two names of a case-blind store that agree in their 20 characters: by what follows them.
  bool tail_before(uint32_t a, uint32_t b) const {
    return !tails_.empty() && tails_[a] < tails_[b];
  }
  bool before(uint32_t a, uint32_t b) const { return compare(a, b) < 0; }
  void grow_table();
  // Sorts names into index order.
  void sort_names(std::vector<uint32_t>& ids);
  // Gives the names met since the last time their places in the order of every name.
  void place_fresh_names();
  // The distinct names of the pending references, in index order, with their counts.
  void sort_pending();
  void flush_counts();
  bool load_name_row();
  bool read_global(GlobalReference& ref);
  bool contents_read(SubroutineRecord& rec) const;

  KeyedStore store_;
  bool with_symbols_ = false;
  bool case_blind_ = false;
  bool general_paths_ = false;

  // The subroutines in the order they were added: names and files blank-padded, the files
  // kept once for a run of subroutines from the same file.
  struct Subroutine {
    int32_t number;
    int32_t page;
    uint32_t file;
  };
  std::vector<Subroutine> subs_;
  std::string sub_names_;                 // kSubNameWidth characters per entry of subs_
  std::vector<std::string> sub_files_;    // kSubFileWidth characters each
  std::string last_file_;                 // the file of the last subroutine, as given
  std::vector<int32_t> sub_of_number_;    // by number: the entry added last, -1 for none
  std::vector<uint32_t> contents_order_;  // entries of subs_ in contents order
  std::size_t contents_pos_ = 0;

  // The names, kSymbolWidth characters each, the first bytes of their keys, and an open
  // hash table of id + 1 (0 for a free place) over the names' unpadded text.
  std::string names_;
  std::string folded_;  // a case-blind store's names in upper case, as names_ holds them
  // A case-blind store's names past their 20th character, upper-cased ("" for most), by id.
  std::vector<std::string> tails_;
  std::vector<uint8_t> lengths_;
  std::vector<uint32_t> table_;
  std::vector<int8_t> marks_;

  int32_t pending_sub_ = 0;
  std::vector<Reference> pending_;
  std::vector<int32_t> slot_;  // by id: place among the pending names, -1 when absent
  std::vector<uint32_t> distinct_;
  // Every name in index order but the fresh ones met since it was last brought up to date;
  // place_ gives a name's place there (kNoPlace for a fresh one). A subroutine's names are
  // marked by place in place_bits_, the words of it that hold a mark in place_words_, and read
  // off in order.
  std::vector<uint32_t> order_;
  std::vector<uint32_t> place_;
  std::vector<uint32_t> fresh_;
  std::vector<uint64_t> place_bits_;
  std::vector<uint64_t> place_words_;
  std::vector<uint32_t> placed_names_;
  std::vector<uint32_t> picked_fresh_;
  struct SortKey {
    uint64_t head;
    uint32_t id;
  };
  std::vector<SortKey> sort_keys_;  // the sort's room, kept from one subroutine to the next
  std::vector<uint32_t> counts_;
  bool sorted_ = false;
  bool local_ready_ = false;  // local_view_ holds the pending references in index order
  std::vector<LocalReference> local_view_;
  bool groups_ready_ = false;  // group_starts_ and group_lines_ hold the pending references
  std::vector<std::size_t> group_starts_;
  std::vector<int32_t> group_lines_;
  std::vector<std::size_t> local_start_;

  std::vector<Count> batch_;   // counts waiting to go to the store
  std::vector<Count> placed_;  // the batch in the store's order, the next batch's room after
  std::vector<uint32_t> batch_names_;  // the distinct names of a batch being written
  // The first and last record numbers of each batch written.
  std::vector<std::pair<int64_t, int64_t>> batches_;

  // The program-wide walk: per batch its walk, the row being read and the place and number of
  // its next name there.
  struct BatchRow {
    int range = -1;
    bool more = false;
    uint32_t id = 0;
    std::string uses;
    std::size_t pos = 0;
  };
  std::vector<BatchRow> rows_;
  std::vector<uint32_t> row_heap_;  // the batches with names left, the next to read on top
  // Batch a's next name comes after batch b's, or is the same name in a later batch.
  bool later_row(uint32_t a, uint32_t b) const {
    const int c = compare(rows_[a].id, rows_[b].id);
    return c != 0 ? c > 0 : a > b;
  }
  Record record_;
  // Moves on to the row's next name, reading the batch's next row when the row is done.
  void advance(BatchRow& row);
  uint32_t current_id_ = 0;                            // the name of the row being read
  std::vector<std::pair<int32_t, uint32_t>> current_;  // (subroutine, count) of that row
  std::size_t current_pos_ = 0;
};

// The key of a text that orders like the store's text order under byte comparison.
std::string collation_key(std::string_view text);

}  // namespace scrivlox
