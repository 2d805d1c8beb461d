/*
 * Turns the JSON that an editor sends into the server's own types, and the server's answers back
 * into JSON. The readers are built on small lookups that give null or false for a missing or
 * mistyped member, so each can reject bad input without a lookup of its own. Their result says
 * whether the required members were there; on false the output may be partly filled and must not
 * be used. Settings are the exception: a bad value is reported as a complaint and the old one
 * stays. The writers nest, with a compound type calling the overloads of its parts.
 */
#include "lsp/protocol.h"

namespace scrivlox::lsp {

namespace {

// Accepts any JSON value, so lookups can be chained without checking for an object first. The
// pointer leads into `j` and lasts only as long as it does. A member that holds JSON null is still
// found: the result is a pointer to a null value, not a null pointer.
const Json* member(const Json& j, const char* key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// The member at a path of keys, or null.
const Json* path(const Json& j, std::initializer_list<const char*> keys) {
  const Json* at = &j;
  for (const char* key : keys)
    if (!(at = member(*at, key))) return nullptr;
  return at;
}

// A missing member and one that is no boolean both count as false.
bool flag(const Json& j, std::initializer_list<const char*> keys) {
  const Json* v = path(j, keys);
  return v && v->is_boolean() && v->get<bool>();
}

// Takes 0 to 2147483647 and leaves `out` alone otherwise. Reading 64 bits first lets 3000000000 be
// refused instead of wrapping; 3.0 is refused too, as it is not stored as an integer.
bool read_int(const Json& j, const char* key, int32_t& out) {
  const Json* v = member(j, key);
  if (!v || !v->is_number_integer()) return false;
  int64_t n = v->get<int64_t>();
  if (n < 0 || n > INT32_MAX) return false;
  out = int32_t(n);
  return true;
}

bool read_string(const Json& j, const char* key, std::string& out) {
  const Json* v = member(j, key);
  if (!v || !v->is_string()) return false;
  out = v->get<std::string>();
  return true;
}

}  // namespace

// Only a `params` that is no object fails. Everything else is optional, and what the client leaves
// out keeps its default.
bool read_initialize(const Json& params, InitializeParams& out) {
  if (!params.is_object()) return false;
  if (const Json* e = path(params, {"capabilities", "general", "positionEncodings"});
      e && e->is_array())
    for (const Json& name : *e)
      if (name.is_string()) out.position_encodings.push_back(name.get<std::string>());
  // Any array, even an empty one, settles the folders. A missing or null member falls back to the
  // single rootUri, and if that is no string either the list stays empty.
  if (const Json* folders = member(params, "workspaceFolders"); folders && folders->is_array()) {
    for (const Json& f : *folders) {
      std::string uri;
      if (read_string(f, "uri", uri)) out.workspace_folders.push_back(uri);
    }
  } else {
    std::string root;
    if (read_string(params, "rootUri", root)) out.workspace_folders.push_back(root);
  }
  if (const Json* o = member(params, "initializationOptions")) out.initialization_options = *o;
  out.configuration = flag(params, {"capabilities", "workspace", "configuration"});
  out.watched_files_dynamic =
      flag(params, {"capabilities", "workspace", "didChangeWatchedFiles", "dynamicRegistration"});
  out.work_done_progress = flag(params, {"capabilities", "window", "workDoneProgress"});
  out.hierarchical_symbols = flag(params, {"capabilities", "textDocument", "documentSymbol",
                                           "hierarchicalDocumentSymbolSupport"});
  // The presence of the member is the signal, since the client may send an empty object here.
  out.pull_diagnostics = path(params, {"capabilities", "textDocument", "diagnostic"}) != nullptr;
  if (const Json* formats =
          path(params, {"capabilities", "textDocument", "hover", "contentFormat"});
      formats && formats->is_array())
    for (const Json& f : *formats)
      if (f == "markdown") out.markdown_hover = true;
  return true;
}

// Changes only the settings whose keys are present and valid, so `out` must already hold the
// defaults or the values in force. Each refused value adds one complaint and does not stop the
// others from being read.
void read_settings(const Json& j, ServerSettings& out, std::vector<std::string>& complaints) {
  if (!j.is_object()) return;
  // Settings may come wrapped in their section, as some clients send them.
  if (const Json* inner = member(j, "scrivlox"); inner && inner->is_object()) {
    // Once the section is found, keys beside it are ignored.
    read_settings(*inner, out, complaints);
    return;
  }
  // An empty `allowed` list accepts any text that is not empty, as for the encoding; otherwise the
  // match is exact, letter case included.
  auto text = [&](const char* key, std::string& value, std::initializer_list<const char*> allowed) {
    const Json* v = member(j, key);
    if (!v) return;
    bool ok = v->is_string() && !v->get<std::string>().empty();
    if (ok && allowed.size() > 0) {
      ok = false;
      for (const char* a : allowed) ok = ok || v->get<std::string>() == a;
    }
    if (ok)
      value = v->get<std::string>();
    else
      complaints.push_back(std::string("setting ") + key + ": " + v->dump() + " is not valid");
  };
  // Both bounds are allowed: a significantLength of 255 is taken, while 256 is reported and the
  // former value stays.
  auto number = [&](const char* key, int& value, int low, int high) {
    const Json* v = member(j, key);
    if (!v) return;
    if (v->is_number_integer() && v->get<int64_t>() >= low && v->get<int64_t>() <= high)
      value = int(v->get<int64_t>());
    else
      complaints.push_back(std::string("setting ") + key + ": " + v->dump() + " is not valid");
  };
  text("statements", out.statements, {"language", "lines"});
  text("dialect", out.dialect, {"foxpro", "dbase4", "foxbase", "dbase3", "none"});
  number("significantLength", out.significant_length, 0, 255);
  text("encoding", out.encoding, {});
  number("indentation", out.indentation, 0, 16);
  // All or nothing: one bad entry, as in ["prg", ""], refuses the whole list and keeps the former
  // one, as does an empty array.
  if (const Json* v = member(j, "extensions")) {
    std::vector<std::string> list;
    bool ok = v->is_array() && !v->empty();
    if (ok)
      for (const Json& e : *v) {
        if (!e.is_string() || e.get<std::string>().empty()) ok = false;
        if (ok) list.push_back(e.get<std::string>());
      }
    if (ok)
      out.extensions = list;
    else
      complaints.push_back("setting extensions: " + v->dump() + " is not valid");
  }
}

// The line is read first, so it may already be changed when a bad character makes this return
// false.
bool read_position(const Json& j, Position& out) {
  return read_int(j, "line", out.line) && read_int(j, "character", out.character);
}

// Both ends must be readable, but their order is not checked.
bool read_range(const Json& j, Range& out) {
  const Json* s = member(j, "start");
  const Json* e = member(j, "end");
  return s && e && read_position(*s, out.start) && read_position(*e, out.end);
}

bool read_text_document(const Json& params, std::string& uri) {
  const Json* doc = member(params, "textDocument");
  return doc && read_string(*doc, "uri", uri);
}

bool read_document_position(const Json& params, std::string& uri, Position& position) {
  const Json* p = member(params, "position");
  return read_text_document(params, uri) && p && read_position(*p, position);
}

// The order of the list is kept, because in the protocol each change applies to the text left by
// the one before. One bad change fails the whole call, with the earlier ones already in `out`.
bool read_content_changes(const Json& params, std::vector<ContentChange>& out) {
  const Json* changes = member(params, "contentChanges");
  if (!changes || !changes->is_array()) return false;
  for (const Json& c : *changes) {
    ContentChange change;
    if (!read_string(c, "text", change.text)) return false;
    // A change without a range replaces the whole text, and has_range tells the two apart. A range
    // that is present but unreadable, null included, is an error and not a full replacement.
    if (const Json* r = member(c, "range")) {
      if (!read_range(*r, change.range)) return false;
      change.has_range = true;
    }
    out.push_back(std::move(change));
  }
  return true;
}

bool read_hierarchy_item(const Json& j, CallHierarchyItem& out) {
  const Json* r = member(j, "range");
  const Json* s = member(j, "selectionRange");
  if (!read_string(j, "name", out.name) || !read_string(j, "uri", out.uri) || !r || !s ||
      !read_range(*r, out.range) || !read_range(*s, out.selection_range))
    return false;
  // Detail and kind are optional and their results are ignored. The kind still matters later, as
  // it is how an unnamed main program is recognised when the item comes back.
  read_string(j, "detail", out.detail);
  int32_t kind = 0;
  if (read_int(j, "kind", kind)) out.kind = SymbolKind(kind);
  return true;
}

Json to_json(const Position& p) { return {{"line", p.line}, {"character", p.character}}; }

Json to_json(const Range& r) { return {{"start", to_json(r.start)}, {"end", to_json(r.end)}}; }

Json to_json(const Location& l) { return {{"uri", l.uri}, {"range", to_json(l.range)}}; }

Json to_json(const TextEdit& e) { return {{"range", to_json(e.range)}, {"newText", e.new_text}}; }

Json to_json(const WorkspaceEdit& e) {
  // Starting from an object makes an edit without changes write {} and not null.
  Json changes = Json::object();
  for (const auto& [uri, edits] : e.changes) changes[uri] = to_json_array(edits);
  return {{"changes", changes}};
}

Json to_json(const Diagnostic& d) {
  return {{"range", to_json(d.range)},
          {"severity", int(d.severity)},
          {"code", d.code},
          {"source", "scrivlox"},
          {"message", d.message}};
}

Json to_json(const DocumentSymbol& s) {
  Json j{{"name", s.name},
         {"kind", int(s.kind)},
         {"range", to_json(s.range)},
         {"selectionRange", to_json(s.selection_range)}};
  if (!s.detail.empty()) j["detail"] = s.detail;
  if (!s.children.empty()) j["children"] = to_json_array(s.children);
  return j;
}

Json to_json(const WorkspaceSymbol& s) {
  return {{"name", s.name},
          {"kind", int(s.kind)},
          {"location", to_json(s.location)},
          {"containerName", s.container}};
}

Json to_json(const FoldingRange& f) {
  Json j{{"startLine", f.start_line}, {"endLine", f.end_line}};
  if (!f.kind.empty()) j["kind"] = f.kind;
  return j;
}

// The ranges are held innermost first, and the protocol wants each to contain its parent. Building
// from the back wraps them the right way: for word, line, file, the file is made first, becomes
// the parent of the line, and that the parent of the word. An empty list gives null.
Json to_json(const SelectionRange& s) {
  Json j = nullptr;
  for (auto it = s.ranges.rbegin(); it != s.ranges.rend(); ++it) {
    Json inner{{"range", to_json(*it)}};
    if (!j.is_null()) inner["parent"] = std::move(j);
    j = std::move(inner);
  }
  return j;
}

Json to_json(const DocumentHighlight& h) { return {{"range", to_json(h.range)}, {"kind", h.kind}}; }

Json to_json(const Hover& h, bool markdown) {
  std::string text = h.markdown;
  if (!markdown) {
    // Plain text: the code fences go, their lines stay.
    std::string plain;
    std::size_t at = 0;
    // Drops the lines that are exactly a fence and ends every kept line with a newline, so a
    // fenced "x = 1" becomes that line alone. A last line without a newline is kept too: `end`
    // becomes the size, and `at` then passes it and ends the loop.
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string_view line(text.data() + at, end - at);
      if (line != "```") plain.append(line).append("\n");
      at = end + 1;
    }
    text = plain;
  }
  return {{"contents", {{"kind", markdown ? "markdown" : "plaintext"}, {"value", text}}},
          {"range", to_json(h.range)}};
}

Json to_json(const CompletionItem& c) {
  Json j{{"label", c.label}, {"kind", int(c.kind)}};
  if (!c.detail.empty()) j["detail"] = c.detail;
  return j;
}

Json to_json(const SignatureHelp& s) {
  // Starting from an array makes a routine without parameters write [] and not null.
  Json parameters = Json::array();
  for (const std::string& p : s.parameters) parameters.push_back({{"label", p}});
  return {{"signatures", Json::array({{{"label", s.label}, {"parameters", parameters}}})},
          {"activeSignature", 0},
          {"activeParameter", s.active_parameter}};
}

Json to_json(const CallHierarchyItem& c) {
  return {{"name", c.name},
          {"kind", int(c.kind)},
          {"detail", c.detail},
          {"uri", c.uri},
          {"range", to_json(c.range)},
          {"selectionRange", to_json(c.selection_range)}};
}

// `key` names the member for the other routine, which the protocol calls "from" for incoming calls
// and "to" for outgoing ones.
Json to_json(const HierarchyCall& c, const char* key) {
  return {{key, to_json(c.item)}, {"fromRanges", to_json_array(c.ranges)}};
}

Json to_json(const DocumentLink& l) { return {{"range", to_json(l.range)}, {"target", l.target}}; }

Json to_json(const CodeAction& a) {
  return {{"title", a.title},
          {"kind", a.kind},
          {"diagnostics", to_json_array(a.diagnostics)},
          {"edit", to_json(a.edit)}};
}

Json to_json(const CodeLens& l) {
  return {{"range", to_json(l.range)}, {"command", {{"title", l.title}, {"command", ""}}}};
}

Json to_json(const PrepareRename& r) {
  return {{"range", to_json(r.range)}, {"placeholder", r.placeholder}};
}

// Lists each symbol before its children, depth first. The container is the direct parent only:
// with A holding B and B holding C, C names B. The location uses the full range, as the flat form
// has no place for the selection range.
Json to_flat_json(const std::vector<DocumentSymbol>& symbols, const std::string& uri) {
  Json a = Json::array();
  // A lambda cannot refer to itself by name here, so it is passed to itself as `self` for the
  // recursion.
  auto add = [&](auto& self, const DocumentSymbol& s, const std::string& container) -> void {
    Json j{{"name", s.name}, {"kind", int(s.kind)}, {"location", to_json(Location{uri, s.range})}};
    if (!container.empty()) j["containerName"] = container;
    a.push_back(std::move(j));
    for (const DocumentSymbol& c : s.children) self(self, c, s.name);
  };
  for (const DocumentSymbol& s : symbols) add(add, s, "");
  return a;
}

}  // namespace scrivlox::lsp
