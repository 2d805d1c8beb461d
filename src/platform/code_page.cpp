// Code pages through iconv: the table of a single-byte page, the DOS glyphs, U+FFFD.
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace scrivlox {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNullSymbol = 0x2400;
constexpr unsigned char kTab = 9;
constexpr unsigned char kDelete = 127;

// What the DOS screen showed for the bytes 1..31 and 127.
constexpr char32_t kControlGlyphs[32] = {
    kNullSymbol, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642,      0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC,      0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kDeleteGlyph = 0x2302;

iconv_t as_iconv(void* cd) { return static_cast<iconv_t>(cd); }

bool is_control(char32_t c) { return c < 32 || (c >= 0x7F && c < 0xA0); }

// The first code point of a UTF-8 text and its length; an ill-formed sequence (iconv may pass on
// what its input held) gives U+FFFD for its first byte.
char32_t first_code_point(std::string_view s, std::size_t& length) {
  length = 1;
  unsigned char b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b;
  std::size_t n = (b >= 0xC2 && b <= 0xDF)   ? 2
                  : (b >= 0xE0 && b <= 0xEF) ? 3
                  : (b >= 0xF0 && b <= 0xF4) ? 4
                                             : 0;
  if (n == 0 || s.size() < n) return kReplacement;
  char32_t c = b & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    unsigned char t = static_cast<unsigned char>(s[i]);
    if ((t & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (t & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  length = n;
  return c;
}

// A decoded text with its control characters made visible.
void append_visible(std::string_view utf8, std::string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t n = 0;
    char32_t c = first_code_point(utf8.substr(i), n);
    if (c == kTab) {
      out += '\t';
    } else if (c < 32) {
      append_utf8(kControlGlyphs[c], out);
    } else if (c == kDelete) {
      append_utf8(kDeleteGlyph, out);
    } else if (is_control(c) || c == 0xFEFF || (c >= 0xFDD0 && c <= 0xFDEF) ||
               (c & 0xFFFE) == 0xFFFE) {
      append_utf8(kReplacement, out);  // and noncharacters, which a page must not hold
    } else {
      append_utf8(c, out);  // written anew: an ill-formed sequence has become U+FFFD
    }
    i += n;
  }
}

enum class Step { kDone, kInvalid, kIncomplete };

// Converts as much of in as iconv can; the reason it stopped.
Step convert(iconv_t cd, const char*& in, std::size_t& left, std::string& out) {
  char buffer[256];
  while (left > 0) {
    char* inp = const_cast<char*>(in);
    char* outp = buffer;
    std::size_t room = sizeof buffer;
    std::size_t rc = iconv(cd, &inp, &left, &outp, &room);
    int err = errno;
    out.append(buffer, std::size_t(outp - buffer));
    in = inp;
    if (rc != std::size_t(-1)) continue;
    if (err == E2BIG) continue;
    return err == EINVAL ? Step::kIncomplete : Step::kInvalid;
  }
  return Step::kDone;
}

}  // namespace

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

CodePage::~CodePage() {
  if (cd_) iconv_close(as_iconv(cd_));
}

bool CodePage::open(const std::string& name) {
  if (cd_) iconv_close(as_iconv(cd_));
  cd_ = nullptr;
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == iconv_t(-1)) {
    error_ = "the code page " + name + " is not known";
    return false;
  }
  // Each byte alone: a code page where some byte only starts a sequence is not single-byte.
  single_byte_ = true;
  for (int b = 0; b < 256; ++b) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char byte = char(b);
    const char* in = &byte;
    std::size_t left = 1;
    std::string utf8;
    Step step = convert(cd, in, left, utf8);
    if (step == Step::kIncomplete) single_byte_ = false;
    table_[b].clear();
    if (b < 32 || b == kDelete) {
      // The DOS glyphs stand for the control bytes whatever the code page says.
      append_visible(std::string(1, char(b)), table_[b]);
    } else if (step != Step::kDone || utf8.empty()) {
      append_utf8(kReplacement, table_[b]);
    } else {
      append_visible(utf8, table_[b]);
    }
  }
  // A stateful code page may decode a byte alone differently than in a line.
  if (single_byte_) {
    iconv_close(cd);
  } else {
    cd_ = cd;
  }
  error_.clear();
  return true;
}

void CodePage::decode(std::string_view bytes, std::string& out) {
  if (single_byte_) {
    for (char b : bytes) out += table_[static_cast<unsigned char>(b)];
    return;
  }
  decode_multi_byte(bytes, out);
}

void CodePage::decode_multi_byte(std::string_view bytes, std::string& out) {
  iconv_t cd = as_iconv(cd_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  std::string utf8;
  while (left > 0) {
    Step step = convert(cd, in, left, utf8);
    if (step == Step::kDone) break;
    // An undefined or cut-off sequence: one U+FFFD for its first byte, then on after it.
    append_utf8(kReplacement, utf8);
    ++in;
    --left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  append_visible(utf8, out);
}

}  // namespace scrivlox
