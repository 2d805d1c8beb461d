// The model reader: one file's bytes (and its INCLUDE files') into the records of file_model.h.
//
// It reads as the line loops read, under either statement rules, and moves the structures by
// the steps the listing's tracker takes (structure_steps.h) over a state of its own (with the
// listing line that restarts with each routine), so that the marks equal the listing's, the
// depths the indented copy's and the problems the listing's messages, while nothing outside the
// model is touched. The statements are read by the same pure functions the loops use
// (statement_rules.h for the language's rules, read_lines_statement and lines_structure_word
// for the lines'); only the state moves here.
#include "analysis/model_reader.h"

#include <algorithm>
#include <array>

#include "analysis/includes.h"
#include "analysis/later_functions.h"
#include "analysis/scanner.h"
#include "analysis/statement_rules.h"
#include "analysis/structure_steps.h"
#include "analysis/subroutines.h"
#include "platform/dos.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "xref/keywords.h"
#include "xref/tags_file.h"

namespace scrivlox {

namespace {

constexpr char kCtrlZ = 26;
constexpr int kTab = 9;
constexpr int kFirstPrintable = 32;
constexpr std::size_t kProbeBytes = 2;
constexpr int kFirstHighByte = 128;
// The listing's mark of a line read from an INCLUDE file, put in front of the structure marks.
constexpr std::string_view kIncludeMarker = "## ";
constexpr std::size_t kMaxFiles = UINT16_MAX;
// Generous estimates of the names and calls of a file of so many bytes: legacy code holds a
// name every 12 to 15 bytes and a call every 150 or so.
constexpr std::size_t kBytesPerName = 8;
constexpr std::size_t kBytesPerCall = 64;
// The marks and first words a file shows are kept in pieces of the model's storage this large,
// and found in open tables that start with so many slots (a small file needs no more).
constexpr std::size_t kInternChunk = 4096;
constexpr std::size_t kInternSlots = 256;
// The texts met lately, found without a hash: a power of two.
constexpr std::size_t kNearTexts = 64;
constexpr std::size_t kNearSize = 37;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_word_byte(char c) {
  return is_ascii_letter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_';
}
// The bytes of a program or file name after DO, SET PROCEDURE TO or IN.
bool is_path_byte(char c) {
  return is_word_byte(c) || c == '.' || c == '\\' || c == '/' || c == ':' || c == '-' || c == '~';
}

// FNV-1a: the texts interned are a few bytes long, where the library's hash costs more.
constexpr std::size_t kFnvOffset = 14695981039346656037ull;
constexpr std::size_t kFnvPrime = 1099511628211ull;
std::size_t short_hash(std::string_view text) {
  std::size_t h = kFnvOffset;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * kFnvPrime;
  return h;
}

// Compared here, not by a call to the library: the texts are a few bytes long.
bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

bool upper_is(std::string_view word, std::string_view upper_word) {
  if (word.size() != upper_word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (to_upper(word[k]) != upper_word[k]) return false;
  return true;
}

// The word (any case) is the keyword or a shortening of it to four letters or more.
bool shortens(std::string_view word, std::string_view keyword) {
  if (word.size() > keyword.size()) return false;
  return upper_is(word, keyword.substr(0, word.size())) &&
         is_shortening(keyword.substr(0, word.size()), keyword);
}

std::string base_name_of(const std::string& path) {
  std::size_t sep = last_separator(path);
  std::string file = sep == std::string::npos ? path : path.substr(sep + 1);
  return file.substr(0, file.find('.'));
}

// The lines of a file's bytes as the line reader gives them: CR LF, LF or a lone CR end a line,
// a Ctrl-Z ends the text.
void split_lines(std::string_view bytes, ModelFile& file) {
  const std::size_t n = bytes.size();
  const char* data = bytes.data();
  // Counted first, so that the lines are placed once and never moved while the vector grows.
  std::size_t ends = 1;
  for (std::size_t at = find_any_byte<'\n', '\r'>(data, 0, n); at < n;
       at = find_any_byte<'\n', '\r'>(data, at + 1, n))
    ++ends;
  file.lines.reserve(ends);
  std::size_t i = 0;
  while (i < n) {
    const std::size_t j = find_any_byte<'\r', '\n', kCtrlZ>(data, i, n);
    if (j < n && bytes[j] == kCtrlZ) {
      // A Ctrl-Z at a line's start ends the text without a line of its own.
      if (j > i) file.lines.push_back({bytes.substr(i, j - i), {}, LineEnd::kNone});
      file.after_ctrl_z.assign(bytes.substr(j));
      return;
    }
    ModelLine& line = file.lines.emplace_back();
    line.text = bytes.substr(i, j - i);
    if (j == n) {
      line.end = LineEnd::kNone;
      return;
    }
    if (bytes[j] == '\r' && j + 1 < n && bytes[j + 1] == '\n') {
      line.end = LineEnd::kCrLf;
      i = j + 2;
    } else {
      line.end = bytes[j] == '\r' ? LineEnd::kCr : LineEnd::kLf;
      i = j + 1;
    }
  }
}

StructureKind structure_kind_of(char kind) {
  switch (kind) {
    case 'F':
      return StructureKind::kFor;
    case 'D':
      return StructureKind::kDoWhile;
    case 'C':
      return StructureKind::kDoCase;
    case 'S':
      return StructureKind::kScan;
    case 'X':
      return StructureKind::kText;
    default:
      return StructureKind::kIf;
  }
}

// One statement's text with the place of each of its bytes in the file.
struct PlacedText {
  std::string_view text;
  uint16_t file = 0;
  int32_t first_line = 0;
  // Language: where each physical line starts in the joined text. Lines: the blanks cut off in
  // front of the one line.
  const std::vector<uint32_t>* starts = nullptr;
  std::size_t cut = 0;

  Span span(std::size_t at, std::size_t length) const {
    Span s;
    s.file = file;
    s.line = first_line;
    std::size_t base = 0;
    if (starts) {
      std::size_t k = 0;
      while (k + 1 < starts->size() && (*starts)[k + 1] <= at) ++k;
      s.line = first_line + int32_t(k);
      base = (*starts)[k];
      s.column = int32_t(at - base + 1);
    } else {
      s.column = int32_t(at + cut + 1);
    }
    s.length = int32_t(length);
    return s;
  }
};

class Reader final : private StructureSink {
 public:
  Reader(const ModelSettings& settings, const IncludeLoader& includes, FileModel& model)
      : s_(settings), includes_(includes), m_(model), bar_(steps_.marks), depth_(steps_.depth) {
    steps_.width = settings.indent_width > 0 ? std::size_t(settings.indent_width) : 0;
  }

  void read_top(const std::string& path, std::string owned) {
    std::string_view bytes = owned;
    m_.rules = s_.rules;
    m_.files.emplace_back();
    m_.files[0].path = path;
    Routine main;
    main.name = base_name_of(path);
    main.kind = RoutineKind::kMain;
    m_.routines.push_back(main);
    const bool binary =
        s_.binary_by_content
            ? bytes_look_binary(bytes)
            : !((bytes.size() < 1 || static_cast<unsigned char>(bytes[0]) < kFirstHighByte) &&
                (bytes.size() < 2 || static_cast<unsigned char>(bytes[1]) < kFirstHighByte));
    if (binary) {
      m_.binary = true;
      const std::string message = "File " + path + " appears to be a binary file.";
      m_.problems.push_back({ModelProblemKind::kBinaryFile, Span{}, message, message});
      // Read all the same: the menu and the DOS form may be told to go on with it.
    }
    // Under the lines' rules the control bytes among the first two (but TAB and the line ends)
    // are dropped, as the binary-file test's probe gives them back.
    if (s_.rules == ModelRules::kLines) {
      const std::size_t probe = std::min(owned.size(), kProbeBytes);
      std::size_t dropped = 0;
      for (std::size_t i = 0; i < probe; ++i) {
        const int b = static_cast<unsigned char>(owned[i]);
        if (b == kTab || b >= kFirstPrintable || b == '\r' || b == '\n') {
          owned[i - dropped] = char(b);
        } else {
          ++dropped;
          m_.dropped_probe |= uint8_t(1u << i);
        }
      }
      if (dropped > 0) owned.erase(probe - dropped, dropped);
    }
    const std::size_t size = owned.size();
    bytes = m_.keep(std::move(owned));
    split_lines(bytes, m_.files[0]);
    // Room for what a file of this size usually holds: a statement a line at most and a name
    // every few bytes, so that the records are not moved while they grow. Pages a reservation
    // never touches cost nothing.
    m_.statements.reserve(m_.files[0].lines.size());
    m_.names.reserve(size / kBytesPerName + 1);
    m_.calls.reserve(size / kBytesPerCall + 1);
    read_file(0, 1);
    // The end of the file closes its last routine.
    close_routine();
    bar_.clear();
    finish_routines();
  }

 private:
  // ---- the structure steps (structure_steps.h), told to the model

  // The marks and depth of the statement in progress are set now.
  void write_statement() override {
    for (int32_t k = 0; k < stmt_lines_; ++k) {
      ModelLine& line = m_.files[file_].lines[std::size_t(stmt_first_line_ - 1 + k)];
      line.marks = marks();
      line.depth = int16_t(std::min<int32_t>(depth_, INT16_MAX));
    }
  }
  void mismatch(const char* message) override {
    m_.problems.push_back({ModelProblemKind::kStructure, word_span_, message, message});
  }
  OpenStructure opened(char kind) override {
    Structure st;
    st.kind = structure_kind_of(kind);
    st.opener = word_span_;
    st.routine = routine_;
    m_.structures.push_back(st);
    return {kind, listing_line_, std::string(), stmt_first_line_,
            int32_t(m_.structures.size() - 1)};
  }
  void closed(const OpenStructure& o) override {
    m_.structures[std::size_t(o.record)].closer = word_span_;
  }
  void branched(const OpenStructure& o) override {
    m_.structures[std::size_t(o.record)].branches.push_back(word_span_);
  }
  void left_open(const OpenStructure& o) override {
    const Structure& st = m_.structures[std::size_t(o.record)];
    m_.problems.push_back({ModelProblemKind::kOpenStructure, st.opener,
                           std::string("Open ") + structure_label(o.kind) + " from line " +
                               std::to_string(o.physical_line),
                           open_structure_line(o)});
  }

  // ---- routines

  // The structures still open end with their routine, each reported, innermost first.
  void close_routine() { close_open_structures(steps_, *this); }

  void start_routine(const std::string& head_text, std::size_t name_at, const PlacedText& placed,
                     const std::string& first_word) {
    close_routine();
    Routine r;
    r.name = subroutine_name_of(head_text, first_word);
    r.kind = routine_kind(first_word) == 'f' ? RoutineKind::kFunction : RoutineKind::kProcedure;
    r.file = file_;
    r.first_line = stmt_first_line_;
    if (!r.name.empty()) r.name_span = placed.span(name_at, r.name.size());
    m_.routines.push_back(std::move(r));
    routine_ = int32_t(m_.routines.size() - 1);
    listing_line_ = 1;
    bar_.clear();
  }

  // Each routine ends where the next one of its file begins, or with its file.
  void finish_routines() {
    for (std::size_t i = 0; i < m_.routines.size(); ++i) {
      Routine& r = m_.routines[i];
      int32_t last = int32_t(m_.files[r.file].lines.size());
      for (std::size_t j = i + 1; j < m_.routines.size(); ++j) {
        if (m_.routines[j].file == r.file) {
          last = m_.routines[j].first_line - 1;
          break;
        }
      }
      r.last_line = last;
    }
  }

  // ---- names and calls

  // What the keyword lists make of a name as written: each list is searched once per spelling
  // in a file, as the same names come back statement after statement.
  struct WordLookups {
    std::string_view word;  // a view of `words_`; null for a free slot
    int keyword = -1;       // find_keyword or find_keyword_whole in the keyword list; -1 unknown
    int function = -1;      // the same in the function list
    int exact = -1;         // find_keyword_exact in the function list
  };

  WordLookups& lookups_of(std::string_view name) {
    if (lookups_.empty()) lookups_.resize(kInternSlots);
    std::size_t mask = lookups_.size() - 1;
    std::size_t slot = short_hash(name) & mask;
    for (; lookups_[slot].word.data() != nullptr; slot = (slot + 1) & mask)
      if (same_text(lookups_[slot].word, name)) return lookups_[slot];
    if (words_.empty() || words_.back().size() + name.size() > words_.back().capacity()) {
      words_.emplace_back();
      words_.back().reserve(std::max(kInternChunk, name.size()));
    }
    const std::size_t at = words_.back().size();
    words_.back().append(name);
    lookups_[slot].word = std::string_view(words_.back()).substr(at, name.size());
    if (++lookups_count_ * 2 > lookups_.size()) {
      std::vector<WordLookups> old(lookups_.size() * 2);
      old.swap(lookups_);
      mask = lookups_.size() - 1;
      std::size_t moved = slot;
      for (std::size_t i = 0; i < old.size(); ++i) {
        if (old[i].word.data() == nullptr) continue;
        std::size_t k = short_hash(old[i].word) & mask;
        while (lookups_[k].word.data() != nullptr) k = (k + 1) & mask;
        lookups_[k] = old[i];
        if (i == slot) moved = k;
      }
      slot = moved;
    }
    return lookups_[slot];
  }

  static int find_in(const KeywordTable& words, ModelRules rules, std::string_view name) {
    return rules == ModelRules::kLanguage ? find_keyword_whole(words, name)
                                          : find_keyword(words, name);
  }

  int keyword_of(std::string_view name) {
    if (!s_.keywords || s_.keywords->words.empty()) return 0;
    WordLookups& l = lookups_of(name);
    if (l.keyword < 0) l.keyword = find_in(*s_.keywords, s_.rules, name);
    return l.keyword;
  }

  const KeywordTable* function_words() const { return s_.functions ? s_.functions : s_.keywords; }

  // The keyword the function list finds in a name followed by "(", 0 for none.
  int function_word_of(std::string_view name) {
    const KeywordTable* words = function_words();
    if (!words || words->words.empty()) return 0;
    WordLookups& l = lookups_of(name);
    if (l.function < 0) l.function = find_in(*words, s_.rules, name);
    return l.function;
  }

  // The function list holds the name itself, not only a longer word it shortens.
  int function_word_exact(std::string_view name) {
    WordLookups& l = lookups_of(name);
    if (l.exact < 0) l.exact = find_keyword_exact(*function_words(), name);
    return l.exact;
  }

  static std::size_t skip_blanks_at(std::string_view t, std::size_t i) {
    while (i < t.size() && is_blank(t[i])) ++i;
    return i;
  }
  static std::size_t path_end(std::string_view t, std::size_t i) {
    while (i < t.size() && is_path_byte(t[i])) ++i;
    return i;
  }
  // The end of the parenthesised expression that opens at i (or the text's end).
  static std::size_t expression_end(std::string_view t, std::size_t i) {
    int depth = 0;
    for (; i < t.size(); ++i) {
      if (t[i] == '(') ++depth;
      if (t[i] == ')' && --depth == 0) return i + 1;
    }
    return t.size();
  }

  void add_call(CallKind kind, std::string target, const Span& span, bool resolvable = true,
                std::string text = "", std::string in_file = "") {
    Call c;
    c.kind = kind;
    c.target = std::move(target);
    c.in_file = std::move(in_file);
    c.resolvable = resolvable;
    c.text = std::move(text);
    c.span = span;
    c.routine = routine_;
    c.statement = int32_t(m_.statements.size() - 1);
    m_.calls.push_back(std::move(c));
  }

  // The program a DO (or ON ... DO) names at i: a name, a file, a macro or an expression.
  void do_target(const PlacedText& p, std::size_t i, CallKind kind) {
    std::string_view t = p.text;
    i = skip_blanks_at(t, i);
    if (i >= t.size()) return;
    if (t[i] == '&' || t[i] == '(') {
      const std::size_t end = t[i] == '(' ? expression_end(t, i) : path_end(t, i + 1);
      const std::size_t e = std::max(end, i + 1);
      add_call(kind, "", p.span(i, e - i), false, std::string(t.substr(i, e - i)));
      return;
    }
    if (t[i] == '"' || t[i] == '\'' || t[i] == '[') {
      const char close = t[i] == '[' ? ']' : t[i];
      std::size_t e = t.find(close, i + 1);
      e = e == std::string_view::npos ? t.size() : e + 1;
      add_call(kind, "", p.span(i, e - i), false, std::string(t.substr(i, e - i)));
      return;
    }
    const std::size_t e = path_end(t, i);
    if (e == i) return;
    const std::string target(t.substr(i, e - i));
    const Span span = p.span(i, e - i);
    const std::size_t dot = target.rfind('.');
    if (kind == CallKind::kDo && dot != std::string::npos) {
      add_call(CallKind::kDoFile, target, span);
      return;
    }
    // DO name IN file
    std::size_t k = skip_blanks_at(t, e);
    if (kind == CallKind::kDo && k + 2 <= t.size() && upper_is(t.substr(k, 2), "IN") &&
        (k + 2 == t.size() || is_blank(t[k + 2]))) {
      const std::size_t f = skip_blanks_at(t, k + 2);
      const std::size_t fe = path_end(t, f);
      add_call(CallKind::kDoIn, target, span, true, "", std::string(t.substr(f, fe - f)));
      if (fe > f) m_.calls.back().in_file_span = p.span(f, fe - f);
      return;
    }
    add_call(kind, target, span);
  }

  // The word at i (letters, digits, "_"), and where it ends.
  static std::string_view word_at(std::string_view t, std::size_t i, std::size_t& end) {
    end = i;
    while (end < t.size() && is_word_byte(t[end])) ++end;
    return t.substr(i, end - i);
  }

  void read_calls(const PlacedText& p, const std::string& first_word, std::size_t after_first,
                  bool loop_do) {
    std::string_view t = p.text;
    if (first_word == "DO" && !loop_do) {
      // DO FORM name runs a form, which is no source of the run: no call of its routines.
      std::size_t e = 0;
      const std::size_t i = skip_blanks_at(t, after_first);
      const bool form = s_.rules == ModelRules::kLanguage && upper_is(word_at(t, i, e), "FORM") &&
                        e < t.size() && is_blank(t[e]) &&
                        !upper_is(word_at(t, skip_blanks_at(t, e), e), "WITH");
      if (!form) do_target(p, after_first, CallKind::kDo);
    } else if (first_word == "ON") {
      std::size_t e = 0;
      std::size_t i = skip_blanks_at(t, after_first);
      std::string_view second = word_at(t, i, e);
      CallKind kind = CallKind::kOnKey;
      bool known = true;
      if (upper_is(second, "KEY"))
        kind = CallKind::kOnKey;
      else if (upper_is(second, "ERROR") || (second.size() >= 4 && shortens(second, "ERROR")))
        kind = CallKind::kOnError;
      else if (shortens(second, "ESCAPE"))
        kind = CallKind::kOnEscape;
      else if (s_.rules == ModelRules::kLanguage && !second.empty())
        kind = CallKind::kOnEvent;  // the menus' ON SELECTION BAR ... DO, ON SHUTDOWN DO, ...
      else
        known = false;
      if (known) {
        // The DO of the rest, outside strings.
        for (std::size_t k = e; k + 2 <= t.size(); ++k) {
          if (t[k] == '"' || t[k] == '\'') {
            std::size_t c = t.find(t[k], k + 1);
            if (c == std::string_view::npos) break;
            k = c;
            continue;
          }
          if (upper_is(t.substr(k, 2), "DO") && is_blank(t[k - 1]) &&
              (k + 2 == t.size() || is_blank(t[k + 2]))) {
            do_target(p, k + 2, kind);
            break;
          }
        }
      }
    } else if (first_word == "SET") {
      std::size_t e = 0;
      std::size_t i = skip_blanks_at(t, after_first);
      std::string_view second = word_at(t, i, e);
      if (shortens(second, "PROCEDURE")) {
        std::size_t k = skip_blanks_at(t, e);
        std::size_t te = 0;
        if (upper_is(word_at(t, k, te), "TO")) {
          k = te;
          for (;;) {
            k = skip_blanks_at(t, k);
            std::size_t fe = path_end(t, k);
            if (fe == k) break;
            std::string_view name = t.substr(k, fe - k);
            if (upper_is(name, "ADDITIVE")) break;
            add_call(CallKind::kSetProcedure, std::string(name), p.span(k, fe - k));
            k = skip_blanks_at(t, fe);
            if (k >= t.size() || t[k] != ',') break;
            ++k;
          }
        }
      }
    }
  }

  // name( ... ) where the name is no keyword: a call of a function or procedure. A name after
  // "." or "->" is an object's member, and the routine's own name is none.
  void function_calls(const PlacedText& p, const std::vector<NameSpan>& names,
                      std::size_t skip_name_at, std::size_t first_at) {
    std::string_view t = p.text;
    for (const NameSpan& n : names) {
      const std::size_t end = n.start + n.length;
      if (end >= t.size() || t[end] != '(' || n.start == skip_name_at) continue;
      if (n.start > 0 && (t[n.start - 1] == '.' || t[n.start - 1] == '>' || t[n.start - 1] == '&'))
        continue;
      const std::string_view name = t.substr(n.start, n.length);
      // A keyword as a whole is the language's own function, and so is a shortening of one in
      // the statement's first place, where it is the command; elsewhere a shortening may as
      // well name a routine of the program (Calc beside CALCULATE): the program decides.
      bool shortening = false;
      if (function_word_of(name) != 0) {
        if (n.start == first_at || function_word_exact(name) != 0) continue;
        shortening = true;
      } else if (s_.rules == ModelRules::kLanguage && is_later_function(name)) {
        // NVL(, CREATEOBJECT(: the language's own unless the program defines the name.
        shortening = true;
      }
      add_call(CallKind::kFunction, std::string(name), p.span(n.start, n.length));
      m_.calls.back().shortens_keyword = shortening;
    }
  }

  void record_names(const PlacedText& p, const std::vector<NameSpan>& names, StatementKind kind,
                    std::size_t first_at, std::size_t routine_name_at) {
    std::string_view t = p.text;
    // STORE ... TO a, b: the names after TO are assigned.
    bool store = false;
    std::size_t to_at = std::string_view::npos;
    if (!names.empty() && names[0].start == first_at &&
        shortens(t.substr(names[0].start, names[0].length), "STORE")) {
      store = true;
      for (const NameSpan& n : names)
        if (upper_is(t.substr(n.start, n.length), "TO")) to_at = n.start;
    }
    for (const NameSpan& n : names) {
      const std::string_view name = t.substr(n.start, n.length);
      if (name.empty() || !is_ascii_letter(static_cast<unsigned char>(name[0]))) continue;
      NameUse& u = m_.names.emplace_back();
      u.span = p.span(n.start, n.length);
      // The same bytes where they lie in the file: a name never runs over a line's end (a
      // joint of continued lines is a blank, which no name holds).
      u.text = m_.files[u.span.file].lines[std::size_t(u.span.line - 1)].text.data() +
               (u.span.column - 1);
      if (keyword_of(name) != 0) u.flags |= kNameKeyword;
      if (kind == StatementKind::kDeclaration && n.start != first_at) u.flags |= kNameDeclared;
      if (kind == StatementKind::kAssignment && n.start == first_at) u.flags |= kNameAssigned;
      if (store && to_at != std::string_view::npos && n.start > to_at) u.flags |= kNameAssigned;
      if (n.start > 0 && t[n.start - 1] == '&') u.flags |= kNameMacro;
      if (n.start == routine_name_at) u.flags |= kNameRoutineName;
      u.routine = routine_;
      u.statement = int32_t(m_.statements.size() - 1);
    }
  }

  // Each string and comment of a statement, cut at the ends of its physical lines.
  void record_literals(const PlacedText& p, const std::vector<LiteralSpan>& literals) {
    const std::vector<uint32_t>& starts = *p.starts;
    for (const LiteralSpan& l : literals) {
      std::size_t at = l.start;
      const std::size_t end = std::min<std::size_t>(l.start + l.length, p.text.size());
      std::size_t k = 0;
      while (at < end) {
        while (k + 1 < starts.size() && starts[k + 1] <= at) ++k;
        // A later line begins one byte after the joint.
        const std::size_t line_end = k + 1 < starts.size() ? starts[k + 1] - 1 : p.text.size();
        const std::size_t stop = std::min(end, line_end);
        if (stop > at) m_.literals.push_back({p.span(at, stop - at), l.comment});
        if (k + 1 >= starts.size()) break;
        at = starts[k + 1];
      }
    }
  }

  // The comments after the continuing ";" of a statement's lines (x = a + ; && why), which the
  // joined text leaves out, among the statement's literals from `from` on in their order.
  void continued_comments(std::size_t first, std::size_t count, std::size_t from) {
    bool any = false;
    for (std::size_t k = 0; k + 1 < count; ++k) {
      const std::string_view t = m_.files[file_].lines[first + k].text;
      std::size_t at = 0;
      if (continuation_at(t, &at) == std::string_view::npos || at == std::string_view::npos)
        continue;
      m_.literals.push_back(
          {Span{file_, int32_t(first + k + 1), int32_t(at + 1), int32_t(t.size() - at)}, true});
      any = true;
    }
    if (any)
      std::sort(m_.literals.begin() + std::ptrdiff_t(from), m_.literals.end(),
                [](const Literal& a, const Literal& b) {
                  return a.span.line != b.span.line ? a.span.line < b.span.line
                                                    : a.span.column < b.span.column;
                });
  }

  static bool is_declaration(const std::string& w) {
    // Each word begins with one of these letters: most first words are passed at once.
    if (w.empty() || (w[0] != 'P' && w[0] != 'L' && w[0] != 'D')) return false;
    static constexpr std::string_view kWords[] = {"PARAMETERS", "LPARAMETERS", "PRIVATE", "PUBLIC",
                                                  "LOCAL",      "DIMENSION",   "DECLARE"};
    for (std::string_view k : kWords)
      if (is_shortening(w, k)) return true;
    return false;
  }

  // The parameters of the routine in progress: the names of its first PARAMETERS statement.
  void note_parameters(const PlacedText& p, const std::vector<NameSpan>& names,
                       const std::string& first_word, std::size_t first_at) {
    if (!is_shortening(first_word, "PARAMETERS") && !is_shortening(first_word, "LPARAMETERS"))
      return;
    Routine& r = m_.routines[std::size_t(routine_)];
    if (!r.parameters.empty()) return;
    for (const NameSpan& n : names)
      if (n.start != first_at) r.parameters.emplace_back(p.text.substr(n.start, n.length));
  }

  // The text kept once in the model's storage: every line with the same marks and every
  // statement with the same first word views the same bytes.
  std::string_view intern(std::string_view text) {
    // The same few first words open most statements: a text met lately is found by its size
    // and its first and last bytes, without a hash.
    const std::size_t near =
        text.empty()
            ? 0
            : (text.size() * kNearSize + uint8_t(text.front()) * 2 + uint8_t(text.back())) &
                  (kNearTexts - 1);
    std::string_view& met = near_[near];
    if (met.data() != nullptr && same_text(met, text)) return met;
    met = kept_text(text);
    return met;
  }

  std::string_view kept_text(std::string_view text) {
    // An open table of the texts kept, a power of two in size and never more than half full.
    const std::size_t h = short_hash(text);
    if (interned_.empty()) interned_.resize(kInternSlots);
    std::size_t mask = interned_.size() - 1;
    std::size_t slot = h & mask;
    for (; interned_[slot].data() != nullptr; slot = (slot + 1) & mask)
      if (same_text(interned_[slot], text)) return interned_[slot];
    if (!chunk_ || chunk_->size() + text.size() > chunk_->capacity()) {
      auto chunk = std::make_shared<std::string>();
      chunk->reserve(std::max(kInternChunk, text.size()));
      chunk_ = chunk.get();
      m_.storage.push_back(std::move(chunk));
    }
    // Within the capacity reserved the piece never moves, so the views taken stay good (and
    // never null, which marks a free slot).
    const std::size_t at = chunk_->size();
    chunk_->append(text);
    const std::string_view kept = std::string_view(*chunk_).substr(at, text.size());
    interned_[slot] = kept;
    if (++interned_count_ * 2 > interned_.size()) {
      std::vector<std::string_view> old(interned_.size() * 2);
      old.swap(interned_);
      mask = interned_.size() - 1;
      for (std::string_view v : old) {
        if (v.data() == nullptr) continue;
        std::size_t k = short_hash(v) & mask;
        while (interned_[k].data() != nullptr) k = (k + 1) & mask;
        interned_[k] = v;
      }
    }
    return kept;
  }
  // The marks the structure state gives a line now; the lines in a row mostly show the same.
  std::string_view marks() {
    if (bar_ != last_marks_) last_marks_ = intern(bar_);
    return last_marks_;
  }

  void add_statement(StatementKind kind, std::string_view first_word, const Span& word_span) {
    Statement st;
    st.file = file_;
    st.first_line = stmt_first_line_;
    st.last_line = stmt_first_line_ + stmt_lines_ - 1;
    st.kind = kind;
    st.first_word = intern(first_word);
    st.first_word_span = word_span;
    st.routine = routine_;
    m_.statements.push_back(std::move(st));
    const int32_t index = int32_t(m_.statements.size() - 1);
    for (int32_t k = 0; k < stmt_lines_; ++k)
      m_.files[file_].lines[std::size_t(stmt_first_line_ - 1 + k)].statement = index;
  }

  // ---- INCLUDE files

  void include(const std::string& text, const PlacedText& placed, int level) {
    std::size_t start = 0, length = 0;
    if (!find_included_name(text, start, length)) return;
    const std::string name = text.substr(start, length);
    const Span span = placed.span(start, length);
    if (s_.names) add_call(CallKind::kInclude, name, span);
    if (!s_.follow_includes || !includes_ || name.empty()) return;
    if (level >= kMaxIncludeLevel || m_.files.size() >= kMaxFiles) return;
    std::string found, bytes;
    if (!includes_(name, m_.files[file_].path, found, bytes)) {
      const std::string message = "INCLUDE file " + name + " cannot be found or read";
      m_.problems.push_back({ModelProblemKind::kMissingInclude, span, message, message});
      return;
    }
    ModelFile f;
    f.path = found;
    f.included_at = placed.first_line;
    f.included_from = file_;
    split_lines(m_.keep(std::move(bytes)), f);
    m_.files.push_back(std::move(f));
    const uint16_t outer = file_;
    bar_.insert(0, kIncludeMarker);
    read_file(uint16_t(m_.files.size() - 1), level + 1);
    bar_.erase(0, kIncludeMarker.size());
    file_ = outer;
  }

  // ---- the loops

  void read_file(uint16_t file, int level) {
    file_ = file;
    if (s_.rules == ModelRules::kLanguage)
      read_language(level);
    else
      read_lines(level);
  }

  void read_lines(int level) {
    int32_t case_number = 0;
    std::string text;
    LinesReading reading;
    const std::size_t count = m_.files[file_].lines.size();
    for (std::size_t i = 0; i < count; ++i) {
      const uint16_t here = file_;
      ModelLine* line = &m_.files[here].lines[i];
      const int32_t physical = int32_t(i + 1);
      if (line->text.empty()) {
        line->role = LineRole::kBlank;
        line->marks = marks();
        line->depth = int16_t(std::min<int32_t>(depth_, INT16_MAX));
        ++listing_line_;
        continue;
      }
      const std::size_t cut = leading_blanks(line->text);
      std::string_view raw = line->text;
      std::size_t end = raw.size();
      while (end > cut && is_blank(raw[end - 1])) --end;
      text.assign(raw.substr(cut, end - cut));
      text += ' ';
      for (char& c : text)
        if (c == '\t') c = ' ';
      line->role = cut == raw.size()                               ? LineRole::kBlank
                   : raw[cut] == '*' || raw.substr(cut, 2) == "&&" ? LineRole::kComment
                                                                   : LineRole::kCode;
      stmt_first_line_ = physical;
      stmt_lines_ = 1;
      read_lines_statement(text, reading);
      PlacedText placed{text, here, physical, nullptr, cut};
      word_span_ = reading.first_word.empty()
                       ? placed.span(0, 0)
                       : placed.span(reading.first_word_at, reading.first_word.size());
      const LinesWord word = lines_structure_word(reading.first_word, text);
      StatementKind kind = StatementKind::kPlain;
      if (line->role == LineRole::kComment) kind = StatementKind::kComment;
      if (reading.subroutine) kind = StatementKind::kRoutine;
      switch (word) {
        case LinesWord::kDoWhile:
        case LinesWord::kDoCase:
        case LinesWord::kFor:
        case LinesWord::kIf:
        case LinesWord::kScan:
        case LinesWord::kText:
          kind = StatementKind::kOpener;
          break;
        case LinesWord::kCase:
        case LinesWord::kOtherwise:
        case LinesWord::kElse:
          kind = StatementKind::kBranch;
          break;
        case LinesWord::kNone:
          break;
        default:
          kind = StatementKind::kCloser;
          break;
      }
      if (reading.first_word == "INCLUDE") kind = StatementKind::kInclude;
      if (kind == StatementKind::kPlain && is_declaration(reading.first_word))
        kind = StatementKind::kDeclaration;
      if (kind == StatementKind::kPlain && !reading.first_word.empty()) {
        const std::size_t after = reading.first_word_at + reading.first_word.size();
        const std::size_t next = skip_blanks_at(text, after);
        if (next < text.size() && text[next] == '=') kind = StatementKind::kAssignment;
      }
      // The tokens before the subroutine starts, and its quotation marks, belong to the routine
      // before it, as the scanner records them.
      auto quote = [&](const LinesReading::Quote& q) {
        const char* which = q.mark == '"' ? "double" : "single";
        const Span span = placed.span(q.at, 1);
        m_.problems.push_back({ModelProblemKind::kQuote, span,
                               std::string("Mismatched ") + which + " quotation marks in line " +
                                   std::to_string(physical),
                               std::string("Mismatched ") + which + " quotation marks in line " +
                                   number_field(listing_line_, 5)});
      };
      for (std::size_t q = 0; q < reading.quotes_before_subroutine && reading.subroutine; ++q)
        quote(reading.unpaired[q]);
      std::size_t routine_name_at = std::string_view::npos;
      if (reading.subroutine) {
        const std::string name = subroutine_name_of(text, reading.first_word);
        routine_name_at =
            name.empty() ? std::string_view::npos : text.find(name, reading.first_word.size());
        start_routine(text, routine_name_at, placed, reading.first_word);
      }
      add_statement(kind, reading.first_word, word_span_);
      for (std::size_t q = reading.subroutine ? reading.quotes_before_subroutine : 0;
           q < reading.unpaired.size(); ++q)
        quote(reading.unpaired[q]);
      if (s_.names)
        record_names(placed, reading.tokens, kind, reading.first_word_at, routine_name_at);
      if (s_.names && kind != StatementKind::kComment) {
        const bool loop_do = word == LinesWord::kDoWhile || word == LinesWord::kDoCase;
        read_calls(placed, reading.first_word, reading.first_word_at + reading.first_word.size(),
                   loop_do);
        function_calls(placed, reading.tokens, routine_name_at, reading.first_word_at);
      }
      if (s_.names && kind == StatementKind::kDeclaration)
        note_parameters(placed, reading.tokens, reading.first_word, reading.first_word_at);
      step_lines(steps_, word, case_number, *this);
      ++listing_line_;
      if (reading.first_word == "INCLUDE") include(text, placed, level);
      file_ = here;
    }
  }

  void read_language(int level) {
    int32_t case_number = 0;
    bool in_text = false;
    std::string joined;
    std::vector<uint32_t> starts;
    StatementReading reading;
    reading.literals_wanted = s_.literals;
    const std::size_t count = m_.files[file_].lines.size();
    std::size_t first = 0, pending = 0;  // the statement in progress: its first line and count
    for (std::size_t i = 0; i < count; ++i) {
      ModelLine& line = m_.files[file_].lines[i];
      if (in_text && !ends_text_block(line.text)) {
        line.role = LineRole::kText;
        line.marks = marks();
        line.depth = int16_t(std::min<int32_t>(depth_, INT16_MAX));
        ++listing_line_;
        continue;
      }
      if (line.text.empty()) {
        if (pending > 0)
          finish_language(first, pending, joined, starts, reading, case_number, in_text, level);
        pending = 0;
        ModelLine& again = m_.files[file_].lines[i];
        again.role = LineRole::kBlank;
        again.marks = marks();
        again.depth = int16_t(std::min<int32_t>(depth_, INT16_MAX));
        ++listing_line_;
        continue;
      }
      in_text = false;
      if (pending == 0) first = i;
      ++pending;
      if (!continues(line.text)) {
        finish_language(first, pending, joined, starts, reading, case_number, in_text, level);
        pending = 0;
      }
    }
    if (pending > 0)
      finish_language(first, pending, joined, starts, reading, case_number, in_text, level);
  }

  void finish_language(std::size_t first, std::size_t count, std::string& joined,
                       std::vector<uint32_t>& starts, StatementReading& reading,
                       int32_t& case_number, bool& in_text, int level) {
    const uint16_t here = file_;
    std::vector<ModelLine>& lines = m_.files[here].lines;
    joined.clear();
    starts.clear();
    for (std::size_t k = 0; k < count; ++k) {
      starts.push_back(uint32_t(joined.size() + (k > 0 ? 1 : 0)));
      join_line(joined, lines[first + k].text, k == 0);
    }
    const std::string& text = joined;
    stmt_first_line_ = int32_t(first + 1);
    stmt_lines_ = int32_t(count);
    read_statement(text, reading, true);
    PlacedText placed{text, here, stmt_first_line_, &starts, 0};
    if (s_.literals) {
      const std::size_t from = m_.literals.size();
      record_literals(placed, reading.literals);
      continued_comments(first, count, from);
    }
    const std::size_t after = reading.start + reading.first_word.size();
    word_span_ = placed.span(reading.start, reading.first_word.size());
    StatementKind kind = StatementKind::kPlain;
    switch (reading.command) {
      case Command::kComment:
        kind = StatementKind::kComment;
        break;
      case Command::kOutput:
        kind = StatementKind::kOutput;
        break;
      case Command::kAssignment:
        kind = StatementKind::kAssignment;
        break;
      case Command::kSubroutine:
        kind = StatementKind::kRoutine;
        break;
      case Command::kDoWhile:
      case Command::kDoCase:
      case Command::kFor:
      case Command::kIf:
      case Command::kScan:
      case Command::kText:
        kind = StatementKind::kOpener;
        break;
      case Command::kCase:
      case Command::kOtherwise:
      case Command::kElse:
        kind = StatementKind::kBranch;
        break;
      case Command::kPlain:
      case Command::kHashIf:
      case Command::kHashElse:
      case Command::kHashEndIf:
        break;
      default:
        kind = StatementKind::kCloser;
        break;
    }
    const bool hash_include =
        reading.start < text.size() && text[reading.start] == '#' &&
        upper_is(std::string_view(text).substr(reading.start + 1, 7), "INCLUDE");
    if (reading.first_word == "INCLUDE" || hash_include) kind = StatementKind::kInclude;
    if (kind == StatementKind::kPlain && is_declaration(reading.first_word))
      kind = StatementKind::kDeclaration;
    const bool blank = reading.start >= text.size();
    const bool comment_only = std::string_view(text).substr(reading.start, 2) == "&&";
    if (comment_only) kind = StatementKind::kComment;
    lines[first].role = blank                                 ? LineRole::kBlank
                        : kind == StatementKind::kComment     ? LineRole::kComment
                        : reading.command == Command::kOutput ? LineRole::kText
                                                              : LineRole::kCode;
    for (std::size_t k = 1; k < count; ++k) lines[first + k].role = LineRole::kContinuation;

    std::size_t routine_name_at = std::string_view::npos;
    if (reading.command == Command::kSubroutine) {
      std::string head(text.substr(reading.routine_at));
      for (char& c : head)
        if (c == '\t') c = ' ';
      head = trim_left(head);
      std::string buffer;
      const std::string word(first_word_of(head, buffer));
      const std::string name = subroutine_name_of(head, word);
      if (!name.empty()) routine_name_at = text.find(name, reading.routine_at + word.size());
      start_routine(head, routine_name_at, placed, word);
      depth_ = 0;
    }
    add_statement(kind, reading.first_word, word_span_);
    if (reading.unpaired) {
      const char* which = reading.unpaired == '"'    ? "double"
                          : reading.unpaired == '\'' ? "single"
                                                     : "bracket";
      const Span span = placed.span(reading.unpaired_at, 1);
      m_.problems.push_back({ModelProblemKind::kQuote, span,
                             std::string("Mismatched ") + which + " quotation marks in line " +
                                 std::to_string(span.line),
                             std::string("Mismatched ") + which + " quotation marks in line " +
                                 number_field(listing_line_, 5)});
    }
    if (s_.names) record_names(placed, reading.names, kind, reading.start, routine_name_at);
    if (s_.names && kind != StatementKind::kComment && kind != StatementKind::kOutput) {
      const bool loop_do =
          reading.command == Command::kDoWhile || reading.command == Command::kDoCase;
      read_calls(placed, reading.first_word, after, loop_do);
      function_calls(placed, reading.names, routine_name_at, reading.start);
      if (hash_include) {
        std::size_t i = skip_blanks_at(text, reading.start + 8);
        std::size_t e = i;
        if (i < text.size() && (text[i] == '"' || text[i] == '<')) {
          const char close = text[i] == '<' ? '>' : '"';
          e = text.find(close, i + 1);
          if (e != std::string::npos)
            add_call(CallKind::kInclude, text.substr(i + 1, e - i - 1),
                     placed.span(i + 1, e - i - 1));
        } else {
          e = path_end(text, i);
          if (e > i) add_call(CallKind::kInclude, text.substr(i, e - i), placed.span(i, e - i));
        }
      }
    }
    if (s_.names && kind == StatementKind::kDeclaration)
      note_parameters(placed, reading.names, reading.first_word, reading.start);
    if (s_.names && reading.command == Command::kSubroutine) {
      // PROCEDURE name(a, b): the names in the parentheses are its parameters.
      Routine& r = m_.routines.back();
      for (const NameSpan& n : reading.names)
        if (routine_name_at != std::string_view::npos && n.start > routine_name_at)
          r.parameters.emplace_back(text.substr(n.start, n.length));
    }
    step_language(steps_, reading.command, case_number, *this);
    if (reading.command == Command::kText) in_text = true;
    listing_line_ += int32_t(count);
    if (reading.first_word == "INCLUDE") include(text, placed, level);
    file_ = here;
  }

  const ModelSettings& s_;
  const IncludeLoader& includes_;
  FileModel& m_;
  StructureState steps_;
  // The listing's marks and the copy's depth, as the lines of the model take them.
  std::string& bar_;
  int32_t& depth_;
  int32_t listing_line_ = 1;
  int32_t routine_ = 0;
  uint16_t file_ = 0;
  int32_t stmt_first_line_ = 0, stmt_lines_ = 0;
  Span word_span_;
  std::vector<std::string_view> interned_;
  std::array<std::string_view, kNearTexts> near_{};
  std::size_t interned_count_ = 0;
  std::string* chunk_ = nullptr;  // the piece of storage interned texts go to now
  std::vector<WordLookups> lookups_;
  std::size_t lookups_count_ = 0;
  std::vector<std::string> words_;  // the spellings looked up, in pieces that never move
  std::string_view last_marks_;
};

}  // namespace

FileModel read_file_model(const std::string& path, std::string_view bytes,
                          const ModelSettings& settings, const IncludeLoader& includes) {
  FileModel model;
  Reader(settings, includes, model).read_top(path, std::string(bytes));
  return model;
}

bool load_file_model(const std::string& path, const ModelSettings& settings, FileModel& model,
                     std::string& error) {
  std::string bytes;
  if (!read_whole_file(path, bytes)) {
    error = "cannot be read";
    return false;
  }
  const std::string source_path = settings.source_path;
  IncludeLoader loader = [source_path](const std::string& name, const std::string&,
                                       std::string& found, std::string& data) {
    found = last_separator(name) == std::string::npos ? source_path + name : name;
    if (!file_exists(found)) return false;
    return read_whole_file(resolve_name(found), data);
  };
  // The bytes read become the model's own: the lines view them where they lie.
  model = FileModel{};
  Reader(settings, loader, model).read_top(path, std::move(bytes));
  return true;
}

}  // namespace scrivlox
