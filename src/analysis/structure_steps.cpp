#include "analysis/structure_steps.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr const char* kStructureLetters = "DECOFIST";
constexpr const char* kKeywordText =
    "DO ENDDO CASE OTHERWISE ENDCASE FOR ENDFOR IF ELSE ENDIF SCAN ENDSCAN TEXT ENDTEXT";

const KeywordPlaces kKeywordPlaces(kKeywordText);

// A first word is looked for inside kKeywordText: where it is found first, counted from 1,
// tells which structure word it stands for (so "EN" is found in ENDDO, and closes a DO).
constexpr int place_of(std::string_view word) {
  return int(std::string_view(kKeywordText).find(word)) + 1;
}
constexpr int kPlaceDo = place_of("DO");
constexpr int kPlaceEndDo = place_of("ENDDO");
constexpr int kPlaceCase = place_of("CASE");
constexpr int kPlaceOtherwise = place_of("OTHERWISE");
constexpr int kPlaceEndCase = place_of("ENDCASE");
constexpr int kPlaceFor = place_of("FOR");
constexpr int kPlaceEndFor = place_of("ENDFOR");
constexpr int kPlaceIf = place_of("IF");
constexpr int kPlaceElse = place_of("ELSE");
constexpr int kPlaceEndIf = place_of("ENDIF");
constexpr int kPlaceScan = place_of("SCAN");
constexpr int kPlaceEndScan = place_of("ENDSCAN");
constexpr int kPlaceText = place_of("TEXT");
constexpr int kPlaceEndText = place_of("ENDTEXT");
static_assert(kPlaceDo == 1 && kPlaceEndDo == 4 && kPlaceEndText == 76);

// The first letters that may begin a keyword, as strchr over kStructureLetters finds them: the
// NUL that ends the letters is found too.
struct StructureLetters {
  bool may_start[256] = {};
  StructureLetters() {
    for (const char* p = kStructureLetters;; ++p) {
      may_start[static_cast<unsigned char>(*p)] = true;
      if (*p == '\0') break;
    }
  }
};
const StructureLetters kLetters;

// Whether the text, upper-cased, holds the word (upper case), without making the upper-cased
// copy.
bool holds_upper(std::string_view text, std::string_view word) {
  if (word.empty()) return true;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && to_upper(text[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// The structure word found at a place of kKeywordText other than DO's.
LinesWord word_at_place(int place) {
  switch (place) {
    case kPlaceEndDo:
      return LinesWord::kEndDo;
    case kPlaceCase:
      return LinesWord::kCase;
    case kPlaceOtherwise:
      return LinesWord::kOtherwise;
    case kPlaceEndCase:
      return LinesWord::kEndCase;
    case kPlaceFor:
      return LinesWord::kFor;
    case kPlaceEndFor:
      return LinesWord::kEndFor;
    case kPlaceIf:
      return LinesWord::kIf;
    case kPlaceElse:
      return LinesWord::kElse;
    case kPlaceEndIf:
      return LinesWord::kEndIf;
    case kPlaceScan:
      return LinesWord::kScan;
    case kPlaceEndScan:
      return LinesWord::kEndScan;
    case kPlaceText:
      return LinesWord::kText;
    case kPlaceEndText:
      return LinesWord::kEndText;
    default:
      return LinesWord::kNone;
  }
}

// The plain reading of lines_structure_word, the reference of the fast one: strchr over the
// letters, find over the text, the statement upper-cased whole. Kept out of the fast path's
// way, which it would otherwise burden with its copies.
[[gnu::noinline]] LinesWord general_lines_word(const std::string& first_word,
                                               std::string_view text) {
  if (!std::strchr(kStructureLetters, first_word[0])) return LinesWord::kNone;
  const std::size_t hit = std::string_view(kKeywordText).find(first_word.c_str());
  if (hit == std::string_view::npos) return LinesWord::kNone;
  if (int(hit) + 1 != kPlaceDo) return word_at_place(int(hit) + 1);
  const std::string up = upper(text);
  if (up.find("WHILE") != std::string::npos) return LinesWord::kDoWhile;
  if (up.find("CASE") != std::string::npos) return LinesWord::kDoCase;
  return LinesWord::kNone;
}

// The listing's messages for a structure word that does not fit the innermost open structure.
constexpr const char* kElseAlone = "ELSE statement encountered without corresponding IF statement";
constexpr const char* kCaseAlone =
    "CASE statement encountered without corresponding DO CASE statement";
constexpr const char* kOtherwiseAlone =
    "OTHERWISE statement encountered without corresponding DO CASE statement";
constexpr const char* kEndForAlone =
    "ENDFOR statement encountered without corresponding FOR statement";
constexpr const char* kEndDoAlone =
    "ENDDO statement encountered without corresponding DO statement";
constexpr const char* kEndScanAlone =
    "ENDSCAN statement encountered without corresponding SCAN statement";
constexpr const char* kEndTextAlone =
    "ENDTEXT statement encountered without corresponding TEXT statement";
constexpr const char* kEndCaseAlone =
    "ENDCASE statement encountered without corresponding DO CASE statement";
constexpr const char* kEndIfAlone =
    "END IF statement encountered without corresponding IF statement";

// One step: the state, the statement's CASE number and where to tell what happens.
class Step {
 public:
  Step(StructureState& state, int32_t& case_number, StructureSink& sink)
      : s_(state), case_number_(case_number), sink_(sink), w_(state.width) {}

  void plain() { sink_.write_statement(); }

  void lines(LinesWord word);
  void language(Command command);

  void close_all() {
    while (!s_.stack.empty()) {
      sink_.left_open(s_.stack.back());
      if (s_.stack.back().kind == 'C') --s_.case_depth;
      s_.stack.pop_back();
    }
    s_.branches.clear();
  }

  // #IF keeps the state it finds; #ELSE and #ELIF read their branch from it again, and #ENDIF
  // goes on from the state its last branch left.
  void hash_if() {
    s_.branches.push_back(
        {s_.stack, s_.case_numbers, s_.case_depth, s_.marks, s_.depth, case_number_});
    sink_.write_statement();
  }
  void hash_else() {
    if (!s_.branches.empty()) {
      const StructureState::Branches& b = s_.branches.back();
      s_.stack = b.stack;
      s_.case_numbers = b.case_numbers;
      s_.case_depth = b.case_depth;
      s_.marks = b.marks;
      s_.depth = b.depth;
      case_number_ = b.case_number;
    }
    sink_.write_statement();
  }
  void hash_endif() {
    if (!s_.branches.empty()) s_.branches.pop_back();
    sink_.write_statement();
  }

 private:
  bool top_is(char kind) const { return !s_.stack.empty() && s_.stack.back().kind == kind; }
  void push(char kind) { s_.stack.push_back(sink_.opened(kind)); }

  void add_level(const char* marker) {
    s_.marks += marker;
    s_.marks.append(w_, ' ');
    ++s_.depth;
  }
  void add_blank_levels(int levels) {
    s_.marks.append(std::size_t(levels) * (w_ + 1), ' ');
    s_.depth += levels;
  }
  void remove_levels(int levels) {
    const std::size_t n = std::size_t(levels) * (w_ + 1);
    s_.marks.resize(s_.marks.size() > n ? s_.marks.size() - n : 0);
    s_.depth = s_.depth > levels ? s_.depth - levels : 0;
  }

  void mismatch(const char* message) {
    sink_.write_statement();
    sink_.mismatch(message);
  }

  void do_case() {
    if (s_.case_depth > 0) {
      if (s_.case_numbers.size() < std::size_t(s_.case_depth))
        s_.case_numbers.resize(std::size_t(s_.case_depth));
      s_.case_numbers[std::size_t(s_.case_depth - 1)] = case_number_;
    }
    ++s_.case_depth;
    case_number_ = 0;
    push('C');
    sink_.write_statement();
    add_blank_levels(2);
  }
  // A structure whose statements stand one level in: FOR, SCAN, TEXT, DO WHILE.
  void open_block(char kind, const char* marker) {
    push(kind);
    sink_.write_statement();
    add_level(marker);
  }
  // An IF is written before it is open.
  void open_if() {
    sink_.write_statement();
    push('I');
    add_level("T");
  }
  void next_case() {
    if (!top_is('C')) {
      mismatch(kCaseAlone);
      return;
    }
    sink_.branched(s_.stack.back());
    remove_levels(1);
    sink_.write_statement();
    ++case_number_;
    // The marker of a CASE branch keeps the level's width: the number, then blanks.
    std::string digits = std::to_string(case_number_);
    if (digits.size() < w_ + 1) digits.append(w_ + 1 - digits.size(), ' ');
    s_.marks += digits;
    ++s_.depth;
  }
  // A branch of the innermost structure, which must be of the given kind: OTHERWISE of a CASE,
  // ELSE of an IF; its statements stand behind the branch's marker.
  void branch(char kind, const char* message, const char* marker) {
    if (!top_is(kind)) {
      mismatch(message);
      return;
    }
    sink_.branched(s_.stack.back());
    remove_levels(1);
    sink_.write_statement();
    add_level(marker);
  }

  // The CASE number of the DO CASE around the one that ends.
  void restore_case_number() {
    case_number_ = (s_.case_depth > 0 && std::size_t(s_.case_depth) <= s_.case_numbers.size())
                       ? s_.case_numbers[std::size_t(s_.case_depth - 1)]
                       : 0;
  }
  // Takes the innermost structure off with its levels.
  void pop_structure() {
    if (s_.stack.back().kind == 'C') {
      --s_.case_depth;
      restore_case_number();
      remove_levels(2);
    } else {
      remove_levels(1);
    }
    s_.stack.pop_back();
  }

  // The lines' rules: the closer of the innermost structure only.
  void close_innermost(char kind, const char* message) {
    if (!top_is(kind)) {
      mismatch(message);
      return;
    }
    sink_.closed(s_.stack.back());
    pop_structure();
    sink_.write_statement();
  }

  // The language's rules: a closer of an outer structure closes the ones inside it.
  void close_recovering(char kind, const char* message) {
    std::size_t at = s_.stack.size();
    while (at > 0 && s_.stack[at - 1].kind != kind) --at;
    if (at == 0) {
      mismatch(message);
      return;
    }
    sink_.closed(s_.stack[at - 1]);
    // Most closers close the innermost structure, and nothing is left open inside it.
    if (at == s_.stack.size()) {
      pop_structure();
      sink_.write_statement();
      return;
    }
    // The structures inside the one it closes, innermost first.
    std::vector<OpenStructure> inner;
    while (s_.stack.size() > at) {
      inner.push_back(std::move(s_.stack.back()));
      pop_structure();
    }
    pop_structure();
    sink_.write_statement();
    for (const OpenStructure& s : inner) sink_.left_open(s);
  }

  StructureState& s_;
  int32_t& case_number_;
  StructureSink& sink_;
  const std::size_t w_;
};

void Step::lines(LinesWord word) {
  switch (word) {
    case LinesWord::kDoWhile:
      open_block('D', "W");
      break;
    case LinesWord::kDoCase:
      do_case();
      break;
    case LinesWord::kEndDo:
      close_innermost('D', kEndDoAlone);
      break;
    case LinesWord::kCase:
      next_case();
      break;
    case LinesWord::kOtherwise:
      branch('C', kOtherwiseAlone, "O");
      break;
    case LinesWord::kEndCase:
      close_innermost('C', kEndCaseAlone);
      break;
    case LinesWord::kFor:
      open_block('F', "N");
      break;
    case LinesWord::kEndFor:
      close_innermost('F', kEndForAlone);
      break;
    case LinesWord::kIf:
      open_if();
      break;
    case LinesWord::kElse:
      branch('I', kElseAlone, "F");
      break;
    case LinesWord::kEndIf:
      close_innermost('I', kEndIfAlone);
      break;
    case LinesWord::kScan:
      open_block('S', "S");
      break;
    case LinesWord::kEndScan:
      close_innermost('S', kEndScanAlone);
      break;
    case LinesWord::kText:
      open_block('X', " ");
      break;
    case LinesWord::kEndText:
      close_innermost('X', kEndTextAlone);
      break;
    case LinesWord::kNone:
      plain();
      break;
  }
}

void Step::language(Command command) {
  switch (command) {
    case Command::kDoWhile:
      open_block('D', "W");
      break;
    case Command::kDoCase:
      do_case();
      break;
    case Command::kEndDo:
      close_recovering('D', kEndDoAlone);
      break;
    case Command::kCase:
      next_case();
      break;
    case Command::kOtherwise:
      branch('C', kOtherwiseAlone, "O");
      break;
    case Command::kEndCase:
      close_recovering('C', kEndCaseAlone);
      break;
    case Command::kFor:
      open_block('F', "N");
      break;
    case Command::kEndFor:
    case Command::kNext:
      close_recovering('F', kEndForAlone);
      break;
    case Command::kIf:
      open_if();
      break;
    case Command::kElse:
      branch('I', kElseAlone, "F");
      break;
    case Command::kEndIf:
      close_recovering('I', kEndIfAlone);
      break;
    case Command::kScan:
      open_block('S', "S");
      break;
    case Command::kEndScan:
      close_recovering('S', kEndScanAlone);
      break;
    case Command::kText:
      open_block('X', " ");
      break;
    case Command::kEndText:
      close_recovering('X', kEndTextAlone);
      break;
    case Command::kHashIf:
      hash_if();
      break;
    case Command::kHashElse:
      hash_else();
      break;
    case Command::kHashEndIf:
      hash_endif();
      break;
    default:
      plain();
      break;
  }
}

}  // namespace

LinesWord lines_structure_word(const std::string& first_word, std::string_view text,
                               bool general_path) {
  if (first_word.size() < 2) return LinesWord::kNone;
  if (general_path) return general_lines_word(first_word, text);
  if (!kLetters.may_start[static_cast<unsigned char>(first_word[0])]) return LinesWord::kNone;
  // The word up to a NUL byte, if the line holds one, is looked for among the keywords.
  const std::size_t hit = kKeywordPlaces.find_up_to_nul(first_word);
  if (hit == std::string_view::npos) return LinesWord::kNone;
  if (int(hit) + 1 != kPlaceDo) return word_at_place(int(hit) + 1);
  if (holds_upper(text, "WHILE")) return LinesWord::kDoWhile;
  if (holds_upper(text, "CASE")) return LinesWord::kDoCase;
  return LinesWord::kNone;
}

const char* structure_label(char kind) {
  switch (kind) {
    case 'F':
      return "FOR..ENDFOR";
    case 'D':
      return "DO..ENDDO";
    case 'C':
      return "DO CASE";
    case 'I':
      return "IF..ENDIF";
    case 'S':
      return "SCAN..ENDSCAN";
    case 'X':
      return "TEXT..ENDTEXT";
    default:
      return "";
  }
}

std::string open_structure_line(const OpenStructure& s) {
  return std::string("Open ") + structure_label(s.kind) + " from line " +
         number_field(s.start_line, 4);
}

void step_lines(StructureState& state, LinesWord word, int32_t& case_number, StructureSink& sink) {
  // Most statements hold no structure word: written with the marks as they stand.
  if (word == LinesWord::kNone) {
    sink.write_statement();
    return;
  }
  Step(state, case_number, sink).lines(word);
}

void step_language(StructureState& state, Command command, int32_t& case_number,
                   StructureSink& sink) {
  Step(state, case_number, sink).language(command);
}

void close_open_structures(StructureState& state, StructureSink& sink) {
  int32_t unused = 0;
  Step(state, unused, sink).close_all();
}

}  // namespace scrivlox
