#include "xref/xref_store.h"

#include <algorithm>

#include "platform/collation.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr int kSubsChannel = 1;
constexpr int kVarsChannel = 2;

bool starts_with_letter(std::string_view name) {
  return !name.empty() && is_ascii_letter(static_cast<unsigned char>(name[0]));
}

}  // namespace

StoreOpen XrefStore::create(const std::string& path, bool with_symbols) {
  with_symbols_ = with_symbols;
  sub_names_.clear();
  arena_.clear();
  pending_.clear();
  pending_sub_ = 0;
  StoreOpen r = store_.create_file(path);
  if (r != StoreOpen::kOk) return r;
  store_.open_table("Usdsubs", {{"SBRID", 20}, {"SBFIL", 25}, {"SBRNO", 0}, {"PGNUM", 0}},
                    kSubsChannel);
  store_.create_index(kSubsChannel, "sbrtne", {"sbrno"});
  store_.create_index(kSubsChannel, "tblcon", {"sbrid"});
  if (with_symbols) {
    // One row per name and subroutine, with the count of its references.
    store_.open_table("Usdvars", {{"SYMNM", 20}, {"SYMSB", 0}, {"SYMCT", 0}}, kVarsChannel);
    store_.create_index(kVarsChannel, "gblvar", {"symnm", "symsb"});
  }
  return store_.failed() ? StoreOpen::kCannotCreate : StoreOpen::kOk;
}

void XrefStore::add_subroutine(const std::string& name, const std::string& file, int32_t number,
                               int32_t page) {
  std::string id = fixed(name, kSubNameWidth);
  if (number >= 0) {
    if (sub_names_.size() <= static_cast<std::size_t>(number)) sub_names_.resize(number + 1);
    sub_names_[number] = id;
  }
  store_.insert_record(kSubsChannel, {Value::of(id), Value::of(fixed(file, kSubFileWidth)),
                                      Value::of(int64_t{number}), Value::of(int64_t{page})});
}

void XrefStore::add_symbol(std::string_view name, int32_t line, int32_t subroutine) {
  if (!with_symbols_) return;
  if (subroutine != pending_sub_) {
    // References always arrive for the subroutine in progress; a new number means the last
    // one ended without being closed (a file skipped midway), so move it on.
    if (!pending_.empty()) end_subroutine(pending_sub_);
    pending_sub_ = subroutine;
  }
  uint32_t offset = static_cast<uint32_t>(arena_.size());
  std::size_t n = name.size() < kSymbolWidth ? name.size() : kSymbolWidth;
  arena_.append(name.data(), n);
  arena_.append(kSymbolWidth - n, ' ');
  pending_.push_back({offset, line, static_cast<uint32_t>(pending_.size())});
  sorted_ = false;
}

void XrefStore::sort_pending() {
  if (sorted_) return;
  const char* base = arena_.data();
  std::sort(pending_.begin(), pending_.end(), [base](const Pending& a, const Pending& b) {
    int c = xref_compare(std::string_view(base + a.offset, kSymbolWidth),
                         std::string_view(base + b.offset, kSymbolWidth));
    if (c != 0) return c < 0;
    if (a.line != b.line) return a.line < b.line;
    return a.seq < b.seq;
  });
  sorted_ = true;
}

const std::vector<LocalReference>& XrefStore::local_references(int32_t subroutine) {
  local_view_.clear();
  if (subroutine != pending_sub_) return local_view_;
  sort_pending();
  for (const Pending& p : pending_) {
    std::string_view name(arena_.data() + p.offset, kSymbolWidth);
    if (starts_with_letter(name)) local_view_.push_back({name, p.line});
  }
  return local_view_;
}

void XrefStore::end_subroutine(int32_t subroutine) {
  if (subroutine != pending_sub_ || pending_.empty()) return;
  sort_pending();
  std::size_t i = 0;
  while (i < pending_.size()) {
    std::string_view name(arena_.data() + pending_[i].offset, kSymbolWidth);
    std::size_t j = i + 1;
    while (j < pending_.size() &&
           std::string_view(arena_.data() + pending_[j].offset, kSymbolWidth) == name)
      ++j;
    if (starts_with_letter(name))
      store_.insert_record(kVarsChannel, {Value::of(std::string(name)),
                                          Value::of(int64_t{subroutine}),
                                          Value::of(int64_t(j - i))});
    i = j;
  }
  pending_.clear();
  arena_.clear();
  local_view_.clear();
}

bool XrefStore::read_global(GlobalReference& ref) {
  if (store_.at_end(kVarsChannel)) return false;
  Record r;
  store_.retrieve_record(kVarsChannel, r);
  ref.name = r[0].text;
  ref.subroutine = static_cast<int32_t>(r[1].number);
  ref.count = r[2].number;
  return true;
}

bool XrefStore::global_first(GlobalReference& ref) {
  if (!with_symbols_) return false;
  if (!pending_.empty()) end_subroutine(pending_sub_);
  store_.set_index(kVarsChannel, "gblvar");
  store_.seek_key(kVarsChannel, SeekOp::kGreaterOrEqual, {Value::of("A"), Value::of(int64_t{0})});
  return read_global(ref);
}

bool XrefStore::global_next(GlobalReference& ref) {
  store_.move_next(kVarsChannel);
  return read_global(ref);
}

std::string XrefStore::subroutine_name(int32_t number) const {
  if (number >= 0 && static_cast<std::size_t>(number) < sub_names_.size() &&
      !sub_names_[number].empty())
    return sub_names_[number];
  return std::string(kSubNameWidth, ' ');
}

bool XrefStore::contents_next_read(SubroutineRecord& rec) {
  if (store_.at_end(kSubsChannel)) return false;
  Record r;
  store_.retrieve_record(kSubsChannel, r);
  rec.name = r[0].text;
  rec.file = r[1].text;
  rec.number = static_cast<int32_t>(r[2].number);
  rec.page = static_cast<int32_t>(r[3].number);
  return true;
}

bool XrefStore::contents_first(SubroutineRecord& rec) {
  store_.set_index(kSubsChannel, "tblcon");
  store_.seek_key(kSubsChannel, SeekOp::kGreaterOrEqual, {Value::of(" ")});
  return contents_next_read(rec);
}

bool XrefStore::contents_next(SubroutineRecord& rec) {
  store_.move_next(kSubsChannel);
  return contents_next_read(rec);
}

void XrefStore::close_and_delete() {
  pending_.clear();
  arena_.clear();
  store_.delete_file();
}

}  // namespace scrivlox
