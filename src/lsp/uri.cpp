/*
 * Turns file URIs into paths and back, byte by byte: one direction checks the scheme and host and
 * decodes the escapes, the other encodes every byte that is not plain.
 */
#include "lsp/uri.h"

namespace scrivlox::lsp {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

bool uri_to_path(const std::string& uri, std::string& path) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if ((uri[i] | 0x20) != (kScheme[i] | 0x20) && uri[i] != kScheme[i]) return false;
  std::size_t at = kScheme.size();
  // The authority: empty or "localhost" for this machine.
  std::size_t slash = uri.find('/', at);
  if (slash == std::string::npos) return false;
  std::string host = uri.substr(at, slash - at);
  if (!host.empty() && host != "localhost") return false;
  path.clear();
  for (std::size_t i = slash; i < uri.size(); ++i) {
    char c = uri[i];
    if (c == '?' || c == '#') break;
    // An escape counts only with two hex digits after it: "%20" gives 2 * 16 + 0 = 32, a space,
    // while "%zz" or a "%2" at the end stays in the path as written.
    if (c == '%' && i + 2 < uri.size() && hex_value(uri[i + 1]) >= 0 &&
        hex_value(uri[i + 2]) >= 0) {
      path += char(hex_value(uri[i + 1]) * 16 + hex_value(uri[i + 2]));
      i += 2;
    } else {
      path += c;
    }
  }
  return !path.empty();
}

std::string path_to_uri(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // The byte must be unsigned, so that c >> 4 stays within 0..15 for bytes from 0x80 on.
  for (unsigned char c : path) {
    if (unreserved(c)) {
      uri += char(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

}  // namespace scrivlox::lsp
