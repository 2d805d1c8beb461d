// The answers of the editor server, computed from the workspace's models and the program-wide
// index. Nothing here knows JSON or the session: each function takes a file id and positions
// in the session's units and gives the protocol's structs.
//
// What is a name: a NameUse of the model, never a word in a string, a comment or a TEXT block
// (the reader records none there). What is a routine: a PROCEDURE or FUNCTION, or a file's
// main program. A call reaches what the program-wide index resolves it to.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lsp/protocol.h"
#include "lsp/workspace.h"

namespace scrivlox::lsp {

// Answers that may run long ask this now and then; true stops them with what they have.
using Cancelled = std::function<bool()>;

// The file's problems; with `program`, also the program-wide index's checks of its names.
std::vector<Diagnostic> diagnostics(Workspace& ws, int32_t file, bool program = true);
std::vector<DocumentSymbol> document_symbols(Workspace& ws, int32_t file);
std::vector<WorkspaceSymbol> workspace_symbols(Workspace& ws, const std::string& query,
                                               const Cancelled& cancelled);
std::vector<Location> definition(Workspace& ws, int32_t file, Position at);
std::vector<Location> references(Workspace& ws, int32_t file, Position at, bool include_declaration,
                                 const Cancelled& cancelled);
std::vector<DocumentHighlight> highlights(Workspace& ws, int32_t file, Position at);
std::optional<Hover> hover(Workspace& ws, int32_t file, Position at);
std::vector<FoldingRange> folding_ranges(Workspace& ws, int32_t file);
std::vector<SelectionRange> selection_ranges(Workspace& ws, int32_t file,
                                             const std::vector<Position>& at);
std::vector<DocumentLink> document_links(Workspace& ws, int32_t file);
std::vector<CodeLens> code_lenses(Workspace& ws, int32_t file);
std::vector<CompletionItem> completions(Workspace& ws, int32_t file, Position at);
std::optional<SignatureHelp> signature_help(Workspace& ws, int32_t file, Position at);
std::vector<CodeAction> code_actions(Workspace& ws, int32_t file, Range range);
PrepareRename prepare_rename(Workspace& ws, int32_t file, Position at);
// False with the refusal when the name cannot be renamed there.
bool rename(Workspace& ws, int32_t file, Position at, const std::string& new_name,
            WorkspaceEdit& edit, std::string& refusal);

// The re-indentation of the formatter as edits of leading blanks: the whole file, or the lines
// first..last (from 0). `tab_size` and `spaces` are the editor's; false with the reason when
// the formatter refuses the text.
struct IndentStyle {
  int tab_size = 8;
  bool spaces = true;
};
bool format_document(Workspace& ws, int32_t file, IndentStyle style, const Range* lines,
                     std::vector<TextEdit>& edits, std::string& refusal);

// The token types and modifiers, in the order of the legend the server announces.
const std::vector<std::string>& semantic_token_types();
const std::vector<std::string>& semantic_token_modifiers();
// Encoded as the protocol's relative quintuples; `range` limits them to its lines.
std::vector<uint32_t> semantic_tokens(Workspace& ws, int32_t file, const Range* range);

std::vector<CallHierarchyItem> prepare_call_hierarchy(Workspace& ws, int32_t file, Position at);
std::vector<HierarchyCall> incoming_calls(Workspace& ws, const CallHierarchyItem& item);
std::vector<HierarchyCall> outgoing_calls(Workspace& ws, const CallHierarchyItem& item);

// Whether `query` is a subsequence of `name`, letter case ignored ("" matches everything).
bool matches_subsequence(const std::string& query, const std::string& name);

}  // namespace scrivlox::lsp
