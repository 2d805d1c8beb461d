#include "xref/xref_store.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr int kVarsChannel = 2;
// Counts held in memory before they go to the store.
constexpr std::size_t kBatchCounts = 1 << 17;
// The bytes of a row's uses after which the row ends at the next name: a row fits in one page of
// the store, and the walk holds one row of each batch.
constexpr std::size_t kRowBytes = 1 << 11;
// The ranks of a name's first bytes packed into its key head, nine bits each.
constexpr std::size_t kHeadRanks = 7;
// The names met since the order of every name was brought up to date that make it due: this
// many, or a sixteenth of the names in it.
constexpr std::size_t kFreshNames = 256;

char* put32(char* p, uint32_t v) {
  p[0] = char(v);
  p[1] = char(v >> 8);
  p[2] = char(v >> 16);
  p[3] = char(v >> 24);
  return p + 4;
}

uint64_t load64(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
uint64_t load32(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// Eight bytes with their ASCII lower-case letters made upper case; no other byte changes.
uint64_t fold64(uint64_t w) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t seven = w & (0x7f * kOnes);
  const uint64_t from_a = seven + (0x80 - 'a') * kOnes;      // top bit: at least 'a'
  const uint64_t past_z = seven + (0x80 - 'z' - 1) * kOnes;  // top bit: past 'z'
  const uint64_t lower = from_a & ~past_z & ~w & (0x80 * kOnes);
  return w - (lower >> 2);
}

// The n bytes at from, their letters upper-cased, into to; n at most kSymbolWidth. The words
// overlap as the hash's reads do.
void fold_into(char* to, const char* from, std::size_t n) {
  auto fold_word = [&](std::size_t at) {
    const uint64_t w = fold64(load64(from + at));
    std::memcpy(to + at, &w, 8);
  };
  if (n >= 8) {
    fold_word(n - 8);
    fold_word(0);
    if (n > 16) fold_word(8);
  } else if (n >= 4) {
    const uint64_t w = fold64(load32(from) | load32(from + n - 4) << 32);
    const uint32_t head = uint32_t(w), tail = uint32_t(w >> 32);
    std::memcpy(to + n - 4, &tail, 4);
    std::memcpy(to, &head, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = to_upper(from[i]);
  }
}

// The names' table hash, eight bytes at a time: most names are a word or two. The last bytes
// are read as the eight (or four) that end the text, overlapping the ones before, so that
// nothing is read past its end.
uint64_t hash_text(std::string_view s) {
  constexpr uint64_t kMix = 0x9e3779b97f4a7c15ull;
  const char* p = s.data();
  const std::size_t n = s.size();
  uint64_t h = n * kMix;
  auto mix = [&](uint64_t w) {
    h = (h ^ w) * kMix;
    h ^= h >> 32;
  };
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) mix(load64(p + i));
    mix(load64(p + n - 8));
  } else if (n >= 4) {
    mix(load32(p) | load32(p + n - 4) << 32);
  } else if (n > 0) {
    mix(uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 |
        uint64_t(uint8_t(p[n - 1])) << 16);
  }
  return h ^ (h >> 29);
}

// Whether the n bytes at a and at b are the same, n at most kSymbolWidth; the same overlapping
// reads as the hash's.
bool same_bytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    if (load64(a) != load64(b) || load64(a + n - 8) != load64(b + n - 8)) return false;
    return n <= 16 || load64(a + 8) == load64(b + 8);
  }
  if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

uint32_t get32(const char* p) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  return u[0] | (u[1] << 8) | (u[2] << 16) | (uint32_t(u[3]) << 24);
}

// The ranks of a text's first kHeadRanks bytes, trailing blanks left out, as collation_key
// gives them: one above the text order's, so that zero ends the text.
uint64_t key_head(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  auto rank = [&](std::size_t i) -> uint64_t {
    if (i >= n) return 0;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    return (is_ascii_letter(c) ? 256 + unsigned(to_upper(char(c)) - 'A') : c) + 1;
  };
  uint64_t head = 0;
  for (std::size_t i = 0; i < kHeadRanks; ++i) head = head << 9 | rank(i);
  return head;
}

}  // namespace

std::string collation_key(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  text = text.substr(0, n);
  // First every byte's rank in two bytes, one above the ranks of the text order so that a
  // zero pair can end the case-blind part; then the bytes themselves break the ties.
  std::string key;
  key.reserve(3 * n + 2);
  for (char ch : text) {
    unsigned c = static_cast<unsigned char>(ch);
    unsigned rank = is_ascii_letter(static_cast<unsigned char>(c)) ? 256 + (to_upper(ch) - 'A') : c;
    rank += 1;
    key += char(rank >> 8);
    key += char(rank & 0xff);
  }
  key += '\0';
  key += '\0';
  key.append(text);
  return key;
}

StoreOpen XrefStore::create(const std::string& path, bool with_symbols, bool case_blind) {
  with_symbols_ = with_symbols;
  case_blind_ = case_blind;
  subs_.clear();
  sub_names_.clear();
  sub_files_.clear();
  last_file_.clear();
  sub_of_number_.clear();
  contents_order_.clear();
  names_.clear();
  folded_.clear();
  tails_.clear();
  lengths_.clear();
  table_.assign(1024, 0);
  marks_.clear();
  pending_.clear();
  slot_.clear();
  distinct_.clear();
  order_.clear();
  place_.clear();
  fresh_.clear();
  place_bits_.clear();
  place_words_.clear();
  batch_.clear();
  sorted_ = false;
  local_ready_ = false;
  pending_sub_ = 0;
  StoreOpen r = store_.create_file(path);
  if (r != StoreOpen::kOk) return r;
  // Rows of names in a batch: how many names the row holds, its first name and, for each name,
  // its number, its number of subroutines and its (subroutine, count) pairs.
  batches_.clear();
  rows_.clear();
  // A batch ends with the subroutine that fills it: room for a few more counts than it holds.
  if (with_symbols) batch_.reserve(kBatchCounts + kBatchCounts / 4);
  if (with_symbols)
    store_.open_table("Usdvars", {{"SYMID", 0}, {"SYMNM", kSymbolWidth}, {"SYMUSE", kBlobColumn}},
                      kVarsChannel);
  return store_.failed() ? StoreOpen::kCannotCreate : StoreOpen::kOk;
}

void XrefStore::add_subroutine(const std::string& name, const std::string& file, int32_t number,
                               int32_t page) {
  // The files are kept padded: the one of the last subroutine is compared as it was given.
  if (sub_files_.empty() || last_file_ != file) {
    sub_files_.push_back(fixed(file, kSubFileWidth));
    last_file_ = file;
  }
  const int32_t entry = static_cast<int32_t>(subs_.size());
  subs_.push_back({number, page, static_cast<uint32_t>(sub_files_.size() - 1)});
  const std::size_t length = std::min(name.size(), kSubNameWidth);
  sub_names_.append(name, 0, length);
  sub_names_.append(kSubNameWidth - length, ' ');
  if (number >= 0) {
    if (sub_of_number_.size() <= std::size_t(number))
      sub_of_number_.resize(std::size_t(number) + 1, -1);
    sub_of_number_[std::size_t(number)] = entry;
  }
}

void XrefStore::grow_table() {
  std::vector<uint32_t> bigger(table_.size() * 2, 0);
  const std::size_t mask = bigger.size() - 1;
  for (uint32_t entry : table_) {
    if (!entry) continue;
    uint32_t id = entry - 1;
    std::size_t at = hash_text(key_of(id)) & mask;
    while (bigger[at]) at = (at + 1) & mask;
    bigger[at] = entry;
  }
  table_.swap(bigger);
}

uint32_t XrefStore::intern(std::string_view name) {
  // A case-blind store looks a name up by its upper-case form, which it keeps beside the name
  // as first met; its names past the 20th character are told apart by the rest, upper-cased.
  char folded[kSymbolWidth];
  std::string_view key = name;
  std::string tail;
  if (case_blind_) {
    if (name.size() > kSymbolWidth) {
      tail.assign(name.substr(kSymbolWidth));
      for (char& c : tail) c = to_upper(c);
      name = name.substr(0, kSymbolWidth);
    }
    fold_into(folded, name.data(), name.size());
    key = std::string_view(folded, name.size());
  }
  const std::string& keys = case_blind_ ? folded_ : names_;
  const std::size_t mask = table_.size() - 1;
  std::size_t at = hash_text(key) & mask;
  while (uint32_t entry = table_[at]) {
    uint32_t id = entry - 1;
    if (lengths_[id] == key.size() &&
        same_bytes(keys.data() + std::size_t(id) * kSymbolWidth, key.data(), key.size()) &&
        (!case_blind_ || tails_[id] == tail))
      return id;
    at = (at + 1) & mask;
  }
  const uint32_t id = add_name(name, key, at);
  if (case_blind_) tails_.push_back(std::move(tail));
  return id;
}

uint32_t XrefStore::add_name(std::string_view name, std::string_view key, std::size_t at) {
  uint32_t id = static_cast<uint32_t>(lengths_.size());
  table_[at] = id + 1;
  names_.append(fixed(name, kSymbolWidth));
  if (case_blind_) folded_.append(fixed(key, kSymbolWidth));
  lengths_.push_back(static_cast<uint8_t>(name.size()));
  marks_.push_back(-1);
  slot_.push_back(-1);
  place_.push_back(kNoPlace);
  fresh_.push_back(id);
  if (lengths_.size() * 4 > table_.size() * 3) grow_table();
  return id;
}

void XrefStore::add_symbol(std::string_view name, int32_t line, int32_t subroutine) {
  // Names that do not begin with a letter sort before "A": no report ever reaches them.
  if (!with_symbols_ || name.empty() || !is_ascii_letter(static_cast<unsigned char>(name[0])))
    return;
  if (subroutine != pending_sub_) {
    // References arrive for the subroutine in progress; a new number means the last one
    // ended without being closed, so its references move on first.
    if (!pending_.empty()) end_subroutine(pending_sub_);
    pending_sub_ = subroutine;
  }
  // Two names that agree in their first 20 characters are one name, but under the language's
  // rules (a case-blind store), which compare names over their whole length.
  if (name.size() > kSymbolWidth && !case_blind_) name = name.substr(0, kSymbolWidth);
  pending_.push_back({intern(name), line});
  sorted_ = false;
  local_ready_ = false;
  groups_ready_ = false;
}

void XrefStore::sort_pending() {
  if (sorted_) return;
  for (uint32_t id : distinct_) slot_[id] = -1;
  distinct_.clear();
  for (const Reference& r : pending_) {
    if (slot_[r.name] < 0) {
      slot_[r.name] = 0;
      distinct_.push_back(r.name);
    }
  }
  // The names in index order: those with a place in the order of every name read off a bit
  // map of places, the few met since it was last brought up to date sorted on their own and
  // merged in.
  if (fresh_.size() >= std::max<std::size_t>(kFreshNames, order_.size() / 16)) place_fresh_names();
  picked_fresh_.clear();
  for (uint32_t id : distinct_) {
    const uint32_t place = place_[id];
    if (place == kNoPlace) {
      picked_fresh_.push_back(id);
      continue;
    }
    place_bits_[place / 64] |= uint64_t(1) << (place % 64);
    place_words_[place / 4096] |= uint64_t(1) << (place / 64 % 64);
  }
  placed_names_.clear();
  for (std::size_t t = 0; t < place_words_.size(); ++t) {
    for (uint64_t top = place_words_[t]; top; top &= top - 1) {
      const std::size_t w = t * 64 + std::size_t(__builtin_ctzll(top));
      for (uint64_t x = place_bits_[w]; x; x &= x - 1)
        placed_names_.push_back(order_[w * 64 + std::size_t(__builtin_ctzll(x))]);
      place_bits_[w] = 0;
    }
    place_words_[t] = 0;
  }
  if (picked_fresh_.empty()) {
    distinct_.swap(placed_names_);
  } else {
    sort_names(picked_fresh_);
    distinct_.resize(placed_names_.size() + picked_fresh_.size());
    std::merge(placed_names_.begin(), placed_names_.end(), picked_fresh_.begin(),
               picked_fresh_.end(), distinct_.begin(),
               [this](uint32_t a, uint32_t b) { return before(a, b); });
  }
  counts_.assign(distinct_.size(), 0);
  for (std::size_t i = 0; i < distinct_.size(); ++i) slot_[distinct_[i]] = static_cast<int32_t>(i);
  for (const Reference& r : pending_) ++counts_[slot_[r.name]];
  sorted_ = true;
}

void XrefStore::sort_names(std::vector<uint32_t>& ids) {
  // The names sort with their key heads beside them: most comparisons read no further.
  sort_keys_.resize(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) sort_keys_[i] = {key_head(text_of(ids[i])), ids[i]};
  std::sort(sort_keys_.begin(), sort_keys_.end(), [this](const SortKey& a, const SortKey& b) {
    if (a.head != b.head) return a.head < b.head;
    const int c = xref_compare(text_of(a.id), text_of(b.id));
    return c != 0 ? c < 0 : tail_before(a.id, b.id);
  });
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = sort_keys_[i].id;
}

void XrefStore::place_fresh_names() {
  sort_names(fresh_);
  // Merged from the back, in the room the order grows by: each new name's place is searched
  // for among the names before the last one placed, and the names behind it move up together.
  // No two names compare equal.
  std::size_t i = order_.size(), j = fresh_.size();
  order_.resize(i + j);
  while (j > 0) {
    const uint32_t name = fresh_[--j];
    const std::size_t at =
        std::size_t(std::upper_bound(order_.begin(), order_.begin() + long(i), name,
                                     [this](uint32_t a, uint32_t b) { return before(a, b); }) -
                    order_.begin());
    std::move_backward(order_.begin() + long(at), order_.begin() + long(i),
                       order_.begin() + long(i + j + 1));
    order_[at + j] = name;
    i = at;
  }
  fresh_.clear();
  for (std::size_t i = 0; i < order_.size(); ++i) place_[order_[i]] = uint32_t(i);
  place_bits_.assign((order_.size() + 63) / 64, 0);
  place_words_.assign((place_bits_.size() + 63) / 64, 0);
}

const std::vector<LocalReference>& XrefStore::local_references(int32_t subroutine) {
  if (subroutine != pending_sub_ || pending_.empty()) {
    local_view_.clear();
    local_ready_ = false;
    return local_view_;
  }
  // The local reports of one subroutine read the same view one after the other.
  if (local_ready_) return local_view_;
  sort_pending();
  // Each reference goes behind its name in the order met: within one subroutine the lines
  // only run upward, so that is the order of the lines as well.
  local_start_.assign(distinct_.size() + 1, 0);
  for (std::size_t i = 0; i < distinct_.size(); ++i)
    local_start_[i + 1] = local_start_[i] + counts_[i];
  local_view_.resize(pending_.size());
  for (const Reference& r : pending_) {
    std::size_t& at = local_start_[slot_[r.name]];
    local_view_[at++] = {r.name, name_of(r.name), r.line};
  }
  local_ready_ = true;
  return local_view_;
}

XrefStore::LocalGroups XrefStore::local_groups(int32_t subroutine) {
  if (subroutine != pending_sub_ || pending_.empty()) return {};
  if (!groups_ready_) {
    sort_pending();
    group_starts_.assign(distinct_.size() + 1, 0);
    for (std::size_t i = 0; i < distinct_.size(); ++i)
      group_starts_[i + 1] = group_starts_[i] + counts_[i];
    // The lines go behind their names in the order met, which is the order of the lines.
    local_start_.assign(group_starts_.begin(), group_starts_.end() - 1);
    group_lines_.resize(pending_.size());
    for (const Reference& r : pending_) group_lines_[local_start_[slot_[r.name]]++] = r.line;
    groups_ready_ = true;
  }
  return {distinct_, group_starts_, group_lines_};
}

void XrefStore::end_subroutine(int32_t subroutine) {
  if (subroutine != pending_sub_ || pending_.empty()) return;
  sort_pending();
  for (std::size_t i = 0; i < distinct_.size(); ++i)
    batch_.push_back({distinct_[i], subroutine, counts_[i]});
  for (uint32_t id : distinct_) slot_[id] = -1;
  distinct_.clear();
  sorted_ = false;
  pending_.clear();
  local_view_.clear();
  local_ready_ = false;
  groups_ready_ = false;
  if (batch_.size() >= kBatchCounts) flush_counts();
}

void XrefStore::flush_counts() {
  // Every name of the batch compares by its place.
  if (!fresh_.empty()) place_fresh_names();
  // By name, then subroutine: the order in which the program-wide report lists the uses. The
  // counts arrive subroutine after subroutine, so placing them by name in the order they came
  // keeps each name's subroutines in order; a run that is not (subroutine numbers going back)
  // is sorted on its own.
  std::vector<uint32_t> start(lengths_.size() + 1, 0);
  for (const Count& c : batch_) ++start[c.name + 1];
  batch_names_.clear();
  for (std::size_t id = 0; id + 1 < start.size(); ++id)
    if (start[id + 1]) batch_names_.push_back(uint32_t(id));
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  // The two buffers keep their room from one batch to the next.
  placed_.resize(batch_.size());
  for (const Count& c : batch_) placed_[start[c.name]++] = c;
  // The rows go in the order of their names; names that compare equal keep the order of their
  // numbers.
  std::sort(batch_names_.begin(), batch_names_.end(), [this](uint32_t a, uint32_t b) {
    const int c = compare(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  const int64_t first = store_.last_record_number() + 1;
  std::string uses;
  int64_t row_names = 0;
  std::string_view row_first;
  auto write_row = [&] {
    store_.insert_record(kVarsChannel, {Value::of(row_names), Value::of(std::string(row_first)),
                                        Value::of(std::move(uses))});
    uses.clear();
    row_names = 0;
  };
  for (uint32_t id : batch_names_) {
    // start[id] is now the end of the name's counts, start[id - 1] their beginning.
    const std::size_t i = id ? start[id - 1] : 0, j = start[id];
    bool ordered = true;
    for (std::size_t k = i + 1; k < j; ++k)
      ordered = ordered && placed_[k - 1].subroutine <= placed_[k].subroutine;
    if (!ordered)
      std::stable_sort(placed_.begin() + long(i), placed_.begin() + long(j),
                       [](const Count& a, const Count& b) { return a.subroutine < b.subroutine; });
    if (row_names == 0) row_first = name_of(id);
    ++row_names;
    const std::size_t at = uses.size();
    uses.resize(at + 8 + 8 * (j - i));
    char* p = put32(put32(uses.data() + at, id), static_cast<uint32_t>(j - i));
    for (std::size_t k = i; k < j; ++k)
      p = put32(put32(p, static_cast<uint32_t>(placed_[k].subroutine)), placed_[k].count);
    if (uses.size() >= kRowBytes) write_row();
  }
  if (row_names) write_row();
  if (!batch_names_.empty()) batches_.emplace_back(first, store_.last_record_number());
  batch_.clear();
}

void XrefStore::advance(BatchRow& row) {
  if (row.pos + 8 > row.uses.size()) {
    row.more = store_.range_next(row.range, record_);
    if (!row.more) return;
    row.uses.swap(record_[2].text);
    row.pos = 0;
    if (row.uses.size() < 8) {  // a row without names: the store was damaged
      row.more = false;
      return;
    }
  }
  row.id = get32(row.uses.data() + row.pos);
}

bool XrefStore::load_name_row() {
  current_.clear();
  current_pos_ = 0;
  // The batches with names left, in a heap whose top is the batch whose next name comes first
  // (the earlier batch for equal names).
  auto later = [this](uint32_t a, uint32_t b) { return later_row(a, b); };
  while (current_.empty()) {
    if (row_heap_.empty()) return false;
    std::pop_heap(row_heap_.begin(), row_heap_.end(), later);
    const uint32_t top = row_heap_.back();
    BatchRow* least = &rows_[top];
    current_id_ = least->id;
    const std::string& uses = least->uses;
    const std::size_t n = get32(uses.data() + least->pos + 4);
    std::size_t k = least->pos + 8;
    const std::size_t end = std::min(uses.size(), k + 8 * n);
    for (; k + 8 <= end; k += 8)
      current_.push_back(
          {static_cast<int32_t>(get32(uses.data() + k)), get32(uses.data() + k + 4)});
    least->pos = end;
    advance(*least);
    if (least->more)
      std::push_heap(row_heap_.begin(), row_heap_.end(), later);
    else
      row_heap_.pop_back();
  }
  return true;
}

bool XrefStore::read_global(GlobalReference& ref) {
  if (current_pos_ >= current_.size() && !load_name_row()) return false;
  ref.id = current_id_;
  ref.name = name_of(current_id_);
  ref.subroutine = current_[current_pos_].first;
  ref.count = current_[current_pos_].second;
  ++current_pos_;
  return true;
}

bool XrefStore::global_first(GlobalReference& ref) {
  if (!with_symbols_) return false;
  if (!pending_.empty()) end_subroutine(pending_sub_);
  if (!batch_.empty()) flush_counts();
  current_.clear();
  current_pos_ = 0;
  store_.close_ranges();
  rows_.assign(batches_.size(), BatchRow{});
  for (std::size_t b = 0; b < batches_.size(); ++b) {
    rows_[b].range = store_.open_range(kVarsChannel, batches_[b].first, batches_[b].second);
    advance(rows_[b]);
  }
  row_heap_.clear();
  for (uint32_t b = 0; b < rows_.size(); ++b)
    if (rows_[b].more) row_heap_.push_back(b);
  std::make_heap(row_heap_.begin(), row_heap_.end(),
                 [this](uint32_t a, uint32_t b) { return later_row(a, b); });
  return read_global(ref);
}

bool XrefStore::global_next(GlobalReference& ref) { return read_global(ref); }

bool XrefStore::global_first_uses(GlobalUses& uses) {
  GlobalReference ref;
  if (!global_first(ref)) return false;
  // The row global_first read stays whole in current_.
  uses = {current_id_, name_of(current_id_), current_};
  current_pos_ = current_.size();
  return true;
}

bool XrefStore::global_next_uses(GlobalUses& uses) {
  if (!load_name_row()) return false;
  uses = {current_id_, name_of(current_id_), current_};
  current_pos_ = current_.size();
  return true;
}

std::string_view XrefStore::subroutine_name(int32_t number) const {
  static constexpr char kBlankName[kSubNameWidth + 1] = "                    ";
  if (number < 0 || std::size_t(number) >= sub_of_number_.size() ||
      sub_of_number_[std::size_t(number)] < 0)
    return std::string_view(kBlankName, kSubNameWidth);
  return std::string_view(sub_names_)
      .substr(std::size_t(sub_of_number_[std::size_t(number)]) * kSubNameWidth, kSubNameWidth);
}

bool XrefStore::contents_read(SubroutineRecord& rec) const {
  if (contents_pos_ >= contents_order_.size()) return false;
  const uint32_t entry = contents_order_[contents_pos_];
  const Subroutine& s = subs_[entry];
  rec.name = sub_names_.substr(std::size_t(entry) * kSubNameWidth, kSubNameWidth);
  rec.file = sub_files_[s.file];
  rec.number = s.number;
  rec.page = s.page;
  return true;
}

bool XrefStore::contents_first(SubroutineRecord& rec) {
  // By name in the store's text order; subroutines of one name in the order they were added.
  contents_order_.resize(subs_.size());
  for (uint32_t i = 0; i < contents_order_.size(); ++i) contents_order_[i] = i;
  auto name = [this](uint32_t entry) {
    return std::string_view(sub_names_).substr(std::size_t(entry) * kSubNameWidth, kSubNameWidth);
  };
  std::stable_sort(contents_order_.begin(), contents_order_.end(),
                   [&](uint32_t a, uint32_t b) { return xref_compare(name(a), name(b)) < 0; });
  contents_pos_ = 0;
  return contents_read(rec);
}

bool XrefStore::contents_next(SubroutineRecord& rec) {
  ++contents_pos_;
  return contents_read(rec);
}

void XrefStore::close_and_delete() {
  pending_.clear();
  batch_.clear();
  rows_.clear();
  row_heap_.clear();
  batches_.clear();
  store_.delete_file();
}

}  // namespace scrivlox
