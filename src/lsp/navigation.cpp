// The answers that move between places: definition, references, highlights, hover, completion,
// signatures, rename, code actions, workspace symbols and the call hierarchy.
#include <algorithm>
#include <map>
#include <set>

#include "lsp/features.h"
#include "lsp/model_lookup.h"
#include "lsp/uri.h"
#include "lsp/variable_reach.h"
#include "xref/keywords.h"

namespace scrivlox::lsp {

namespace {

// Files are walked in index order and the walk stops at this count, so in a large workspace it is
// the later files whose symbols are left out.
constexpr std::size_t kMaxWorkspaceSymbols = 1000;
// Once this many items are stored, further names are ignored, so the order in which completions()
// offers its sources decides which ones survive.
constexpr std::size_t kMaxCompletions = 500;

// What the cursor stands on.
struct Target {
  int32_t call = -1;     // a call of the model
  int32_t name = -1;     // a name of the model
  int32_t routine = -1;  // a routine of the model, at its name
};

// At most one of call and routine is set on return, while name may be set beside either. The
// answers therefore test call and routine first and treat the place as a variable only when both
// are -1.
Target target_at(Workspace& ws, int32_t file, Position at) {
  const FileModel& m = ws.model(file);
  BytePlace place = ws.to_place(file, at);
  Target t;
  t.call = call_at(m, place);
  // Dropping a call that cannot be resolved lets the same place still be answered as a name.
  if (t.call >= 0 && !m.calls[t.call].resolvable) t.call = -1;
  t.name = name_at(m, place);
  // Entry 0 is the file's main program, so the search for a routine's name begins at 1.
  for (std::size_t r = 1; r < m.routines.size(); ++r)
    if (covers(m.routines[r].name_span, place)) t.routine = int32_t(r);
  // On a routine's own name the definition wins over a call whose span covers the same place.
  if (t.routine >= 0) t.call = -1;
  return t;
}

// The routine ids a target names: the routine at its name, or what its call reaches.
std::vector<int32_t> routines_of(Workspace& ws, int32_t file, const Target& t) {
  // Model routine numbers count from 0 within a file, index ids run through the whole program:
  // routine 2 of a file whose first_routine is 40 has id 42.
  if (t.routine >= 0) return {index_routine(ws.index(), file, t.routine)};
  if (t.call >= 0) return call_targets(ws, file, t.call);
  return {};
}

// The uses of a variable in its routine.
std::vector<int32_t> uses_in_routine(const FileModel& m, const NameUse& of) {
  // Gives indexes into m.names in model order, so the "first" use that declaration_of picks is the
  // first in that list. Names from INCLUDE files (span.file other than 0) are left out, and sizes
  // are compared before the costlier upper-casing.
  std::vector<int32_t> out;
  std::string key = upper_ascii(of.name());
  for (std::size_t i = 0; i < m.names.size(); ++i) {
    const NameUse& n = m.names[i];
    if (n.routine == of.routine && n.span.file == 0 && is_variable(m, n) &&
        n.name().size() == key.size() && upper_ascii(n.name()) == key)
      out.push_back(int32_t(i));
  }
  return out;
}

// The declaration of a variable in its routine, else in a routine that shares it (the one of
// a caller that made it private, most often), else its first assignment in its routine, else
// the same in the file's main program (whose PUBLIC and PRIVATE variables the routines see).
// `name` is -1 for none.
SharedUse declaration_of(Workspace& ws, int32_t file, int32_t name) {
  // `name` must be a valid index here, as it is used at once; only the result may carry -1. The
  // steps run from strongest to weakest evidence, so a declaration in another routine that shares
  // the variable beats a mere assignment in its own.
  const FileModel& m = ws.model(file);
  const NameUse& of = m.names[name];
  std::vector<int32_t> own = uses_in_routine(m, of);
  for (int32_t u : own)
    if (m.names[u].flags & kNameDeclared) return {file, u};
  for (const SharedUse& u : shared_variable_uses(ws, file, name))
    if (ws.model(u.file).names[u.name].flags & kNameDeclared) return u;
  for (int32_t u : own)
    if (m.names[u].flags & kNameAssigned) return {file, u};
  if (of.routine != 0) {
    // A copy of the use, moved to routine 0, makes uses_in_routine look for the same spelling in
    // the main program. A use already in routine 0 skips this, since its own list was searched
    // above.
    NameUse probe = of;
    probe.routine = 0;
    std::vector<int32_t> main = uses_in_routine(m, probe);
    for (int32_t u : main)
      if (m.names[u].flags & kNameDeclared) return {file, u};
    for (int32_t u : main)
      if (m.names[u].flags & kNameAssigned) return {file, u};
  }
  return {file, -1};
}

// ASCII only: a byte above 127 ends the word, so a completion prefix starts after it.
bool is_word_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned;
// "src/a.prg" gives "a.prg".
std::string file_name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// Takes the earliest match for each query letter and never goes back, which is enough to decide a
// subsequence. "gtl" matches "GetTotal" at offsets 0, 2 and 7. Since `at` moves past each match,
// one letter cannot serve twice: "tt" fails on "Cat". An empty query matches every name.
bool matches_subsequence(const std::string& query, const std::string& name) {
  std::size_t at = 0;
  for (char q : query) {
    char uq = (q >= 'a' && q <= 'z') ? char(q - 'a' + 'A') : q;
    for (;;) {
      if (at == name.size()) return false;
      char c = name[at++];
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      if (c == uq) break;
    }
  }
  return true;
}

std::vector<WorkspaceSymbol> workspace_symbols(Workspace& ws, const std::string& query,
                                               const Cancelled& cancelled) {
  std::vector<WorkspaceSymbol> out;
  // Routine names are held in the workspace's charset, so the query is converted to those bytes
  // once instead of converting each name to UTF-8.
  std::string bytes = ws.charset().to_bytes(query);
  for (int32_t f = 0; f < ws.size() && out.size() < kMaxWorkspaceSymbols; ++f) {
    // Asks on files 0, 64, 128 and so on, to keep the callback cheap; a cancelled search returns
    // the symbols found so far.
    if (cancelled && (f & 63) == 0 && cancelled()) break;
    const FileModel& m = ws.model(f);
    for (std::size_t r = 1; r < m.routines.size() && out.size() < kMaxWorkspaceSymbols; ++r) {
      const Routine& routine = m.routines[r];
      // A routine without a name in the source has no range to show, so it is skipped.
      if (routine.name_span.line <= 0 || !matches_subsequence(bytes, routine.name)) continue;
      WorkspaceSymbol s;
      s.name = ws.charset().to_utf8(routine.name);
      s.kind = SymbolKind::kFunction;
      s.location = {ws.file(f).uri, ws.to_range(f, routine.name_span)};
      s.container = ws.charset().to_utf8(file_name_of(ws.file(f).path));
      out.push_back(std::move(s));
    }
  }
  return out;
}

std::vector<Location> definition(Workspace& ws, int32_t file, Position at) {
  const FileModel& m = ws.model(file);
  Target t = target_at(ws, file, at);
  std::vector<Location> out;
  // The file part of DO name IN file: the file.
  if (int32_t c = in_file_at(m, ws.to_place(file, at)); c >= 0) {
    // This comes before calls and names and returns even when no file is found, so a place in the
    // file part never falls through to the routine or variable answers. The default Range points
    // at the start of the file.
    for (const std::string& uri : in_file_targets(ws, file, c)) out.push_back({uri, Range{}});
    return out;
  }
  // An INCLUDE reaches a file and no routine, so call_targets would give nothing for it; its path
  // is looked up here instead.
  if (t.call >= 0 && m.calls[t.call].kind == CallKind::kInclude) {
    std::string path = include_target(ws.file(file).path, m.calls[t.call].target);
    if (!path.empty()) out.push_back({path_to_uri(path), Range{}});
    return out;
  }
  if (t.call >= 0 || t.routine >= 0) {
    for (int32_t r : routines_of(ws, file, t)) out.push_back(routine_location(ws, r));
    return out;
  }
  if (t.name >= 0 && is_variable(m, m.names[t.name])) {
    SharedUse d = declaration_of(ws, file, t.name);
    if (d.name >= 0)
      out.push_back(
          {ws.file(d.file).uri, ws.to_range(d.file, ws.model(d.file).names[d.name].span)});
  }
  return out;
}

// Routines are answered from the index's caller lists, variables from shared_variable_uses. When
// the call may reach several routines, the callers of each are listed one routine after another.
std::vector<Location> references(Workspace& ws, int32_t file, Position at, bool include_declaration,
                                 const Cancelled& cancelled) {
  const FileModel& m = ws.model(file);
  Target t = target_at(ws, file, at);
  std::vector<Location> out;
  std::vector<int32_t> routines = routines_of(ws, file, t);
  if (!routines.empty()) {
    const ProgramIndex& index = ws.index();
    for (int32_t r : routines) {
      if (include_declaration && index.routine(r).name_span.line > 0)
        out.push_back(routine_location(ws, r));
      for (int32_t c : index.routines[r].callers) {
        // The test is on the call's id, not on a loop count: only ids divisible by 256 ask. When
        // cancelled, the locations gathered so far are returned.
        if (cancelled && (c & 255) == 0 && cancelled()) return out;
        int32_t f = index.calls[c].file;
        out.push_back({ws.file(f).uri, ws.to_range(f, index.call(c).span)});
      }
    }
    return out;
  }
  if (t.name < 0 || !is_variable(m, m.names[t.name])) return out;
  // Its uses in its routine, and in the routines that see it.
  for (const SharedUse& u : shared_variable_uses(ws, file, t.name, cancelled))
    if (include_declaration || !(ws.model(u.file).names[u.name].flags & kNameDeclared))
      out.push_back(
          {ws.file(u.file).uri, ws.to_range(u.file, ws.model(u.file).names[u.name].span)});
  return out;
}

std::vector<DocumentHighlight> highlights(Workspace& ws, int32_t file, Position at) {
  const FileModel& m = ws.model(file);
  BytePlace place = ws.to_place(file, at);
  std::vector<DocumentHighlight> out;
  // A structure word: its partners.
  for (const Structure& s : m.structures) {
    // The first structure with a word under the cursor ends the search. Only its opener, branch
    // and closer words count, so a cursor in the body goes on to the routine and variable cases
    // below.
    bool on = covers(s.opener, place) || covers(s.closer, place);
    for (const Span& b : s.branches) on = on || covers(b, place);
    if (!on) continue;
    // The second value is the protocol's highlight kind: 1 is text, 2 a read and 3 a write.
    out.push_back({ws.to_range(file, s.opener), 1});
    for (const Span& b : s.branches) out.push_back({ws.to_range(file, b), 1});
    if (s.closer.line > 0) out.push_back({ws.to_range(file, s.closer), 1});
    return out;
  }
  Target t = target_at(ws, file, at);
  if (t.call >= 0 || t.routine >= 0) {
    // A routine: its name and its calls in this file.
    const ProgramIndex& index = ws.index();
    for (int32_t r : routines_of(ws, file, t)) {
      if (index.routines[r].file == file && index.routine(r).name_span.line > 0)
        out.push_back({ws.to_range(file, index.routine(r).name_span), 1});
      // The caller list spans the whole program, but a highlight carries no URI, so calls from
      // other files must be filtered out.
      for (int32_t c : index.routines[r].callers)
        if (index.calls[c].file == file) out.push_back({ws.to_range(file, index.call(c).span), 2});
    }
    return out;
  }
  // Unlike references(), this stays within the variable's own routine. A use that assigns or
  // declares is marked as a write.
  if (t.name >= 0 && is_variable(m, m.names[t.name]))
    for (int32_t u : uses_in_routine(m, m.names[t.name]))
      out.push_back({ws.to_range(file, m.names[u].span),
                     (m.names[u].flags & (kNameAssigned | kNameDeclared)) ? 3 : 2});
  return out;
}

std::optional<Hover> hover(Workspace& ws, int32_t file, Position at) {
  const FileModel& m = ws.model(file);
  Target t = target_at(ws, file, at);
  std::vector<int32_t> routines = routines_of(ws, file, t);
  Hover h;
  if (!routines.empty()) {
    const ProgramIndex& index = ws.index();
    // When a call may reach several routines, only the first is described; the text ends with how
    // many there are.
    int32_t id = routines[0];
    int32_t rf = index.routines[id].file;
    const Routine& r = index.routine(id);
    const FileModel& rm = ws.model(rf);
    std::string text = "```\n" + (r.kind == RoutineKind::kMain
                                      ? "main program of " + file_name_of(ws.file(rf).path)
                                      : line_text(ws, rf, r.first_line));
    if (!r.parameters.empty()) {
      text += "\nPARAMETERS ";
      for (std::size_t i = 0; i < r.parameters.size(); ++i)
        text += (i ? ", " : "") + ws.charset().to_utf8(r.parameters[i]);
    }
    text += "\n```\n";
    // The comment block above the routine's first line, or else right below it.
    if (!rm.files.empty()) {
      const auto& lines = rm.files[0].lines;
      std::vector<std::string> comment;
      for (int32_t l = r.first_line - 1; l >= 1 && lines[l - 1].role == LineRole::kComment; --l)
        comment.insert(comment.begin(), line_text(ws, rf, l));
      if (comment.empty())
        for (int32_t l = r.first_line + 1;
             l <= int32_t(lines.size()) && lines[l - 1].role == LineRole::kComment; ++l)
          comment.push_back(line_text(ws, rf, l));
      if (!comment.empty()) {
        text += "\n```\n";
        for (const std::string& c : comment) text += c + "\n";
        text += "```\n";
      }
    }
    std::size_t callers = index.routines[id].callers.size();
    text += "\n" + std::to_string(callers) + (callers == 1 ? " caller" : " callers") + " in " +
            file_name_of(ws.file(rf).path);
    if (routines.size() > 1)
      text += "; the call may reach " + std::to_string(routines.size()) + " routines";
    h.markdown = text;
    // `routines` is filled only from t.routine or t.call, so when t.call is -1 here t.routine is a
    // valid index.
    h.range = t.call >= 0 ? ws.to_range(file, m.calls[t.call].span)
                          : ws.to_range(file, m.routines[t.routine].name_span);
    return h;
  }
  if (t.name < 0 || !is_variable(m, m.names[t.name])) return std::nullopt;
  const NameUse& n = m.names[t.name];
  SharedUse d = declaration_of(ws, file, t.name);
  // Counts this routine only, even when the declaration shown above the count lies in another
  // routine or file.
  std::size_t uses = uses_in_routine(m, n).size();
  std::string text;
  if (d.name >= 0) {
    // From here to the end of the block `at` is the declaring use and hides the cursor position of
    // the same name.
    const NameUse& at = ws.model(d.file).names[d.name];
    text = "```\n" + line_text(ws, d.file, at.span.line) + "\n```\n";
    // The routine is named only when the declaration lies outside the one under the cursor.
    if (d.file != file || at.routine != n.routine)
      text += "\nin " + ws.charset().to_utf8(ws.model(d.file).routines[at.routine].name) + "\n";
    if (!(at.flags & kNameDeclared)) text += "\nfirst assigned here\n";
  }
  const std::string& rname = m.routines[n.routine].name;
  text += "\n" + std::to_string(uses) + (uses == 1 ? " use" : " uses") + " in " +
          ws.charset().to_utf8(rname);
  h.markdown = text;
  h.range = ws.to_range(file, n.span);
  return h;
}

std::vector<CompletionItem> completions(Workspace& ws, int32_t file, Position at) {
  const FileModel& m = ws.model(file);
  BytePlace place = ws.to_place(file, at);
  std::string prefix;
  if (!m.files.empty() && place.line >= 1 && place.line <= int32_t(m.files[0].lines.size())) {
    const std::string_view line = m.files[0].lines[place.line - 1].text;
    // Columns count from 1, and one past the end is clamped to the line. For "x = tot" with the
    // cursor at column 8, end is 7, the walk back stops at 4 and the prefix is "TOT".
    std::size_t end = std::min<std::size_t>(std::size_t(place.column - 1), line.size());
    std::size_t start = end;
    while (start > 0 && is_word_byte(line[start - 1])) --start;
    prefix = upper_ascii(line.substr(start, end - start));
  }
  std::vector<CompletionItem> out;
  std::set<std::string> seen;
  // The first source to offer a name fixes its kind: a variable that shares its spelling with a
  // routine, whatever the letter case, is listed once, as a variable. An empty prefix accepts
  // every name.
  auto add = [&](const std::string& name, CompletionKind kind, const std::string& detail) {
    std::string key = upper_ascii(name);
    if (out.size() >= kMaxCompletions || key.compare(0, prefix.size(), prefix) != 0) return;
    if (!seen.insert(key).second) return;
    out.push_back({ws.charset().to_utf8(name), kind, detail});
  };
  int32_t routine = routine_at_line(m, place.line);
  // The variables of the cursor's routine go first, so they lead the list and are the last to be
  // lost to the limit. The pass over the whole file after it meets them again, and `seen` drops
  // the repeats.
  for (const NameUse& n : m.names)
    if (n.routine == routine && is_variable(m, n))
      add(std::string(n.name()), CompletionKind::kVariable, "");
  for (const NameUse& n : m.names)
    if (is_variable(m, n)) add(std::string(n.name()), CompletionKind::kVariable, "");
  // Starting at 1 leaves out the main programs.
  for (int32_t f = 0; f < ws.size(); ++f)
    for (std::size_t r = 1; r < ws.model(f).routines.size(); ++r)
      add(ws.model(f).routines[r].name, CompletionKind::kFunction,
          ws.model(f).routines[r].kind == RoutineKind::kProcedure ? "PROCEDURE" : "FUNCTION");
  // The dialect's keywords: a typed shortening of four letters or more finds its keyword.
  if (const KeywordTable* k = ws.model_settings().keywords)
    for (const std::string& word : k->words)
      if (!word.empty()) add(word, CompletionKind::kKeyword, "keyword");
  return out;
}

std::optional<SignatureHelp> signature_help(Workspace& ws, int32_t file, Position at) {
  const FileModel& m = ws.model(file);
  BytePlace place = ws.to_place(file, at);
  if (m.files.empty() || place.line < 1 || place.line > int32_t(m.files[0].lines.size()))
    return std::nullopt;
  const std::string_view line = m.files[0].lines[place.line - 1].text;
  std::size_t cursor = std::min<std::size_t>(std::size_t(place.column - 1), line.size());
  // The nearest call of the line before the cursor whose "(" or WITH is still open.
  for (auto it = m.calls.rbegin(); it != m.calls.rend(); ++it) {
    // Walking the calls backwards tries inner calls before the ones around them, provided the
    // model lists calls in text order.
    const Call& c = *it;
    if (c.span.file != 0 || c.span.line != place.line || !c.resolvable) continue;
    // The offset, from 0, just past the call's span. In "Total(a, b" with a span of column 1 and
    // length 5 it is 5, the "(" is there, and the arguments start at 6; a cursor at the end has
    // passed one comma, so parameter 1 is active.
    std::size_t after = std::size_t(c.span.column - 1 + c.span.length);
    if (after > cursor) continue;
    std::size_t open = std::string::npos;
    if (c.kind == CallKind::kFunction && after < line.size() && line[after] == '(') {
      open = after + 1;
    } else {
      // Only the text up to the cursor is searched, so a WITH further right does not count as
      // open.
      std::string rest = upper_ascii(line.substr(after, cursor - after));
      std::size_t with = rest.find("WITH");
      if (with != std::string::npos) open = after + with + 4;
    }
    // Passes over a call when the cursor stands between its name and its "(".
    if (open == std::string::npos || open > cursor) continue;
    int depth = 0, active = 0;
    bool closed = false;
    char quote = 0;
    // Only commas at depth 0 outside quotes move to the next parameter: in "F(G(1, 2), " the comma
    // within G is skipped and the last one makes parameter 1 active. A quote ends only at the same
    // mark that began it.
    for (std::size_t i = open; i < cursor; ++i) {
      char ch = line[i];
      if (quote) {
        if (ch == quote) quote = 0;
      } else if (ch == '"' || ch == '\'') {
        quote = ch;
      } else if (ch == '(') {
        ++depth;
      } else if (ch == ')') {
        // An unmatched ")" ends a function call, but the argument list of a WITH has no bracket to
        // close, so there it is ignored.
        if (depth == 0 && c.kind == CallKind::kFunction) closed = true;
        if (depth > 0) --depth;
      } else if (ch == ',' && depth == 0) {
        ++active;
      }
    }
    // With the cursor after "F(G(1), ", G is found closed and the loop goes on to F.
    if (closed) continue;
    // Turns the reverse iterator into a forward index: with 3 calls the first step gives 3 - 0 - 1
    // = 2.
    std::vector<int32_t> to = call_targets(ws, file, int32_t(m.calls.rend() - it - 1));
    if (to.empty()) return std::nullopt;
    const Routine& r = ws.index().routine(to[0]);
    SignatureHelp s;
    s.label = ws.charset().to_utf8(r.name) + "(";
    for (std::size_t i = 0; i < r.parameters.size(); ++i) {
      s.parameters.push_back(ws.charset().to_utf8(r.parameters[i]));
      s.label += (i ? ", " : "") + s.parameters.back();
    }
    s.label += ")";
    s.active_parameter = active;
    return s;
  }
  return std::nullopt;
}

std::vector<CallHierarchyItem> prepare_call_hierarchy(Workspace& ws, int32_t file, Position at) {
  Target t = target_at(ws, file, at);
  std::vector<int32_t> routines = routines_of(ws, file, t);
  // A resolvable call that reaches no known routine keeps t.call set, so it gets an empty answer
  // and not the routine around it.
  if (routines.empty() && t.call < 0) {
    // Anywhere else in a routine: that routine.
    const FileModel& m = ws.model(file);
    if (m.routines.empty()) return {};
    // Protocol lines count from 0 and model lines from 1.
    routines.push_back(index_routine(ws.index(), file, routine_at_line(m, at.line + 1)));
  }
  std::vector<CallHierarchyItem> out;
  for (int32_t r : routines) out.push_back(routine_item(ws, r));
  return out;
}

namespace {

// The routine an item names: the one of its file whose name starts where the item's
// selection starts (a main program's item starts at the file's start).
int32_t item_routine(Workspace& ws, const CallHierarchyItem& item) {
  int32_t file = ws.find(item.uri);
  if (file < 0) return -1;
  const ProgramIndex& index = ws.index();
  const FileModel& m = ws.model(file);
  for (std::size_t r = 0; r < m.routines.size(); ++r) {
    const Routine& routine = m.routines[r];
    Position start = routine.name_span.line > 0
                         ? ws.to_position(file, routine.name_span.line, routine.name_span.column)
                         : Position{};
    // An unnamed main program starts at the default position, so entry 0 is accepted without a
    // name only when the item's kind says it is a module.
    if (start == item.selection_range.start &&
        (r > 0 || routine.name_span.line > 0 || item.kind == SymbolKind::kModule))
      return index_routine(index, file, int32_t(r));
  }
  return -1;
}

}  // namespace

std::vector<HierarchyCall> incoming_calls(Workspace& ws, const CallHierarchyItem& item) {
  int32_t r = item_routine(ws, item);
  std::vector<HierarchyCall> out;
  if (r < 0) return out;
  const ProgramIndex& index = ws.index();
  std::map<int32_t, std::size_t> by_caller;
  for (int32_t c : index.routines[r].callers) {
    int32_t caller = index.calls[c].caller;
    // Maps each caller to its slot in `out`, so several calls from one routine become one entry
    // with several ranges. Callers 7, 9, 7 use slots 0, 1, 0. The size is read before the push,
    // which makes it the new entry's index.
    auto [it, fresh] = by_caller.emplace(caller, out.size());
    if (fresh) out.push_back({routine_item(ws, caller), {}});
    out[it->second].ranges.push_back(ws.to_range(index.calls[c].file, index.call(c).span));
  }
  return out;
}

std::vector<HierarchyCall> outgoing_calls(Workspace& ws, const CallHierarchyItem& item) {
  int32_t r = item_routine(ws, item);
  std::vector<HierarchyCall> out;
  if (r < 0) return out;
  const ProgramIndex& index = ws.index();
  std::map<int32_t, std::size_t> by_callee;
  for (int32_t c : index.routines[r].callees) {
    // Calls marked set_procedure are kept out of the callees.
    if (index.calls[c].set_procedure) continue;
    // A call with several candidates adds its range to each of them. The ranges lie in the calling
    // file, not the callee's.
    for (int32_t callee : index.calls[c].candidates) {
      auto [it, fresh] = by_callee.emplace(callee, out.size());
      if (fresh) out.push_back({routine_item(ws, callee), {}});
      out[it->second].ranges.push_back(ws.to_range(index.calls[c].file, index.call(c).span));
    }
  }
  return out;
}

}  // namespace scrivlox::lsp
