/*
 * Builds five call reports from a ProgramIndex as plain lines of text, then counts their pages or
 * prints them. The small helpers at the top turn index numbers into names and places; the report
 * functions join those into lines and pass the long ones through add_wrapped. Building a report
 * touches no run state, while printing advances the page and line counters of the run.
 * call_report_pages repeats the page arithmetic of print_call_reports without printing, so the two
 * must change together.
 */
#include "xref/call_reports.h"

#include <algorithm>

#include "run/report_pages.h"

namespace scrivlox {

namespace {

constexpr int kHeadingLines = 3;  // a blank line, the title, a blank line
constexpr int kIndent = 3;        // a level of the tree, a caller or callee under its routine
constexpr int kContinuation = 6;  // a line's continuation, beyond the line's own indent
constexpr int kNarrowest = 20;    // below this length nothing is wrapped

std::string file_line(const ProgramIndex& index, int32_t file, const Span& span) {
  const FileModel& model = index.model(file);
  std::string path =
      span.file < model.files.size() ? model.files[span.file].path : index.files[file].path;
  if (span.line <= 0) return path;
  return path + ":" + std::to_string(span.line);
}

// Routine number 0 is the main program, which has no name line, so its place is the path alone. A
// number past the model's routines gets the same answer instead of an invalid read.
std::string routine_place(const ProgramIndex& index, int32_t id) {
  const IndexedRoutine& r = index.routines[id];
  if (r.routine == 0) return index.files[r.file].path;
  const FileModel& model = index.model(r.file);
  if (static_cast<size_t>(r.routine) >= model.routines.size()) return index.files[r.file].path;
  Span span = model.routines[r.routine].name_span;
  span.file = model.routines[r.routine].file;
  // Without a line for the name itself, the routine's first line stands in, so the place still
  // carries a number where one is known.
  if (span.line <= 0) span.line = model.routines[r.routine].first_line;
  return file_line(index, r.file, span);
}

std::string routine_name(const ProgramIndex& index, int32_t id) {
  const IndexedRoutine& r = index.routines[id];
  const FileModel& model = index.model(r.file);
  if (static_cast<size_t>(r.routine) < model.routines.size()) return model.routines[r.routine].name;
  return index.files[r.file].path;
}

// A routine with its place; a main program is its file.
std::string routine_label(const ProgramIndex& index, int32_t id) {
  if (index.routines[id].routine == 0) return index.files[index.routines[id].file].path;
  return routine_name(index, id) + "  " + routine_place(index, id);
}

std::string call_place(const ProgramIndex& index, int32_t c) {
  return file_line(index, index.calls[c].file, index.call(c).span);
}

// What a call names: the routine it reaches, else its target or text as written.
std::string call_name(const ProgramIndex& index, int32_t c) {
  const IndexedCall& call = index.calls[c];
  const Call& source = index.call(c);
  // A resolved call must hold at least one candidate: the first is read without a check.
  if (call.resolution == CallResolution::kResolved) return routine_name(index, call.candidates[0]);
  if (call.resolution == CallResolution::kNotResolvable) return source.text;
  if (source.kind == CallKind::kDoIn) return source.target + " IN " + source.in_file;
  return source.target;
}

// "  (3 definitions)", "  (not in the run)", "  (not resolvable)" or nothing.
std::string call_note(const ProgramIndex& index, int32_t c) {
  const IndexedCall& call = index.calls[c];
  switch (call.resolution) {
    case CallResolution::kResolved:
      return "";
    case CallResolution::kAmbiguous: {
      // The places follow the count, so two candidates give "  (2 definitions: A.PRG:10,
      // B.PRG:4)". The separator starts as a blank and turns into a comma after the first place.
      std::string out = "  (" + std::to_string(call.candidates.size()) + " definitions:";
      const char* separator = " ";
      for (int32_t id : call.candidates) {
        out += separator + routine_place(index, id);
        separator = ", ";
      }
      return out + ")";
    }
    case CallResolution::kUnresolved:
      return "  (not in the run)";
    case CallResolution::kNotResolvable:
      return "  (not resolvable)";
  }
  return "";
}

// `text` as lines within `line_length`, each continuation `indent + kContinuation` deep; a line
// breaks after a blank where one stands in the second half of its room.
void add_wrapped(std::vector<std::string>& lines, const std::string& text, int indent,
                 int line_length) {
  const size_t width = static_cast<size_t>(line_length);
  if (line_length < kNarrowest || text.size() <= width) {
    lines.push_back(text);
    return;
  }
  size_t deep = static_cast<size_t>(indent + kContinuation);
  // Keeps at least 10 columns for text on each continuation. With width 20 and indent 6, `deep` is
  // 12 and 12 + 10 exceeds 20, so continuations start at column 0. It also keeps `width - prefix`
  // below from wrapping round, as both are unsigned.
  if (deep + kNarrowest / 2 > width) deep = 0;
  size_t at = 0;
  size_t prefix = 0;  // the first line has its own indent in the text
  while (at < text.size()) {
    const size_t room = width - prefix;
    size_t take = std::min(room, text.size() - at);
    if (at + take < text.size()) {
      // The search starts at the last character that fits and goes backwards. With room 20 from
      // position 0, a blank at 14 makes `take` 15; a last blank at 7 lies before the middle, so
      // the text is cut at 20, even inside a word.
      const size_t blank = text.rfind(' ', at + take - 1);
      if (blank != std::string::npos && blank >= at + room / 2) take = blank + 1 - at;
    }
    std::string piece = text.substr(at, take);
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    lines.push_back(std::string(prefix, ' ') + piece);
    // `take` still counts the blanks just trimmed from the piece, so they are passed over here and
    // do not open the next line.
    at += take;
    while (at < text.size() && text[at] == ' ') ++at;
    prefix = deep;
  }
}

CallReport tree_report(const ProgramIndex& index, int line_length) {
  // Indexed by the numeric value of a line's mark, so the order here has to follow that
  // enumeration; an empty entry prints nothing.
  static const char* const kMarks[] = {"", "", "  (see above)", "  (cycle)", "", "", ""};
  CallReport report{"Call Tree", {}};
  report.lines.push_back("Sources read: " + extensions_text(index));
  for (int32_t root : index.main_programs) {
    report.lines.push_back("");
    for (const TreeLine& line : call_tree(index, root)) {
      // The indent goes both into the text and to add_wrapped, which sets continuations relative
      // to it: depth 2 puts the text at column 6 and its continuations at 12.
      const int indent = line.depth * kIndent;
      std::string text(static_cast<size_t>(indent), ' ');
      // A negative `routine` means the line stands for a call instead, so name, place and note are
      // taken from `line.call`.
      if (line.routine >= 0) {
        text += routine_label(index, line.routine);
        text += kMarks[static_cast<int>(line.mark)];
      } else {
        text += call_name(index, line.call) + "  " + call_place(index, line.call) +
                call_note(index, line.call);
      }
      add_wrapped(report.lines, text, indent, line_length);
    }
  }
  return report;
}

CallReport callers_report(const ProgramIndex& index, int line_length) {
  CallReport report{"Callers and Callees", {}};
  const std::string indent(kIndent, ' ');
  for (size_t r = 0; r < index.routines.size(); ++r) {
    const int32_t id = static_cast<int32_t>(r);
    const IndexedRoutine& routine = index.routines[r];
    if (r > 0) report.lines.push_back("");
    add_wrapped(report.lines, routine_label(index, id), 0, line_length);
    for (int32_t c : routine.callers) {
      add_wrapped(report.lines,
                  indent + "called by  " + routine_name(index, index.calls[c].caller) + "  " +
                      call_place(index, c),
                  kIndent, line_length);
    }
    for (int32_t c : routine.callees) {
      // Both verbs are padded to 11 characters, the length of "called by  ", so the names line up
      // in one column.
      const char* verb = index.calls[c].set_procedure ? "opens      " : "calls      ";
      add_wrapped(
          report.lines,
          indent + verb + call_name(index, c) + "  " + call_place(index, c) + call_note(index, c),
          kIndent, line_length);
    }
    if (routine.callers.empty() && routine.callees.empty())
      report.lines.push_back(indent + "no calls either way");
  }
  return report;
}

CallReport uncalled_report(const ProgramIndex& index, int line_length) {
  CallReport report{"Uncalled Routines", {}};
  for (int32_t id : uncalled_routines(index)) {
    add_wrapped(report.lines, routine_name(index, id) + "  " + routine_place(index, id), 0,
                line_length);
  }
  if (report.lines.empty()) report.lines.push_back("None.");
  return report;
}

CallReport unresolved_report(const ProgramIndex& index, int line_length) {
  CallReport report{"Unresolved Calls", {}};
  const std::string indent(kIndent, ' ');
  for (const UnresolvedTarget& group : unresolved_targets(index)) {
    // The separating blank line depends on what is already there, so the first group gets none and
    // an empty result can still be recognised below.
    if (!report.lines.empty()) report.lines.push_back("");
    add_wrapped(report.lines, group.target, 0, line_length);
    for (int32_t c : group.calls) {
      add_wrapped(report.lines,
                  indent + "from  " + routine_name(index, index.calls[c].caller) + "  " +
                      call_place(index, c),
                  kIndent, line_length);
    }
  }
  if (report.lines.empty()) report.lines.push_back("None.");
  return report;
}

CallReport open_report(const ProgramIndex& index, int line_length) {
  CallReport report{"Calls Not Resolvable", {}};
  for (int32_t c : not_resolvable_calls(index)) {
    add_wrapped(report.lines,
                index.call(c).text + "  " + call_place(index, c) + "  (in " +
                    routine_name(index, index.calls[c].caller) + ")",
                0, line_length);
  }
  if (report.lines.empty()) report.lines.push_back("None.");
  return report;
}

}  // namespace

std::vector<CallReport> call_reports(const ProgramIndex& index, int line_length) {
  return {tree_report(index, line_length), callers_report(index, line_length),
          uncalled_report(index, line_length), unresolved_report(index, line_length),
          open_report(index, line_length)};
}

// Counts as print_call_reports prints, the title block standing on the first page only. With a
// page length of 60 and H for kPageHeadingLines, the first page takes 58 - H lines and each later
// one 61 - H. An empty report still takes one page.
int32_t call_report_pages(const CallReport& report, int32_t page_length) {
  int32_t pages = 1;
  int32_t line = kPageHeadingLines + kHeadingLines;
  for (size_t k = 0; k < report.lines.size(); ++k) {
    // The test is strict and comes before the line is counted: a line numbered exactly
    // `page_length` still fits, and a page that has just filled starts no new one unless another
    // line follows.
    if (page_length < line) {
      ++pages;
      line = kPageHeadingLines;
    }
    ++line;
  }
  return pages;
}

void print_call_reports(RunContext& ctx, const std::vector<CallReport>& reports) {
  RunState& r = ctx.run;
  if (!ctx.opt.doc_output) return;
  for (const CallReport& report : reports) {
    new_page(ctx);
    ctx.doc.report_text(ReportText{std::nullopt, ""});
    ctx.doc.report_text(ReportText{std::nullopt, report.title});
    ctx.doc.report_text(ReportText{std::nullopt, ""});
    // The three title lines are counted by hand, so kHeadingLines must equal the number of
    // report_text calls above.
    r.page_line += kHeadingLines;
    for (const std::string& line : report.lines) {
      ReportText text{std::nullopt, line};
      // Inside a report the page break travels with the line that needs it, in `text.page`,
      // instead of being made by new_page as at the start of a report.
      if (r.page_length < r.page_line) text.page = next_page(ctx);
      ctx.doc.report_text(text);
      ++r.page_line;
    }
  }
}

}  // namespace scrivlox
