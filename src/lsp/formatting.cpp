// Formatting: the formatter's re-indentation of the file's bytes, its edits turned into the
// editor's ranges. The formatter changes leading blanks only; its edits are minimal already.
#include "format/reindent.h"
#include "lsp/features.h"
#include "platform/dos.h"

namespace scrivlox::lsp {

bool format_document(Workspace& ws, int32_t file, IndentStyle style, const Range* lines,
                     std::vector<TextEdit>& edits, std::string& refusal) {
  const SourceFile& f = ws.file(file);
  std::string bytes;
  if (f.open) {
    bytes = ws.charset().to_bytes(f.text);
  } else if (!read_whole_file(f.path, bytes)) {
    refusal = f.path + " cannot be read";
    return false;
  }
  FormatOptions options;
  // The indentation setting, when given, is the width of a level; else the editor's tab size.
  int width = ws.settings().indentation > 0 ? ws.settings().indentation : style.tab_size;
  options.indent_width = width > 0 ? width : 3;
  options.indent_tabs = !style.spaces;
  options.tab_size = style.tab_size > 0 ? style.tab_size : 8;
  options.keywords = ws.model_settings().keywords;
  FormatResult result =
      lines ? format_lines(f.path, bytes, options, lines->start.line + 1, lines->end.line + 1)
            : format_text(f.path, bytes, options);
  if (result.refused) {
    refusal = result.reason;
    if (result.line > 0) refusal = "line " + std::to_string(result.line) + ": " + refusal;
    return false;
  }
  for (const scrivlox::TextEdit& e : result.edits) {
    TextEdit edit;
    edit.range.start = ws.to_position(file, e.line, e.column + 1);
    edit.range.end = ws.to_position(file, e.line, e.column + e.length + 1);
    edit.new_text = ws.charset().to_utf8(e.text);
    edits.push_back(std::move(edit));
  }
  return true;
}

}  // namespace scrivlox::lsp
