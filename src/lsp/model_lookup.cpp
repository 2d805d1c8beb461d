/*
 * Finds what stands at a place in a file's model, and what a call or an include leads to. The
 * first functions search one model, returning an index into its lists and mostly -1 for nothing.
 * The others join the model to the program-wide index through index_call, or build the protocol's
 * ranges and items from a routine. Lines and columns count from 1.
 */
#include "lsp/model_lookup.h"

#include <algorithm>

#include "lsp/uri.h"
#include "platform/dos.h"

namespace scrivlox::lsp {

// Changes only the letters a to z; bytes above ASCII stay as they are, whatever the charset.
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return out;
}

// The end is inclusive, so a cursor just behind a word still finds it: a span at column 5 of
// length 3 covers 5 to 8. An empty span covers nothing.
bool covers(const Span& span, BytePlace place) {
  return span.file == 0 && span.line == place.line && place.column >= span.column &&
         place.column <= span.column + span.length && span.length > 0;
}

int32_t call_at(const FileModel& model, BytePlace place) {
  for (std::size_t i = 0; i < model.calls.size(); ++i)
    if (covers(model.calls[i].span, place)) return int32_t(i);
  return -1;
}

// A name that only ends at the place is remembered while the search goes on, and is returned if no
// name reaches past it.
int32_t name_at(const FileModel& model, BytePlace place) {
  // Names are in reading order, so the search may start near the line.
  auto it = std::lower_bound(model.names.begin(), model.names.end(), place.line,
                             [](const NameUse& n, int32_t line) { return n.span.line < line; });
  int32_t best = -1;
  for (; it != model.names.end() && it->span.line == place.line; ++it)
    if (covers(it->span, place)) {
      best = int32_t(it - model.names.begin());
      // A place between two names touching it (a+b at "+") takes the one that starts there.
      if (place.column < it->span.column + it->span.length) return best;
    }
  return best;
}

int32_t in_file_at(const FileModel& model, BytePlace place) {
  for (std::size_t i = 0; i < model.calls.size(); ++i)
    if (model.calls[i].kind == CallKind::kDoIn && covers(model.calls[i].in_file_span, place))
      return int32_t(i);
  return -1;
}

// The word that opens a statement is a command, not a variable, unless the statement is an
// assignment. A name belonging to no statement counts as a variable.
bool is_variable(const FileModel& model, const NameUse& name) {
  if (name.flags & (kNameKeyword | kNameRoutineName)) return false;
  if (name.statement < 0 || std::size_t(name.statement) >= model.statements.size()) return true;
  const Statement& s = model.statements[name.statement];
  const Span& w = s.first_word_span;
  return s.kind == StatementKind::kAssignment || w.file != name.span.file ||
         w.line != name.span.line || w.column != name.span.column;
}

// Gives 0, the main program, for a line in no other routine; if ranges overlap, the last match
// wins.
int32_t routine_at_line(const FileModel& model, int32_t line) {
  int32_t found = 0;
  for (std::size_t r = 1; r < model.routines.size(); ++r)
    if (model.routines[r].file == 0 && model.routines[r].first_line <= line &&
        line <= model.routines[r].last_line)
      found = int32_t(r);
  return found;
}

// Needs index.calls sorted by file, then call.
int32_t index_call(const ProgramIndex& index, int32_t file, int32_t call) {
  auto it = std::lower_bound(index.calls.begin(), index.calls.end(), std::pair{file, call},
                             [](const IndexedCall& c, std::pair<int32_t, int32_t> key) {
                               return std::pair{c.file, c.call} < key;
                             });
  // lower_bound stops at the next larger key when the call is absent, so the match is checked.
  if (it == index.calls.end() || it->file != file || it->call != call) return -1;
  return int32_t(it - index.calls.begin());
}

std::vector<int32_t> call_targets(Workspace& ws, int32_t file, int32_t call) {
  const ProgramIndex& index = ws.index();
  int32_t id = index_call(index, file, call);
  if (id < 0) return {};
  return index.calls[id].candidates;
}

Range routine_range(Workspace& ws, int32_t file, const Routine& routine) {
  int32_t last = routine.last_line;
  if (routine.kind == RoutineKind::kMain) {
    // The main program holds the file's routines: its range is the whole file.
    const FileModel& m = ws.model(file);
    last = m.files.empty() ? 1 : std::max<int32_t>(1, int32_t(m.files[0].lines.size()));
  }
  // The max keeps the range from ending before it starts.
  return ws.line_range(file, routine.first_line, std::max(routine.first_line, last));
}

Location routine_location(Workspace& ws, int32_t routine_id) {
  const ProgramIndex& index = ws.index();
  int32_t file = index.routines[routine_id].file;
  const Routine& r = index.routine(routine_id);
  Location l;
  l.uri = ws.file(file).uri;
  // A routine without a name span keeps the default range and still leads to its file.
  if (r.name_span.line > 0) l.range = ws.to_range(file, r.name_span);
  return l;
}

CallHierarchyItem routine_item(Workspace& ws, int32_t routine_id) {
  const ProgramIndex& index = ws.index();
  int32_t file = index.routines[routine_id].file;
  const Routine& r = index.routine(routine_id);
  CallHierarchyItem item;
  item.name = ws.charset().to_utf8(r.name);
  item.kind = r.kind == RoutineKind::kMain ? SymbolKind::kModule : SymbolKind::kFunction;
  const std::string& path = ws.file(file).path;
  // For a path without a slash, rfind gives npos, and adding 1 wraps to 0: the whole path is kept.
  item.detail = ws.charset().to_utf8(path.substr(path.rfind('/') + 1));
  item.uri = ws.file(file).uri;
  item.range = routine_range(ws, file, r);
  item.selection_range = routine_location(ws, routine_id).range;
  return item;
}

std::string include_target(const std::string& from, const std::string& name) {
  if (name.empty()) return "";
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  // A relative name starts at the including file's folder: from "/w/app/main.prg", "inc\defs.h"
  // becomes "/w/app/inc/defs.h".
  std::string path = n[0] == '/' ? n : from.substr(0, from.rfind('/') + 1) + n;
  std::string found = resolve_name(path);
  return file_exists(found) && !is_directory(found) ? found : "";
}

// Prefers the files the index resolved and looks on disk only when it has none. `call` must be a
// valid number in the file's model, as it is used unchecked there.
std::vector<std::string> in_file_targets(Workspace& ws, int32_t file, int32_t call) {
  std::vector<std::string> out;
  const ProgramIndex& index = ws.index();
  if (int32_t id = index_call(index, file, call); id >= 0)
    for (int32_t f : index.calls[id].in_files) out.push_back(ws.file(f).uri);
  if (!out.empty()) return out;
  const std::string& name = ws.model(file).calls[call].in_file;
  std::string path = include_target(ws.file(file).path, name);
  if (path.empty() && name.find('.') == std::string::npos)
    path = include_target(ws.file(file).path, name + ".prg");
  if (!path.empty()) out.push_back(path_to_uri(path));
  return out;
}

// Lines count from 1; one outside the file gives an empty string.
std::string line_text(Workspace& ws, int32_t file, int32_t line) {
  const FileModel& m = ws.model(file);
  if (m.files.empty() || line < 1 || line > int32_t(m.files[0].lines.size())) return "";
  return ws.charset().to_utf8(m.files[0].lines[line - 1].text);
}

}  // namespace scrivlox::lsp
