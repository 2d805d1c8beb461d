// The editor protocol's types (LSP 3.17) that the server reads and answers with, as plain
// structs, and their JSON forms. This is the only file of the editor server that knows JSON's
// shape of a type; the answers are computed on the structs alone.
//
// Positions are in the units the session agreed on (UTF-8 bytes or UTF-16 code units of the
// line's UTF-8 text), lines from 0. Reading a message never throws: a field of the wrong type
// makes the read fail and the request gets "invalid params".
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace scrivlox::lsp {

using Json = nlohmann::json;

// JSON-RPC and protocol error codes.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
  kRequestCancelled = -32800,
};

struct Position {
  int32_t line = 0;
  int32_t character = 0;
  bool operator==(const Position&) const = default;
  auto operator<=>(const Position&) const = default;
};

struct Range {
  Position start;
  Position end;
  bool operator==(const Range&) const = default;
};

struct Location {
  std::string uri;
  Range range;
};

struct TextEdit {
  Range range;
  std::string new_text;
};

// Edits by document URI.
struct WorkspaceEdit {
  std::map<std::string, std::vector<TextEdit>> changes;
};

enum class Severity { kError = 1, kWarning = 2, kInformation = 3, kHint = 4 };

struct Diagnostic {
  Range range;
  Severity severity = Severity::kError;
  std::string code;  // the check mode's kind ("structure", "unpaired-quote", ...)
  std::string message;
};

// The symbol kinds the server names.
enum class SymbolKind { kFile = 1, kModule = 2, kFunction = 12, kVariable = 13, kEvent = 24 };

struct DocumentSymbol {
  std::string name;
  std::string detail;
  SymbolKind kind = SymbolKind::kFunction;
  Range range;
  Range selection_range;
  std::vector<DocumentSymbol> children;
};

struct WorkspaceSymbol {
  std::string name;
  SymbolKind kind = SymbolKind::kFunction;
  Location location;
  std::string container;  // the file's name
};

struct FoldingRange {
  int32_t start_line = 0;
  int32_t end_line = 0;
  std::string kind;  // "comment", "region" or "" for none
};

// A range and every range around it, innermost first.
struct SelectionRange {
  std::vector<Range> ranges;
};

struct DocumentHighlight {
  Range range;
  int kind = 1;  // 1 text, 2 read, 3 write
};

struct Hover {
  std::string markdown;
  Range range;
};

enum class CompletionKind { kFunction = 3, kVariable = 6, kModule = 9, kKeyword = 14 };

struct CompletionItem {
  std::string label;
  CompletionKind kind = CompletionKind::kKeyword;
  std::string detail;
};

struct SignatureHelp {
  std::string label;
  std::vector<std::string> parameters;
  int active_parameter = 0;
};

struct CallHierarchyItem {
  std::string name;
  SymbolKind kind = SymbolKind::kFunction;
  std::string detail;
  std::string uri;
  Range range;
  Range selection_range;
};

// An incoming call (`item` calls) or an outgoing one (`item` is called), at `ranges`.
struct HierarchyCall {
  CallHierarchyItem item;
  std::vector<Range> ranges;
};

struct DocumentLink {
  Range range;
  std::string target;
};

struct CodeAction {
  std::string title;
  std::string kind = "quickfix";
  std::vector<Diagnostic> diagnostics;
  WorkspaceEdit edit;
};

struct CodeLens {
  Range range;
  std::string title;
};

// The reply to prepareRename: the name's range, or the reason it cannot be renamed.
struct PrepareRename {
  bool ok = false;
  Range range;
  std::string placeholder;
  std::string refusal;
};

// What the server needs of the client's initialize request.
struct InitializeParams {
  std::vector<std::string> position_encodings;  // general.positionEncodings
  std::vector<std::string> workspace_folders;   // URIs (workspaceFolders, or else rootUri)
  Json initialization_options;
  bool configuration = false;          // workspace.configuration
  bool watched_files_dynamic = false;  // workspace.didChangeWatchedFiles.dynamicRegistration
  bool work_done_progress = false;     // window.workDoneProgress
  bool hierarchical_symbols = false;   // textDocument.documentSymbol.hierarchical...
  bool pull_diagnostics = false;       // textDocument.diagnostic
  bool markdown_hover = false;         // textDocument.hover.contentFormat has markdown
};

// The server's settings (section "scrivlox"); each has a default, so a client that sends
// nothing works.
struct ServerSettings {
  std::string statements = "language";  // "language" or "lines"
  std::string dialect = "foxpro";       // foxpro, dbase4, foxbase, dbase3, or none
  // Letters of a routine name that count in a call: 0 whole names, -1 the index's own rule
  // (10, and whole names in a file with Visual FoxPro's own statements).
  int significant_length = -1;
  std::string encoding = "cp437";  // the code page of the files
  int indentation = 0;             // blanks per level in formatting; 0: the editor's tab size
  std::vector<std::string> extensions = {"prg"};
  bool operator==(const ServerSettings&) const = default;
};

// Reads what the object sets over `out`; each value of the wrong type or range is left at what
// it was and named in `complaints`.
void read_settings(const Json& j, ServerSettings& out, std::vector<std::string>& complaints);

struct ContentChange {
  bool has_range = false;
  Range range;
  std::string text;
};

// Reading the parameters of the client's messages: false when a field is missing or of the
// wrong type.
bool read_initialize(const Json& params, InitializeParams& out);
bool read_position(const Json& j, Position& out);
bool read_range(const Json& j, Range& out);
bool read_text_document(const Json& params, std::string& uri);
bool read_document_position(const Json& params, std::string& uri, Position& position);
bool read_content_changes(const Json& params, std::vector<ContentChange>& out);

Json to_json(const Position& p);
Json to_json(const Range& r);
Json to_json(const Location& l);
Json to_json(const TextEdit& e);
Json to_json(const WorkspaceEdit& e);
Json to_json(const Diagnostic& d);
Json to_json(const DocumentSymbol& s);
Json to_json(const WorkspaceSymbol& s);
Json to_json(const FoldingRange& f);
Json to_json(const SelectionRange& s);
Json to_json(const DocumentHighlight& h);
Json to_json(const Hover& h, bool markdown);
Json to_json(const CompletionItem& c);
Json to_json(const SignatureHelp& s);
Json to_json(const CallHierarchyItem& c);
Json to_json(const DocumentLink& l);
Json to_json(const CodeAction& a);
Json to_json(const CodeLens& l);
Json to_json(const PrepareRename& r);
// A hierarchy call under the key its direction gives ("from" for incoming, "to" for outgoing).
Json to_json(const HierarchyCall& c, const char* key);
// The symbols as the client reads them: nested, or flat SymbolInformation with their file.
Json to_flat_json(const std::vector<DocumentSymbol>& symbols, const std::string& uri);
// A call hierarchy item read back from what the client sends.
bool read_hierarchy_item(const Json& j, CallHierarchyItem& out);

template <class T>
Json to_json_array(const std::vector<T>& items) {
  Json a = Json::array();
  for (const T& item : items) a.push_back(to_json(item));
  return a;
}

}  // namespace scrivlox::lsp
