// The answers about one file: its problems, routines, folds, selection ranges, semantic tokens,
// links and lenses.
#include <algorithm>
#include <map>
#include <set>

#include "lsp/features.h"
#include "lsp/model_lookup.h"
#include "lsp/uri.h"

namespace scrivlox::lsp {

namespace {

// Maps each problem kind to the code a diagnostic carries; a value outside the listed kinds falls
// through the switch and gets an empty code.
const char* problem_code(ModelProblemKind kind) {
  switch (kind) {
    case ModelProblemKind::kStructure:
      return "structure";
    case ModelProblemKind::kQuote:
      return "unpaired-quote";
    case ModelProblemKind::kOpenStructure:
      return "open-structure";
    case ModelProblemKind::kBinaryFile:
      return "binary-file";
    case ModelProblemKind::kMissingInclude:
      return "missing-include";
  }
  return "";
}

// A problem's range: its span, or the whole line for a span without a length.
Range problem_range(Workspace& ws, int32_t file, const Span& span) {
  // Without a line there is nothing to point at, so the default range stands in.
  if (span.line <= 0) return Range{};
  if (span.length > 0) return ws.to_range(file, span);
  // A column without a length marks the rest of its line: the start comes from the column, the end
  // from the range of the whole line.
  if (span.column > 0) {
    Range r;
    r.start = ws.to_position(file, span.line, span.column);
    r.end = ws.line_range(file, span.line, span.line).end;
    return r;
  }
  return ws.line_range(file, span.line, span.line);
}

// Builds the outline entry of one routine, in the client's encoding; document_symbols uses it for
// the main program and for the routines nested under it.
DocumentSymbol routine_symbol(Workspace& ws, int32_t file, const Routine& r) {
  DocumentSymbol s;
  s.name = ws.charset().to_utf8(r.name);
  // The protocol does not accept a symbol with an empty name.
  if (s.name.empty()) s.name = "?";
  s.kind = r.kind == RoutineKind::kMain ? SymbolKind::kModule : SymbolKind::kFunction;
  s.detail = r.kind == RoutineKind::kMain        ? "main program"
             : r.kind == RoutineKind::kProcedure ? "PROCEDURE"
                                                 : "FUNCTION";
  s.range = routine_range(ws, file, r);
  // The protocol wants the selection range inside the full range, so a routine without a name span
  // gets an empty one at the start of its range.
  s.selection_range =
      r.name_span.line > 0 ? ws.to_range(file, r.name_span) : Range{s.range.start, s.range.start};
  return s;
}

}  // namespace

// Joins two sources: the problems the file's own model recorded, then, with `program`, those of
// the program-wide index that fall in this file.
std::vector<Diagnostic> diagnostics(Workspace& ws, int32_t file, bool program) {
  std::vector<Diagnostic> out;
  const FileModel& m = ws.model(file);
  for (const ModelProblem& p : m.problems) {
    // A span's file number counts within the model, where 0 is the file itself; a span with
    // another number cannot be placed in this file's lines.
    if (p.span.file != 0) continue;
    Diagnostic d;
    d.range = problem_range(ws, file, p.span);
    d.severity = p.kind == ModelProblemKind::kBinaryFile ? Severity::kWarning : Severity::kError;
    d.code = problem_code(p.kind);
    d.message = ws.charset().to_utf8(p.message);
    out.push_back(std::move(d));
  }
  // Returning here also means that the program-wide index is not asked for.
  if (!program) return out;
  // The names the language reads as one: the program-wide index's checks of this file.
  const ProgramIndex& index = ws.index();
  for (const IndexProblem& p : significance_problems(index)) {
    // Two numberings meet here: p.file is the workspace's file id, p.span.file the number within
    // that file's model.
    if (p.file != file || p.span.file != 0) continue;
    Diagnostic d;
    d.range = problem_range(ws, file, p.span);
    d.severity = Severity::kWarning;
    d.code = p.kind == IndexProblemKind::kShadowedRoutine   ? "shadowed-routine"
             : p.kind == IndexProblemKind::kMergedVariables ? "merged-variables"
                                                            : "cut-call";
    d.message = ws.charset().to_utf8(p.message);
    out.push_back(std::move(d));
  }
  return out;
}

// Gives one tree: routine 0 as the root and the other routines of this file as its children. The
// root's range is the whole file (see routine_range), so it encloses them.
std::vector<DocumentSymbol> document_symbols(Workspace& ws, int32_t file) {
  const FileModel& m = ws.model(file);
  if (m.routines.empty()) return {};
  DocumentSymbol main = routine_symbol(ws, file, m.routines[0]);
  for (std::size_t r = 1; r < m.routines.size(); ++r)
    if (m.routines[r].file == 0) main.children.push_back(routine_symbol(ws, file, m.routines[r]));
  return {std::move(main)};
}

// Gathers folds from four sources (routines, structures, runs of comment lines, statements over
// several lines) and sorts them at the end. Duplicates are not removed, so one place may be
// reported by two sources.
std::vector<FoldingRange> folding_ranges(Workspace& ws, int32_t file) {
  const FileModel& m = ws.model(file);
  std::vector<FoldingRange> out;
  // Takes inclusive lines from 1 and stores them from 0, so add(5, 9) gives 4..8. A fold of a
  // single line is dropped here, which lets the callers pass one without checking.
  auto add = [&](int32_t first, int32_t last, const char* kind) {
    if (last > first) out.push_back({first - 1, last - 1, kind});
  };
  // Starts at 1 because routine 0 is the main program, which gets no fold of its own.
  for (std::size_t r = 1; r < m.routines.size(); ++r)
    if (m.routines[r].file == 0) add(m.routines[r].first_line, m.routines[r].last_line, "region");
  for (const Structure& s : m.structures) {
    if (s.opener.file != 0) continue;
    // The closer's line stays visible under the fold.
    int32_t last = s.closer.line > 0 ? s.closer.line - 1 : s.opener.line;
    add(s.opener.line, last, s.kind == StructureKind::kText ? "region" : "");
  }
  if (m.files.empty()) return out;
  const std::vector<ModelLine>& lines = m.files[0].lines;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    while (j < lines.size() && lines[j].role == LineRole::kComment) ++j;
    if (j - i >= 2) add(int32_t(i + 1), int32_t(j), "comment");
    // Without a comment at i, j equals i, and the step of one keeps the loop moving.
    i = j > i ? j : i + 1;
  }
  for (const Statement& st : m.statements)
    if (st.file == 0 && st.last_line > st.first_line)
      add(st.first_line, st.last_line, st.kind == StatementKind::kComment ? "comment" : "");
  // Of two folds starting on one line the longer comes first, so an outer fold precedes the inner.
  std::sort(out.begin(), out.end(), [](const FoldingRange& a, const FoldingRange& b) {
    return a.start_line != b.start_line ? a.start_line < b.start_line : a.end_line > b.end_line;
  });
  return out;
}

// Answers each position with a chain of ranges growing outwards: name, statement, surrounding
// structures, routine, whole file. The results keep the order of `at`, by which the client matches
// them to its positions.
std::vector<SelectionRange> selection_ranges(Workspace& ws, int32_t file,
                                             const std::vector<Position>& at) {
  const FileModel& m = ws.model(file);
  std::vector<SelectionRange> out;
  for (Position p : at) {
    SelectionRange s;
    BytePlace place = ws.to_place(file, p);
    auto push = [&](Range r) {
      // Each range holds the one before it; one that does not is no step outwards.
      if (!s.ranges.empty()) {
        const Range& inner = s.ranges.back();
        if (r == inner || r.start > inner.start || inner.end > r.end) return;
      }
      s.ranges.push_back(r);
    };
    if (int32_t n = name_at(m, place); n >= 0) push(ws.to_range(file, m.names[n].span));
    int32_t line = place.line;
    if (!m.files.empty() && line >= 1 && line <= int32_t(m.files[0].lines.size())) {
      // The line table gives the statement a line belongs to, negative for none; a continued
      // statement is then selected with all its lines.
      int32_t st = m.files[0].lines[line - 1].statement;
      if (st >= 0)
        push(ws.line_range(file, m.statements[st].first_line, m.statements[st].last_line));
    }
    // The structures around the line, innermost first.
    std::vector<std::pair<int32_t, int32_t>> around;
    for (const Structure& sr : m.structures) {
      if (sr.opener.file != 0) continue;
      // A structure without a closer counts for its opener's line only.
      int32_t last = sr.closer.line > 0 ? sr.closer.line : sr.opener.line;
      if (sr.opener.line <= line && line <= last) around.push_back({sr.opener.line, last});
    }
    // Structures around one line nest, so the one spanning fewer lines is the inner one. push
    // depends on this order: a larger range pushed first would make it refuse the smaller.
    std::sort(around.begin(), around.end(),
              [](auto a, auto b) { return a.second - a.first < b.second - b.first; });
    for (auto [first, last] : around) push(ws.line_range(file, first, last));
    if (!m.routines.empty()) {
      // routine_at_line gives 0 outside the other routines, and then this push is already the
      // whole file; the next one adds it for a place inside a routine.
      int32_t r = routine_at_line(m, line);
      push(routine_range(ws, file, m.routines[r]));
      if (r != 0) push(routine_range(ws, file, m.routines[0]));
    }
    // Every position must get at least one range, so an empty one at the position itself stands
    // in.
    if (s.ranges.empty()) s.ranges.push_back(Range{p, p});
    out.push_back(std::move(s));
  }
  return out;
}

// The order must match TokenType: semantic_tokens sends only the number, which the client looks up
// in this list. A new type goes at the same place in both.
const std::vector<std::string>& semantic_token_types() {
  static const std::vector<std::string> kTypes = {"keyword",  "comment",  "string",
                                                  "variable", "function", "macro"};
  return kTypes;
}

// Modifiers travel as bits, so the entry at index i belongs to the TokenModifier value 1 << i:
// declaration is 1, definition 2.
const std::vector<std::string>& semantic_token_modifiers() {
  static const std::vector<std::string> kModifiers = {"declaration", "definition"};
  return kModifiers;
}

namespace {

enum TokenType : uint32_t { kKeyword, kComment, kString, kVariable, kFunction, kMacro };
enum TokenModifier : uint32_t { kDeclaration = 1, kDefinition = 2 };

// A token still in the model's bytes, before conversion to the client's units. The priorities in
// use are 0 for comments and strings, 1 for first words, 2 for names and 3 for calls.
struct Token {
  int32_t line;    // from 1
  int32_t column;  // bytes from 1
  int32_t length;  // bytes
  uint32_t type;
  uint32_t modifiers;
  int priority;  // of two tokens at one place, the higher wins
};

}  // namespace

// Collects tokens from lines or literals, statements, names and calls, in no common order, then
// sorts them, drops overlaps and encodes the rest. The later sources know more about a word, hence
// their higher priority.
std::vector<uint32_t> semantic_tokens(Workspace& ws, int32_t file, const Range* range) {
  const FileModel& m = ws.model(file);
  std::vector<uint32_t> out;
  if (m.files.empty()) return out;
  const std::vector<ModelLine>& lines = m.files[0].lines;
  int32_t first = 1, last = int32_t(lines.size());
  if (range) {
    first = std::max(first, range->start.line + 1);
    // A range that ends at a line's start leaves that line out.
    int32_t end_line = range->end.line + (range->end.character > 0 ? 1 : 0);
    last = std::min(last, std::max(end_line, first));
  }
  auto wanted = [&](int32_t line) { return line >= first && line <= last; };
  std::vector<Token> tokens;
  // The language's rules place each string and comment; the line rules know only whole
  // comment lines. A TEXT block's lines are strings either way.
  const bool placed = m.rules == ModelRules::kLanguage;
  for (int32_t l = first; l <= last; ++l) {
    const ModelLine& ml = lines[l - 1];
    bool comment = !placed && (ml.role == LineRole::kComment ||
                               (ml.role == LineRole::kContinuation && ml.statement >= 0 &&
                                m.statements[ml.statement].kind == StatementKind::kComment));
    if ((comment || ml.role == LineRole::kText) && !ml.text.empty())
      tokens.push_back({l, 1, int32_t(ml.text.size()), comment ? kComment : kString, 0, 0});
  }
  if (placed) {
    // The search and the early stop both rely on the literals being ordered by line.
    auto it = std::lower_bound(m.literals.begin(), m.literals.end(), first,
                               [](const Literal& l, int32_t line) { return l.span.line < line; });
    for (; it != m.literals.end() && it->span.line <= last; ++it)
      if (it->span.file == 0 && it->span.length > 0)
        tokens.push_back({it->span.line, it->span.column, it->span.length,
                          it->comment ? kComment : kString, 0, 0});
  }
  for (const Statement& st : m.statements) {
    if (st.file != 0 || !wanted(st.first_word_span.line) || st.first_word_span.length == 0)
      continue;
    // An assignment starts with a name, not a command word, so its first word is left to the names
    // below; comments are coloured above.
    if (st.kind == StatementKind::kComment || st.kind == StatementKind::kAssignment ||
        st.kind == StatementKind::kOutput)
      continue;
    tokens.push_back({st.first_word_span.line, st.first_word_span.column, st.first_word_span.length,
                      kKeyword, 0, 1});
  }
  // The file of DO name IN file is no name, whatever word it may shorten.
  std::set<std::pair<int32_t, int32_t>> files_named;
  for (const Call& c : m.calls)
    if (c.kind == CallKind::kDoIn && c.in_file_span.file == 0 && wanted(c.in_file_span.line))
      files_named.insert({c.in_file_span.line, c.in_file_span.column});
  for (const NameUse& n : m.names) {
    if (n.span.file != 0 || !wanted(n.span.line)) continue;
    if (!files_named.empty() && files_named.count({n.span.line, n.span.column})) continue;
    // A name is a variable until a flag says otherwise. The tests run in order and the first to
    // hit decides, so a macro that is also declared stays a macro without modifiers.
    Token t{n.span.line, n.span.column, n.span.length, kVariable, 0, 2};
    if (n.flags & kNameMacro)
      t.type = kMacro;
    else if (n.flags & kNameRoutineName)
      t.type = kFunction, t.modifiers = kDefinition;
    else if (!is_variable(m, n))
      t.type = kKeyword;
    else if (n.flags & kNameDeclared)
      t.modifiers = kDeclaration;
    tokens.push_back(t);
  }
  for (const Call& c : m.calls) {
    // A call that is not resolvable keeps whatever colour the names gave the word.
    if (c.span.file != 0 || !wanted(c.span.line) || !c.resolvable) continue;
    // The target of these kinds is a file, not a routine; document_links makes a link of it
    // instead.
    if (c.kind == CallKind::kDoFile || c.kind == CallKind::kSetProcedure ||
        c.kind == CallKind::kInclude)
      continue;
    tokens.push_back({c.span.line, c.span.column, c.span.length, kFunction, 0, 3});
  }
  // Reading order is needed by the overlap test and by the relative encoding below; priority
  // settles only tokens that start at the same column.
  std::sort(tokens.begin(), tokens.end(), [](const Token& a, const Token& b) {
    if (a.line != b.line) return a.line < b.line;
    if (a.column != b.column) return a.column < b.column;
    return a.priority > b.priority;
  });
  Position previous{0, 0};
  int32_t covered_line = 0, covered_to = 0;  // bytes of the last token's line it reaches
  for (const Token& t : tokens) {
    // A string at column 5 of length 10 sets covered_to to 15: a token at 8 is dropped whatever
    // its priority, one at 15 is kept.
    if (t.line == covered_line && t.column < covered_to) continue;  // overlaps the one before
    covered_line = t.line;
    covered_to = t.column + t.length;
    Position start = ws.to_position(file, t.line, t.column);
    Position end = ws.to_position(file, t.line, t.column + t.length);
    // A token without width in the client's units is left out before `previous` moves, so the next
    // one is still measured from the last token sent.
    if (end.character <= start.character) continue;
    // Starts are relative to the last token's start, and to the line's start on a new line. Tokens
    // at 2:4, 2:10 and 5:3 give (2,4), (0,6) and (3,3).
    uint32_t delta_line = uint32_t(start.line - previous.line);
    uint32_t delta_start =
        uint32_t(delta_line == 0 ? start.character - previous.character : start.character);
    out.insert(out.end(), {delta_line, delta_start, uint32_t(end.character - start.character),
                           t.type, t.modifiers});
    previous = start;
  }
  return out;
}

// Links the file names in calls. An include is looked up on disk from this file's folder; the
// other kinds go through the program-wide index, which knows a call by its number in the model,
// hence the loop by index.
std::vector<DocumentLink> document_links(Workspace& ws, int32_t file) {
  const FileModel& m = ws.model(file);
  std::vector<DocumentLink> out;
  for (std::size_t c = 0; c < m.calls.size(); ++c) {
    const Call& call = m.calls[c];
    if (call.span.file != 0 || call.span.length == 0) continue;
    std::string target;
    if (call.kind == CallKind::kInclude) {
      target = include_target(ws.file(file).path, call.target);
      if (!target.empty()) target = path_to_uri(target);
    } else if (call.kind == CallKind::kDoFile || call.kind == CallKind::kSetProcedure) {
      std::vector<int32_t> to = call_targets(ws, file, int32_t(c));
      // With several candidates there is no single file to open, so no link is given.
      if (to.size() == 1) target = ws.file(ws.index().routines[to[0]].file).uri;
    }
    if (!target.empty()) out.push_back({ws.to_range(file, call.span), target});
    // DO name IN file: the file part leads to the file (the name to its routine, by definition).
    if (call.kind == CallKind::kDoIn && call.in_file_span.length > 0 &&
        call.in_file_span.file == 0) {
      std::vector<std::string> to = in_file_targets(ws, file, int32_t(c));
      // Only the first target is linked, as a link holds one address.
      if (!to.empty()) out.push_back({ws.to_range(file, call.in_file_span), to[0]});
    }
  }
  return out;
}

// Puts the number of callers the program-wide index holds above each named routine of this file,
// "0 callers" included; the main program gets none.
std::vector<CodeLens> code_lenses(Workspace& ws, int32_t file) {
  const FileModel& m = ws.model(file);
  const ProgramIndex& index = ws.index();
  std::vector<CodeLens> out;
  for (std::size_t r = 1; r < m.routines.size(); ++r) {
    if (m.routines[r].name_span.line <= 0 || m.routines[r].name_span.file != 0) continue;
    // The index numbers routines across all files, so the model's r is translated first.
    std::size_t callers = index.routines[index_routine(index, file, int32_t(r))].callers.size();
    out.push_back({ws.to_range(file, m.routines[r].name_span),
                   std::to_string(callers) + (callers == 1 ? " caller" : " callers")});
  }
  return out;
}

}  // namespace scrivlox::lsp
