// Escaping for HTML and DOT, and names shown as characters.
#include "html/html_text.h"

#include "platform/code_page.h"

namespace scrivlox {

namespace {

// The character reference that stands for a byte HTML gives a meaning, or null for a byte that
// goes in as it is. Quotation marks matter only inside an attribute's value.
const char* reference_for(char b, bool quotes) {
  switch (b) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return quotes ? "&quot;" : nullptr;
    case '\'':
      return quotes ? "&#39;" : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

void append_escaped(std::string_view utf8, std::string& out) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char* ref = reference_for(utf8[i], true);
    if (!ref) continue;
    out.append(utf8.substr(plain, i - plain));
    out.append(ref);
    plain = i + 1;
  }
  out.append(utf8.substr(plain));
}

std::string escaped(std::string_view utf8) {
  std::string out;
  append_escaped(utf8, out);
  return out;
}

void append_source(std::string_view bytes, CodePage& code_page, std::string& out) {
  if (code_page.single_byte()) {
    for (char b : bytes) {
      const char* ref = reference_for(b, true);
      if (ref)
        out.append(ref);
      else
        out.append(code_page.glyph(static_cast<unsigned char>(b)));
    }
    return;
  }
  std::string utf8;
  code_page.decode(bytes, utf8);
  append_escaped(utf8, out);
}

void append_source_text(std::string_view bytes, CodePage& code_page, std::string& out) {
  if (!code_page.single_byte()) {
    append_source(bytes, code_page, out);
    return;
  }
  // A byte whose glyph is that byte itself (printable ASCII in the usual code pages) goes in
  // with its neighbours in one run.
  std::size_t plain = 0;
  auto flush = [&](std::size_t i) {
    out.append(bytes.data() + plain, i - plain);
    plain = i + 1;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    const std::string& glyph = code_page.glyph(b);
    const char* ref = reference_for(bytes[i], false);
    if (!ref && glyph.size() == 1 && glyph[0] == bytes[i]) continue;
    flush(i);
    if (ref)
      out.append(ref);
    else
      out.append(glyph);
  }
  out.append(bytes.data() + plain, bytes.size() - plain);
}

bool is_valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      // Control characters are not shown as they are.
      if (b < 0x20 || b == 0x7F) return false;
      ++i;
      continue;
    }
    std::size_t n = 0;
    if (b >= 0xC2 && b <= 0xDF) {
      n = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 3;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    // No overlong forms, surrogates, code points past U+10FFFF or C1 controls.
    unsigned char c = static_cast<unsigned char>(s[i + 1]);
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0) || (b == 0xF0 && c < 0x90) ||
        (b == 0xF4 && c >= 0x90) || (b == 0xC2 && c < 0xA0))
      return false;
    i += n + 1;
  }
  return true;
}

std::string display_text(std::string_view bytes, CodePage& code_page) {
  if (is_valid_utf8(bytes)) return escaped(bytes);
  std::string out;
  append_source(bytes, code_page, out);
  return out;
}

std::string dot_quoted(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      out += ' ';
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace scrivlox
