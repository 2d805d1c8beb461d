#include "lsp/workspace.h"

#include "lsp/uri.h"

namespace scrivlox::lsp {

Document* Workspace::find(const std::string& uri) {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

const Document* Workspace::find(const std::string& uri) const {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

Document& Workspace::open(const std::string& uri, std::string text, int64_t version) {
  Document& d = documents_[uri];
  d.uri = uri;
  if (!uri_to_path(uri, d.path)) d.path.clear();
  d.open = true;
  d.version = version;
  d.text = std::move(text);
  return d;
}

bool Workspace::change(const std::string& uri, const std::vector<ContentChange>& changes,
                       int64_t version, PositionEncoding encoding) {
  Document* d = find(uri);
  if (!d || !d->open) return false;
  for (const ContentChange& c : changes) apply_change(d->text, c, encoding);
  d->version = version;
  return true;
}

void Workspace::close(const std::string& uri) { documents_.erase(uri); }

}  // namespace scrivlox::lsp
