// file: URIs and the paths they name. Only file URIs name anything here; a path's bytes that
// are not unreserved characters are percent-encoded, and decoding gives back the same bytes.
#pragma once

#include <string>

namespace scrivlox::lsp {

// The path of a file: URI ("file:///a%20b/x.prg" gives "/a b/x.prg"); false for any other.
bool uri_to_path(const std::string& uri, std::string& path);
std::string path_to_uri(const std::string& path);

}  // namespace scrivlox::lsp
