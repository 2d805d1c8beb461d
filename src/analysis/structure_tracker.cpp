#include "analysis/structure_tracker.h"

#include <cstring>

#include "analysis/listing.h"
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

const char* message_for(const char* word) {
  static const struct {
    const char* word;
    const char* message;
  } kMessages[] = {
      {"ELSE", "ELSE statement encountered without corresponding IF statement"},
      {"CASE", "CASE statement encountered without corresponding DO CASE statement"},
      {"OTHERWISE", "OTHERWISE statement encountered without corresponding DO CASE statement"},
      {"ENDFOR", "ENDFOR statement encountered without corresponding FOR statement"},
      {"ENDDO", "ENDDO statement encountered without corresponding DO statement"},
      {"ENDSCAN", "ENDSCAN statement encountered without corresponding SCAN statement"},
      {"ENDTEXT", "ENDTEXT statement encountered without corresponding TEXT statement"},
      {"ENDCASE", "ENDCASE statement encountered without corresponding DO CASE statement"},
      {"ENDIF", "END IF statement encountered without corresponding IF statement"},
  };
  for (const auto& m : kMessages)
    if (std::strcmp(m.word, word) == 0) return m.message;
  return "";
}

class Tracker {
 public:
  Tracker(AnalysisContext& ctx, const std::string& text, int32_t& case_number,
          const std::string* copy_text, StatementWriter* writer = nullptr)
      : ctx_(ctx),
        r_(ctx.run),
        text_(text),
        copy_text_(copy_text),
        writer_(writer),
        case_number_(case_number),
        w_(r_.indent_width > 0 ? r_.indent_width : 0) {}

  void plain() { write(); }

  void push(char kind) {
    r_.structure_stack.push_back(
        {kind, r_.listing_line, current_file(ctx_), current_physical_line(ctx_)});
  }
  bool top_is(char kind) const {
    return !r_.structure_stack.empty() && r_.structure_stack.back().kind == kind;
  }
  void add_level(const std::string& marker) {
    r_.bar_prefix += marker;
    r_.bar_prefix.append(w_, ' ');
    r_.indent_prefix.append(w_, ' ');
  }
  void add_blank_levels(int levels) {
    r_.bar_prefix.append(std::size_t(levels) * (w_ + 1), ' ');
    r_.indent_prefix.append(std::size_t(levels) * w_, ' ');
  }
  void remove_levels(int levels) {
    cut(r_.bar_prefix, std::size_t(levels) * (w_ + 1));
    cut(r_.indent_prefix, std::size_t(levels) * w_);
  }
  void write() {
    if (writer_) {
      writer_->write_statement();
    } else {
      print_statement(ctx_, text_, copy_text_);
    }
  }
  void mismatch(const char* word) {
    write();
    std::string message = message_for(word);
    const std::string& file = current_file(ctx_);
    const int32_t line = current_physical_line(ctx_);
    if (ctx_.opt.doc_output) ctx_.doc.message(DocMessage{file, line, r_.listing_line, message});
    ctx_.report_problem(file, line, message, ProblemKind::kStructure);
  }

  void do_case() {
    if (r_.case_depth > 0) {
      if (r_.case_numbers.size() < std::size_t(r_.case_depth))
        r_.case_numbers.resize(r_.case_depth);
      r_.case_numbers[r_.case_depth - 1] = case_number_;
    }
    ++r_.case_depth;
    case_number_ = 0;
    push('C');
    write();
    add_blank_levels(2);
  }

  // A structure whose statements stand one level in: FOR, SCAN, TEXT, DO WHILE.
  void open_block(char kind, const char* marker) {
    push(kind);
    write();
    add_level(marker);
  }
  // An IF is written before it is open.
  void open_if() {
    write();
    push('I');
    add_level("T");
  }
  void next_case() {
    if (!top_is('C')) {
      mismatch("CASE");
      return;
    }
    remove_levels(1);
    write();
    ++case_number_;
    // The CASE marker carries its own blanks.
    r_.bar_prefix += case_marker(case_number_);
    r_.indent_prefix.append(w_, ' ');
  }
  // A branch of the innermost structure, which must be of the given kind: OTHERWISE of a CASE,
  // ELSE of an IF; its statements stand behind the branch's marker.
  void branch(char kind, const char* word, const char* marker) {
    if (!top_is(kind)) {
      mismatch(word);
      return;
    }
    remove_levels(1);
    write();
    add_level(marker);
  }
  void otherwise() { branch('C', "OTHERWISE", "O"); }
  void else_branch() { branch('I', "ELSE", "F"); }

  // The marker of a CASE branch keeps the level's width: the number, then blanks.
  std::string case_marker(int32_t n) const {
    std::string digits = std::to_string(n);
    std::size_t width = w_ + 1;
    if (digits.size() < width) digits.append(width - digits.size(), ' ');
    return digits;
  }

  void run(const std::string& first_word);
  void run_language(Command command);

 private:
  static void cut(std::string& s, std::size_t n) { s.resize(s.size() > n ? s.size() - n : 0); }

  // Takes the innermost structure off with its levels; a DO CASE gives back the CASE number of
  // the DO CASE around it.
  void pop_structure() {
    if (r_.structure_stack.back().kind == 'C') {
      --r_.case_depth;
      case_number_ = (r_.case_depth > 0 && std::size_t(r_.case_depth) <= r_.case_numbers.size())
                         ? r_.case_numbers[r_.case_depth - 1]
                         : 0;
      remove_levels(2);
    } else {
      remove_levels(1);
    }
    r_.structure_stack.pop_back();
  }

  void close_recovering(char kind, const char* word);

  AnalysisContext& ctx_;
  RunState& r_;
  const std::string& text_;
  const std::string* copy_text_;
  StatementWriter* writer_;
  int32_t& case_number_;
  std::size_t w_;
};

void Tracker::run(const std::string& first_word) {
  const bool general = ctx_.general_paths;
  if (first_word.empty() ||
      (general ? !std::strchr(kStructureLetters, first_word[0])
               : !kLetters.may_start[static_cast<unsigned char>(first_word[0])]) ||
      first_word.size() < 2) {
    plain();
    return;
  }
  // The word up to a NUL byte, if the line holds one, is looked for among the keywords.
  const std::size_t hit = general ? std::string_view(kKeywordText).find(first_word.c_str())
                                  : kKeywordPlaces.find_up_to_nul(first_word);
  int p = hit != std::string_view::npos ? int(hit) + 1 : 0;
  auto close = [&](char kind, const char* word) {
    if (top_is(kind)) {
      r_.structure_stack.pop_back();
      remove_levels(1);
      write();
    } else {
      mismatch(word);
    }
  };
  switch (p) {
    case kPlaceDo: {
      auto holds = [&](const char* word) {
        return general ? upper(text_).find(word) != std::string::npos : holds_upper(text_, word);
      };
      if (holds("WHILE")) {
        open_block('D', "W");
      } else if (holds("CASE")) {
        do_case();
      } else {
        write();
      }
      break;
    }
    case kPlaceEndDo:
      close('D', "ENDDO");
      break;
    case kPlaceCase:
      next_case();
      break;
    case kPlaceOtherwise:
      otherwise();
      break;
    case kPlaceEndCase:
      if (top_is('C')) {
        r_.structure_stack.pop_back();
        --r_.case_depth;
        case_number_ = (r_.case_depth > 0 && std::size_t(r_.case_depth) <= r_.case_numbers.size())
                           ? r_.case_numbers[r_.case_depth - 1]
                           : 0;
        remove_levels(2);
        write();
      } else {
        mismatch("ENDCASE");
      }
      break;
    case kPlaceFor:
      open_block('F', "N");
      break;
    case kPlaceEndFor:
      close('F', "ENDFOR");
      break;
    case kPlaceIf:
      open_if();
      break;
    case kPlaceElse:
      else_branch();
      break;
    case kPlaceEndIf:
      close('I', "ENDIF");
      break;
    case kPlaceScan:
      open_block('S', "S");
      break;
    case kPlaceEndScan:
      close('S', "ENDSCAN");
      break;
    case kPlaceText:
      open_block('X', " ");
      break;
    case kPlaceEndText:
      close('X', "ENDTEXT");
      break;
    default:
      plain();
      break;
  }
}

void Tracker::close_recovering(char kind, const char* word) {
  std::vector<OpenStructure>& stack = r_.structure_stack;
  std::size_t at = stack.size();
  while (at > 0 && stack[at - 1].kind != kind) --at;
  if (at == 0) {
    mismatch(word);
    return;
  }
  // Most closers close the innermost structure, and nothing is left open inside it.
  if (at == stack.size()) {
    pop_structure();
    write();
    return;
  }
  // The structures inside the one it closes, innermost first.
  std::vector<OpenStructure> closed(stack.rbegin(), stack.rend() - long(at));
  while (stack.size() >= at) pop_structure();
  write();
  for (const OpenStructure& s : closed) {
    std::string line = open_structure_line(s);
    if (ctx_.opt.doc_output)
      ctx_.doc.open_structure(
          OpenStructureLine{s.kind, s.start_line, s.file, s.physical_line, line});
    ctx_.report_problem(s.file, s.physical_line, line, ProblemKind::kOpenStructure);
  }
}

void Tracker::run_language(Command command) {
  switch (command) {
    case Command::kDoWhile:
      open_block('D', "W");
      break;
    case Command::kDoCase:
      do_case();
      break;
    case Command::kEndDo:
      close_recovering('D', "ENDDO");
      break;
    case Command::kCase:
      next_case();
      break;
    case Command::kOtherwise:
      otherwise();
      break;
    case Command::kEndCase:
      close_recovering('C', "ENDCASE");
      break;
    case Command::kFor:
      open_block('F', "N");
      break;
    case Command::kEndFor:
    case Command::kNext:
      close_recovering('F', "ENDFOR");
      break;
    case Command::kIf:
      open_if();
      break;
    case Command::kElse:
      else_branch();
      break;
    case Command::kEndIf:
      close_recovering('I', "ENDIF");
      break;
    case Command::kScan:
      open_block('S', "S");
      break;
    case Command::kEndScan:
      close_recovering('S', "ENDSCAN");
      break;
    case Command::kText:
      open_block('X', " ");
      break;
    case Command::kEndText:
      close_recovering('X', "ENDTEXT");
      break;
    default:
      plain();
      break;
  }
}

}  // namespace

std::string open_structure_line(const OpenStructure& s) {
  return std::string("Open ") + structure_label(s.kind) + " from line " +
         number_field(s.start_line, 4);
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

const std::string& current_file(const AnalysisContext& ctx) {
  const RunState& r = ctx.run;
  std::size_t i = std::size_t(r.include_level > 0 ? r.include_level - 1 : 0);
  return i < r.include_name.size() ? r.include_name[i] : ctx.opt.input_name;
}

int32_t current_physical_line(const AnalysisContext& ctx) {
  const RunState& r = ctx.run;
  std::size_t i = std::size_t(r.include_level > 0 ? r.include_level - 1 : 0);
  return i < r.include_line.size() ? r.include_line[i] : 0;
}

LinesWord lines_structure_word(const std::string& first_word, std::string_view text) {
  if (first_word.empty() || !std::strchr(kStructureLetters, first_word[0]) || first_word.size() < 2)
    return LinesWord::kNone;
  const std::size_t hit = std::string_view(kKeywordText).find(first_word.c_str());
  switch (hit != std::string_view::npos ? int(hit) + 1 : 0) {
    case kPlaceDo:
      if (holds_upper(text, "WHILE")) return LinesWord::kDoWhile;
      if (holds_upper(text, "CASE")) return LinesWord::kDoCase;
      return LinesWord::kNone;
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

const char* mismatch_message(const char* word) { return message_for(word); }

void track_statement(AnalysisContext& ctx, const std::string& text, const std::string& first_word,
                     int32_t& case_number, const std::string* copy_text) {
  Tracker(ctx, text, case_number, copy_text).run(first_word);
}

void track_language_statement(AnalysisContext& ctx, Command command, int32_t& case_number,
                              StatementWriter& writer) {
  const std::string no_text;
  Tracker(ctx, no_text, case_number, nullptr, &writer).run_language(command);
}

}  // namespace scrivlox
