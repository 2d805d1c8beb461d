// The documents the server knows: every source under the workspace folders, read from disk,
// and the ones the editor has open, whose text wins over the disk's while they stay open. Each
// holds its model, read again alone whenever its text changes. The workspace never writes a
// file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lsp/protocol.h"
#include "lsp/source_text.h"

namespace scrivlox::lsp {

struct Document {
  std::string uri;
  std::string path;
  bool open = false;    // the editor's text is the document's text
  int64_t version = 0;  // the editor's version while open
  std::string text;     // the editor's UTF-8 text while open
};

class Workspace {
 public:
  Document* find(const std::string& uri);
  const Document* find(const std::string& uri) const;
  Document& open(const std::string& uri, std::string text, int64_t version);
  // False when the document is not open.
  bool change(const std::string& uri, const std::vector<ContentChange>& changes, int64_t version,
              PositionEncoding encoding);
  // The editor lets go: the document falls back to its file, if it lies in the workspace.
  void close(const std::string& uri);

  const std::map<std::string, Document>& documents() const { return documents_; }

 private:
  std::map<std::string, Document> documents_;
};

}  // namespace scrivlox::lsp
