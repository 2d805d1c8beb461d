// The answers that return edits: rename (with its refusals) and the quick fixes. Nothing is
// written: the client applies the edits.
#include <algorithm>
#include <set>

#include "analysis/statement_rules.h"
#include "lsp/features.h"
#include "lsp/model_lookup.h"
#include "lsp/variable_reach.h"

namespace scrivlox::lsp {

namespace {

// Resolves the name at a position and turns it into text edits, or into a sentence that says why
// not. rename_target does the resolving for both prepare_rename and rename, and yields either
// routine ids from the program index or the uses of one variable in its routine. rename then tests
// the new name against keywords, existing names, macros and strings before it fills in the edit.
// code_actions works apart from this: it offers to close open structures and to write shortened
// calls in full. All of them read the models and the index held by the Workspace.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Tests bytes in the sources' charset, not UTF-8. Only ASCII letters may open the name, so _total
// is refused although _ is allowed further on.
bool valid_name(const std::string& name) {
  if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
    return false;
  return std::all_of(name.begin(), name.end(), is_word_byte);
}

// Whether the name stands as a word in `text`, letter case ignored.
bool holds_word(std::string_view text, const std::string& name_upper) {
  // name_upper must already be upper case. A hit inside a longer word moves the search on by one
  // byte: for TOTAL in "XTOTAL TOTAL" the hit at 1 fails because X stands before it, and the one
  // at 7 succeeds.
  std::string up = upper_ascii(text);
  for (std::size_t at = up.find(name_upper); at != std::string::npos;
       at = up.find(name_upper, at + 1)) {
    bool starts = at == 0 || !is_word_byte(up[at - 1]);
    std::size_t after = at + name_upper.size();
    bool ends = after >= up.size() || !is_word_byte(up[after]);
    if (starts && ends) return true;
  }
  return false;
}

// Whether the name stands between << and >> of a line of output, which the text merge
// evaluates: the rest of a TEXT block or a \ line is printed as it is.
bool in_a_merge(std::string_view line, const std::string& name_upper) {
  for (std::size_t open = line.find("<<"); open != std::string_view::npos;
       open = line.find("<<", open + 2)) {
    std::size_t close = line.find(">>", open + 2);
    // A merge left open runs to the end of the line, so a name after a lone << still counts.
    if (close == std::string_view::npos) close = line.size();
    if (holds_word(line.substr(open + 2, close - open - 2), name_upper)) return true;
  }
  return false;
}

// The first line in a routine's lines where a macro of the name, a string holding it (what
// EVALUATE, a macro or a SET PROCEDURE with a name in quotes could reach) or a text merge of
// it stands (0 for none).
int32_t reachable_other_way(const FileModel& m, int32_t first, int32_t last,
                            const std::string& name_upper) {
  // Three scans, over macros, quoted texts and merges, each stop at their own first hit, and note
  // keeps the smallest line of them. Zero can mean none because lines count from 1.
  int32_t found = 0;
  auto note = [&](int32_t line) {
    if (found == 0 || line < found) found = line;
  };
  for (const NameUse& n : m.names)
    if ((n.flags & kNameMacro) && n.span.line >= first && n.span.line <= last &&
        upper_ascii(n.name()) == name_upper) {
      note(n.span.line);
      break;
    }
  // Without the file's lines there is no text to search, so only the macro result stands.
  if (m.files.empty()) return found;
  const auto& lines = m.files[0].lines;
  // The binary search needs the literals sorted by line; out of order, some in the range could be
  // passed over.
  auto it = std::lower_bound(m.literals.begin(), m.literals.end(), first,
                             [](const Literal& l, int32_t line) { return l.span.line < line; });
  for (; it != m.literals.end() && it->span.line <= last; ++it) {
    const Span& s = it->span;
    // Only spans of file 0 can be looked up in these lines, and the line number must lie within
    // them, as it is used as an index just below.
    if (it->comment || s.file != 0 || s.line < 1 || s.line > int32_t(lines.size())) continue;
    if (lines[s.line - 1].role == LineRole::kText) continue;  // a \ line: its merges below
    std::string_view text = lines[s.line - 1].text;
    // Columns count from 1. One past the end of the text must be skipped, since substr would
    // throw; column 0 wraps to a huge value here and is skipped too.
    if (std::size_t(s.column - 1) >= text.size()) continue;
    if (holds_word(text.substr(s.column - 1, s.length), name_upper)) {
      note(s.line);
      break;
    }
  }
  // Callers pass INT32_MAX as last to mean the whole file, so the number of lines is what ends
  // this loop then.
  for (int32_t l = std::max(first, 1); l <= last && l <= int32_t(lines.size()); ++l)
    if (lines[l - 1].role == LineRole::kText && in_a_merge(lines[l - 1].text, name_upper)) {
      note(l);
      break;
    }
  return found;
}

// Holds the outcome of one lookup. A routine fills routines, a variable fills variable_uses, and
// rename tells them apart by whether variable_uses is empty. ok stays false unless every check has
// passed; range and name may already be set when a refusal is given.
struct RenameTarget {
  bool ok = false;
  std::string refusal;
  Range range;
  std::string name;                    // as written at the cursor
  std::vector<int32_t> routines;       // a routine: the index's ids
  std::vector<int32_t> variable_uses;  // a variable: its uses in its routine
};

// Tries the meanings of the position in a fixed order: a file name, then a routine's definition or
// a call, then a plain name. The first that applies decides, so a call's name is not looked up as
// a variable.
RenameTarget rename_target(Workspace& ws, int32_t file, Position at) {
  RenameTarget t;
  const FileModel& m = ws.model(file);
  BytePlace place = ws.to_place(file, at);
  const ProgramIndex& index = ws.index();
  int32_t call = call_at(m, place);
  if (call >= 0 && !m.calls[call].resolvable) call = -1;  // DO &name: the name is what it is
  // Counting starts at 1 because routine 0 is the file's main program, which has no name of its
  // own to edit.
  int32_t routine = -1;
  for (std::size_t r = 1; r < m.routines.size(); ++r)
    if (covers(m.routines[r].name_span, place)) routine = int32_t(r);
  // The name of DO name IN file is its routine's; the file part is a file's.
  if (in_file_at(m, place) >= 0) {
    t.refusal = "a file name is not renamed";
    return t;
  }
  if (routine >= 0 || call >= 0) {
    if (call >= 0 &&
        (m.calls[call].kind == CallKind::kDoFile || m.calls[call].kind == CallKind::kSetProcedure ||
         m.calls[call].kind == CallKind::kInclude)) {
      t.refusal = "a file name is not renamed";
      return t;
    }
    // A definition stands for itself alone, while a call may reach several routines; all of them
    // are then renamed together, so that the call still matches each one.
    t.routines = routine >= 0 ? std::vector<int32_t>{index_routine(index, file, routine)}
                              : call_targets(ws, file, call);
    const Span& span = routine >= 0 ? m.routines[routine].name_span : m.calls[call].span;
    t.range = ws.to_range(file, span);
    t.name = routine >= 0 ? m.routines[routine].name : m.calls[call].target;
    if (t.routines.empty()) {
      t.refusal = "the call reaches no routine of the workspace";
      return t;
    }
    for (int32_t r : t.routines)
      if (index.routine(r).kind == RoutineKind::kMain) {
        t.refusal = "a main program is named by its file";
        return t;
      }
    // A call through a macro or a string may reach the routine unseen.
    std::string key = upper_ascii(index.routine(t.routines[0]).name);
    // Each file of the workspace is searched, since a routine can be called from any of them. The
    // key is the name of the first target as defined, not the text at the cursor, which may be
    // shortened. For unresolvable calls it may stand anywhere in the text, even inside a longer
    // word: CALC is found in &RECALC.
    for (int32_t f = 0; f < ws.size(); ++f) {
      const FileModel& fm = ws.model(f);
      for (const Call& c : fm.calls)
        if (!c.resolvable && upper_ascii(c.text).find(key) != std::string::npos) {
          t.refusal = ws.file(f).path + ":" + std::to_string(c.span.line) +
                      ": a call through a macro or a string may reach " +
                      ws.charset().to_utf8(t.name);
          return t;
        }
      if (int32_t line = reachable_other_way(fm, 1, INT32_MAX, key)) {
        t.refusal = ws.file(f).path + ":" + std::to_string(line) +
                    ": a macro or a string may reach " + ws.charset().to_utf8(t.name);
        return t;
      }
    }
    t.ok = true;
    return t;
  }
  int32_t n = name_at(m, place);
  if (n < 0) {
    t.refusal = "no name here";
    return t;
  }
  const NameUse& use = m.names[n];
  t.range = ws.to_range(file, use.span);
  t.name = use.name();
  // A macro name is let through here so that it gets the more exact refusal below.
  if (!is_variable(m, use) && !(use.flags & kNameMacro)) {
    t.refusal = ws.charset().to_utf8(use.name()) + " is a keyword";
    return t;
  }
  if (use.flags & kNameMacro) {
    t.refusal = ws.charset().to_utf8(use.name()) + " is used as a macro (&" +
                ws.charset().to_utf8(use.name()) + ")";
    return t;
  }
  std::string key = upper_ascii(use.name());
  // Macros and strings are searched in the owning routine's lines only; uses in other routines are
  // judged by the loop that follows.
  const Routine& owner = m.routines[use.routine];
  if (int32_t line = reachable_other_way(m, owner.first_line, owner.last_line, key)) {
    t.refusal = "line " + std::to_string(line) + ": a macro or a string may reach " +
                ws.charset().to_utf8(use.name());
    return t;
  }
  // A variable that is not LOCAL is seen by the routines its routine calls; renamed in its
  // routine alone, it would part from their uses.
  for (const SharedUse& u : shared_variable_uses(ws, file, n)) {
    const NameUse& other = ws.model(u.file).names[u.name];
    if (u.file == file && other.routine == use.routine) {
      t.variable_uses.push_back(u.name);
      continue;
    }
    const std::string& routine = ws.model(u.file).routines[other.routine].name;
    // Uses gathered before the clash are dropped, so a refused target carries no partial list.
    t.variable_uses.clear();
    t.refusal = ws.charset().to_utf8(routine) + " (" + ws.file(u.file).path + ":" +
                std::to_string(other.span.line) + ") also uses " +
                ws.charset().to_utf8(use.name()) + " and shares this variable with " +
                ws.charset().to_utf8(owner.name);
    return t;
  }
  t.ok = true;
  return t;
}

const char* closer_of(StructureKind kind) {
  switch (kind) {
    case StructureKind::kFor:
      return "ENDFOR";
    case StructureKind::kDoWhile:
      return "ENDDO";
    case StructureKind::kDoCase:
      return "ENDCASE";
    case StructureKind::kIf:
      return "ENDIF";
    case StructureKind::kScan:
      return "ENDSCAN";
    case StructureKind::kText:
      return "ENDTEXT";
  }
  return "";
}

}  // namespace

// Knows nothing of the new name, so an ok here can still end in a refusal by rename.
PrepareRename prepare_rename(Workspace& ws, int32_t file, Position at) {
  RenameTarget t = rename_target(ws, file, at);
  PrepareRename p;
  p.ok = t.ok;
  p.range = t.range;
  p.placeholder = ws.charset().to_utf8(t.name);
  p.refusal = t.refusal;
  return p;
}

// Looks the target up anew, so it does not depend on an earlier prepare_rename. The edit is
// touched only after every check has passed; on false it is as the caller gave it and refusal
// holds the reason.
bool rename(Workspace& ws, int32_t file, Position at, const std::string& new_name,
            WorkspaceEdit& edit, std::string& refusal) {
  RenameTarget t = rename_target(ws, file, at);
  if (!t.ok) {
    refusal = t.refusal;
    return false;
  }
  std::string bytes = ws.charset().to_bytes(new_name);
  if (!valid_name(bytes)) {
    refusal = "\"" + new_name + "\" is not a name (a letter, then letters, digits and _)";
    return false;
  }
  // The keyword test is skipped when the settings carry no table.
  if (const KeywordTable* k = ws.model_settings().keywords; k && find_keyword_whole(*k, bytes)) {
    refusal = new_name + " is a keyword";
    return false;
  }
  const FileModel& m = ws.model(file);
  // The new name must meet nothing already there: another variable of that name would become
  // this one, and a macro or a string holding it would reach it.
  const std::string key = upper_ascii(bytes);
  // Without this exception, changing total to Total would be refused, because the variable's own
  // uses would count as a clash.
  const bool same = key == upper_ascii(t.name);  // a change of letter case alone
  if (!t.variable_uses.empty() && !same) {
    const NameUse& use = m.names[t.variable_uses[0]];
    const Routine& owner = m.routines[use.routine];
    // The first words of the declaring statements, shortened or not, sort the variable: LOCAL and
    // LPARAMETERS set local, while PRIVATE, PARAMETERS and PUBLIC set own. Both stay false for a
    // variable that none of them declares, and the query below is then given true as its last
    // argument.
    bool local = false, own = false;
    for (int32_t u : t.variable_uses) {
      const NameUse& n = m.names[u];
      if (!(n.flags & kNameDeclared) || n.statement < 0) continue;
      std::string_view w = m.statements[n.statement].first_word;
      local = local || is_shortening(w, "LOCAL") || is_shortening(w, "LPARAMETERS");
      own = own || is_shortening(w, "PRIVATE") || is_shortening(w, "PARAMETERS") ||
            is_shortening(w, "PUBLIC");
    }
    // Asks which uses of the new name would meet the variable if it bore that name in this
    // routine. One such use is enough to refuse, except that for a LOCAL those in other routines
    // are passed over.
    for (const SharedUse& u : shared_variable_uses(ws, file, use.routine, bytes, !own && !local)) {
      const NameUse& other = ws.model(u.file).names[u.name];
      const bool here = u.file == file && other.routine == use.routine;
      if (local && !here) continue;  // a LOCAL is seen nowhere else
      refusal = here ? new_name + " is already a name of " + ws.charset().to_utf8(owner.name) +
                           " (line " + std::to_string(other.span.line) + ")"
                     : ws.charset().to_utf8(ws.model(u.file).routines[other.routine].name) + " (" +
                           ws.file(u.file).path + ":" + std::to_string(other.span.line) +
                           ") uses " + new_name + ", which would then be this variable";
      return false;
    }
    if (int32_t line = reachable_other_way(m, owner.first_line, owner.last_line, key)) {
      refusal = "line " + std::to_string(line) + ": a macro or a string may reach " + new_name;
      return false;
    }
  }
  if (t.variable_uses.empty() && !same) {
    const ProgramIndex& index = ws.index();
    for (std::size_t r = 0; r < index.routines.size(); ++r) {
      // The routines being renamed are left out, as their present names are about to go.
      if (std::find(t.routines.begin(), t.routines.end(), int32_t(r)) != t.routines.end()) continue;
      const IndexedRoutine& ir = index.routines[r];
      const int n = index.files[ir.file].significant;
      const bool main = ir.routine == 0;
      // A main program is compared by its full name, any other routine only by the part its own
      // file treats as significant. Two names that differ only beyond that part therefore clash.
      if (main ? ir.name_upper == key
               : significant_part(ir.name_upper, n) == significant_part(key, n)) {
        refusal = std::string(main ? "the program file " : "the routine ") +
                  ws.charset().to_utf8(index.routine(int32_t(r)).name) + " (" +
                  ws.file(ir.file).path + ") would answer calls of " + new_name;
        return false;
      }
    }
    // A macro or string that already holds the new name would start to reach the renamed routine,
    // so the whole workspace is searched again, this time for the new key.
    for (int32_t f = 0; f < ws.size(); ++f)
      if (int32_t line = reachable_other_way(ws.model(f), 1, INT32_MAX, key)) {
        refusal = ws.file(f).path + ":" + std::to_string(line) +
                  ": a macro or a string may reach " + new_name;
        return false;
      }
  }
  if (!t.variable_uses.empty()) {
    for (int32_t u : t.variable_uses)
      edit.changes[ws.file(file).uri].push_back({ws.to_range(file, m.names[u].span), new_name});
    return true;
  }
  const ProgramIndex& index = ws.index();
  std::set<std::pair<int32_t, int32_t>> done;  // (file, line * 65536 + column) once each
  // A call that reaches two of the targets is listed among the callers of both. Without the set
  // its span would get two edits, and a client cannot apply edits that overlap. Spans outside file
  // 0 or without a line are left alone.
  auto put = [&](int32_t f, const Span& span) {
    if (span.file != 0 || span.line <= 0) return;
    if (!done.insert({f, span.line * 65536 + span.column}).second) return;
    edit.changes[ws.file(f).uri].push_back({ws.to_range(f, span), new_name});
  };
  for (int32_t r : t.routines) {
    put(index.routines[r].file, index.routine(r).name_span);
    // Callers are ids into index.calls and may lie in other files, so one rename can change many
    // documents. A shortened call gets the whole new name.
    for (int32_t c : index.routines[r].callers) put(index.calls[c].file, index.call(c).span);
  }
  return true;
}

std::vector<CodeAction> code_actions(Workspace& ws, int32_t file, Range range) {
  const FileModel& m = ws.model(file);
  std::vector<CodeAction> out;
  // Both ends are inclusive, so an empty range, a bare cursor, just behind the opener still counts
  // as touching it.
  auto touches = [&](const Range& r) { return !(r.end < range.start || range.end < r.start); };
  for (const Structure& s : m.structures) {
    // A closer with a line means the structure is already closed. An opener outside file 0 is not
    // in this document's text.
    if (s.closer.line > 0 || s.opener.file != 0) continue;
    Range opener = ws.to_range(file, s.opener);
    if (!touches(opener)) continue;
    const Routine& r = m.routines[s.routine];
    // The closer goes before the routine's RETURN, or after its last statement.
    int32_t insert_line = r.last_line + 1;
    if (!m.files.empty()) {
      const auto& lines = m.files[0].lines;
      int32_t last = std::min<int32_t>(r.last_line, int32_t(lines.size()));
      while (last > s.opener.line && lines[last - 1].role == LineRole::kBlank) --last;
      insert_line = last + 1;
      int32_t st = last >= 1 ? lines[last - 1].statement : -1;
      if (st >= 0 && last > s.opener.line) {
        std::string_view w = m.statements[st].first_word;
        // RETURN may be shortened to four letters, so RETU matches. The comparison is by exact
        // case, and a word longer than RETURN fails it.
        if (w.size() >= 4 && std::string("RETURN").compare(0, w.size(), w) == 0)
          insert_line = m.statements[st].first_line;
      }
    }
    std::string indent;
    std::string opener_line = line_text(ws, file, s.opener.line);
    for (char c : opener_line) {
      if (c != ' ' && c != '\t') break;
      indent += c;
    }
    CodeAction a;
    a.title =
        std::string("Close the ") + structure_kind_label(s.kind) + " with " + closer_of(s.kind);
    Position p{insert_line - 1, 0};
    a.edit.changes[ws.file(file).uri].push_back({Range{p, p}, indent + closer_of(s.kind) + "\n"});
    // Attaches the problems reported at the opener's line, so the client can tie the fix to the
    // message it shows.
    for (const ModelProblem& prob : m.problems)
      if (prob.kind == ModelProblemKind::kOpenStructure && prob.span.line == s.opener.line)
        a.diagnostics.push_back(
            {opener, Severity::kError, "open-structure", ws.charset().to_utf8(prob.message)});
    out.push_back(std::move(a));
  }
  // A call that reaches its routine only by the first letters: written out in full.
  const ProgramIndex& index = ws.index();
  // The problems come from the whole index, so those of other files and other kinds are dropped
  // first.
  for (const IndexProblem& p : significance_problems(index)) {
    if (p.file != file || p.kind != IndexProblemKind::kCutCall || p.span.file != 0) continue;
    Range where = ws.to_range(file, p.span);
    if (!touches(where)) continue;
    int32_t c = call_at(m, BytePlace{p.span.line, p.span.column});
    if (c < 0) continue;
    std::vector<int32_t> to = call_targets(ws, file, c);
    // With several targets there is no single name to write, and with none nothing to write, so no
    // fix is offered.
    if (to.size() != 1) continue;
    std::string name = ws.charset().to_utf8(index.routine(to[0]).name);
    CodeAction a;
    a.title = "Call " + name + " by its whole name";
    // Replaces the span of the call's name as the model has it; the problem's own span serves only
    // for the touch test and the diagnostic.
    a.edit.changes[ws.file(file).uri].push_back({ws.to_range(file, m.calls[c].span), name});
    a.diagnostics.push_back(
        {where, Severity::kWarning, "cut-call", ws.charset().to_utf8(p.message)});
    out.push_back(std::move(a));
  }
  return out;
}

}  // namespace scrivlox::lsp
