// The cross-reference work store of one run: the subroutines met (table Usdsubs) and the
// symbol references (table Usdvars), kept in the work file. The analysis and the reports use
// it through this class only; nothing outside speaks to the store below.
//
// References of the subroutine in progress are kept in memory, in the order of the local
// index (name, then line, then insertion); when the subroutine ends they move to the store
// as one row per name with the count of its references, which is all the program-wide walk
// needs. So memory holds one subroutine at a time and the rest stays on disk.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyed_store.h"

namespace scrivlox {

constexpr std::size_t kSubNameWidth = 20;   // SBRID
constexpr std::size_t kSubFileWidth = 25;   // SBFIL
constexpr std::size_t kSymbolWidth = 20;    // SYMNM

struct SubroutineRecord {
  std::string name;  // 20 characters, blank-padded
  std::string file;  // 25 characters, blank-padded
  int32_t number = 0;
  int32_t page = 0;
};

struct LocalReference {
  std::string_view name;  // 20 characters
  int32_t line;
};

struct GlobalReference {
  std::string name;  // 20 characters
  int32_t subroutine;
  int64_t count;  // references of the name in that subroutine
};

class XrefStore {
 public:
  // Creates the work file with Usdsubs and, when symbols are wanted, Usdvars.
  StoreOpen create(const std::string& path, bool with_symbols);
  bool failed() const { return store_.failed(); }
  const std::string& error() const { return store_.error(); }

  void add_subroutine(const std::string& name, const std::string& file, int32_t number,
                      int32_t page);
  void add_symbol(std::string_view name, int32_t line, int32_t subroutine);

  // The references of a subroutine that sort at or after "A", in the local index order.
  // Valid until the next call that changes the store.
  const std::vector<LocalReference>& local_references(int32_t subroutine);
  // Moves the subroutine's references to the store (once its local reports are written).
  void end_subroutine(int32_t subroutine);

  // The program-wide walk: names at or after "A" in index order, then subroutine number.
  bool global_first(GlobalReference& ref);
  bool global_next(GlobalReference& ref);
  // The stored name of a subroutine number (20 characters), blanks when unknown.
  std::string subroutine_name(int32_t number) const;

  // The table of contents walk, by subroutine name.
  bool contents_first(SubroutineRecord& rec);
  bool contents_next(SubroutineRecord& rec);

  // Closes the store and deletes its file.
  void close_and_delete();

 private:
  struct Pending {
    uint32_t offset;  // into arena_
    int32_t line;
    uint32_t seq;
  };
  void sort_pending();
  bool read_global(GlobalReference& ref);
  bool contents_next_read(SubroutineRecord& rec);

  KeyedStore store_;
  bool with_symbols_ = false;
  std::vector<std::string> sub_names_;  // by number, for the program-wide report

  int32_t pending_sub_ = 0;
  std::string arena_;  // names of the pending references, kSymbolWidth bytes each
  std::vector<Pending> pending_;
  bool sorted_ = true;
  std::vector<LocalReference> local_view_;
};

}  // namespace scrivlox
