// The structure steps alone: what each step tells its sink, in which order and with which
// marks and depth, under both statement rules; the listing and the model are checked against
// each other elsewhere (model_reader_test, fuzz_model).
#include "analysis/structure_steps.h"

#include <gtest/gtest.h>

#include <vector>

namespace scrivlox {
namespace {

// Each event as a few letters: W[marks|depth] a write, O/C/B/L a structure opened, closed,
// branched or left open (by kind), M a message.
struct Log final : StructureSink {
  const StructureState* state = nullptr;
  std::string text;
  int32_t records = 0;

  void write_statement() override {
    text += "W[" + state->marks + "|" + std::to_string(state->depth) + "] ";
  }
  void mismatch(const char* message) override { text += std::string("M:") + message + " "; }
  OpenStructure opened(char kind) override {
    text += std::string("O:") + kind + " ";
    return {kind, 0, "", 0, records++};
  }
  void closed(const OpenStructure& s) override { event('C', s); }
  void branched(const OpenStructure& s) override { event('B', s); }
  void left_open(const OpenStructure& s) override { event('L', s); }
  // The record handed back with the structure travels with it.
  void event(char what, const OpenStructure& s) {
    text += std::string(1, what) + ":" + s.kind + std::to_string(s.record) + " ";
  }
};

template <typename Word, typename StepFn>
std::string run_steps(const std::vector<Word>& words, StepFn step, bool close_at_end = false) {
  StructureState state;
  state.width = 1;
  Log log;
  log.state = &state;
  int32_t case_number = 0;
  for (Word w : words) step(state, w, case_number, log);
  if (close_at_end) close_open_structures(state, log);
  return log.text;
}

std::string lines(const std::vector<LinesWord>& words, bool close_at_end = false) {
  return run_steps(words, step_lines, close_at_end);
}
std::string language(const std::vector<Command>& words) { return run_steps(words, step_language); }

TEST(StructureSteps, TheEventsAndTheirOrder) {
  using L = LinesWord;
  using C = Command;
  struct Case {
    const char* name;
    std::string got;
    std::string want;
  } cases[] = {
      {"an IF is written before it opens, a FOR after; closers before they are written",
       lines({L::kFor, L::kIf, L::kElse, L::kEndIf, L::kEndFor}),
       "O:F W[|0] W[N |1] O:I B:I1 W[N |1] C:I1 W[N |1] C:F0 W[|0] "},
      {"a DO CASE takes two levels; each CASE is numbered in its marks",
       lines({L::kDoCase, L::kCase, L::kNone, L::kCase, L::kOtherwise, L::kEndCase}),
       "O:C W[|0] B:C0 W[  |1] W[  1 |2] B:C0 W[  |1] B:C0 W[  |1] C:C0 W[|0] "},
      {"the lines' rules close the innermost structure only",
       lines({L::kIf, L::kFor, L::kEndIf, L::kNone}),
       "W[|0] O:I O:F W[T |1] W[T N |2] "
       "M:END IF statement encountered without corresponding IF statement W[T N |2] "},
      {"the language's rules close the ones inside, left open after the closer is written",
       language({C::kFor, C::kIf, C::kDoCase, C::kCase, C::kEndFor, C::kPlain}),
       "O:F W[|0] W[N |1] O:I O:C W[N T |2] B:C2 W[N T   |3] C:F0 W[|0] L:C2 L:I1 W[|0] "},
      {"NEXT closes a FOR; a closer of nothing open changes nothing",
       language({C::kFor, C::kNext, C::kEndScan, C::kElse}),
       "O:F W[|0] C:F0 W[|0] "
       "W[|0] M:ENDSCAN statement encountered without corresponding SCAN statement "
       "W[|0] M:ELSE statement encountered without corresponding IF statement "},
      {"the structures open at the end are left open, innermost first, the marks kept",
       lines({L::kDoWhile, L::kText, L::kScan}, true),
       "O:D W[|0] O:X W[W |1] O:S W[W   |2] L:S2 L:X1 L:D0 "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(StructureSteps, AnInnerDoCaseGivesBackTheOuterCaseNumber) {
  using L = LinesWord;
  const std::string log = lines({L::kDoCase, L::kCase, L::kCase, L::kDoCase, L::kCase, L::kCase,
                                 L::kNone, L::kEndCase, L::kCase, L::kNone});
  EXPECT_NE(log.find("W[  2   2 |4]"), std::string::npos) << log;  // the inner second CASE
  EXPECT_NE(log.rfind("W[  3 |2]"), std::string::npos) << log;     // the outer goes on at 3
}

TEST(StructureSteps, LinesWordsAlikeOnBothPaths) {
  struct Case {
    std::string first_word;
    const char* text;
    LinesWord word;
  } cases[] = {
      {"DO", "DO WHILE .T. ", LinesWord::kDoWhile},
      {"DO", "do case ", LinesWord::kDoCase},
      {"DO", "DO proc WITH awhile ", LinesWord::kDoWhile},
      {"DO", "DO Report ", LinesWord::kNone},
      {"EN", "EN ", LinesWord::kEndDo},
      {"ENDI", "ENDI ", LinesWord::kEndIf},
      {"E", "E ", LinesWord::kNone},
      {"OR", "OR x ", LinesWord::kNone},
      {"IFFY", "IFFY ", LinesWord::kNone},
      {"TE", "TE ", LinesWord::kText},
      {"NEXT", "NEXT ", LinesWord::kNone},
      // A word counts up to a NUL byte: an empty one is found at the text's start, DO's place.
      {std::string("\0X", 2), "x WHILE ", LinesWord::kDoWhile},
      {std::string("EN\0X", 4), "x ", LinesWord::kEndDo},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines_structure_word(c.first_word, c.text), c.word) << c.text;
    EXPECT_EQ(lines_structure_word(c.first_word, c.text, true), c.word) << c.text;
  }
}

}  // namespace
}  // namespace scrivlox
