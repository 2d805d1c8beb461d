// Byte-string helpers for code page 437 text: ASCII-only case mapping and character classes,
// trimming and the fixed-width fields of the documentation. Nothing here depends on the locale.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace scrivlox {

inline bool is_ascii_letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline char to_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
#ifdef __SSE2__
// 0xff in the places of the bytes of v from first to last (as unsigned values), 0 elsewhere.
inline __m128i bytes_in_range(__m128i v, char first, char last) {
  const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(first));
  return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(char(last - first))), d);
}
#endif

// The length bytes at from, upper-cased, into word; sixteen_readable says that sixteen bytes
// may be read from from, when length is fewer, so that the word is upper-cased in one step.
inline void assign_upper(std::string& word, const char* from, std::size_t length,
                         bool sixteen_readable) {
#ifdef __SSE2__
  if (length <= 16 && sixteen_readable) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i lower = bytes_in_range(v, 'a', 'z');
    alignas(16) char up[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(up),
                    _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A'))));
    word.assign(up, length);
    return;
  }
#endif
  word.assign(from, length);
  for (char& c : word) c = to_upper(c);
}

std::string upper(std::string_view s);
std::string trim(std::string_view s);        // blanks at both ends
std::string trim_right(std::string_view s);  // blanks at the end
std::string trim_left(std::string_view s);
// Blank-padded or cut to exactly width bytes.
std::string fixed(std::string_view s, std::size_t width);

// A number in decimal with a sign position in front: " 80", "-3".
std::string signed_number(long value);
// A number right-aligned in a field of width places; a number too wide is written in full,
// preceded by "%".
std::string number_field(long value, int width);

// The place of the first byte at or after i and before end that is one of Bytes, or end.
// Sixteen bytes are looked at a time where the processor compares them at once, else eight;
// the last few one by one.
template <char... Bytes>
std::size_t find_any_byte(const char* data, std::size_t i, std::size_t end) {
#ifdef __SSE2__
  while (i + 16 <= end) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)))), ...);
    const unsigned mask = unsigned(_mm_movemask_epi8(hit));
    if (mask != 0) return i + unsigned(__builtin_ctz(mask));
    i += 16;
  }
  // The last few bytes, when sixteen lie before the end: the sixteen that end there, without
  // the ones before i.
  if (i < end && end >= 16) {
    const std::size_t from = end - 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)))), ...);
    const unsigned mask = (unsigned(_mm_movemask_epi8(hit)) >> (i - from)) << (i - from);
    return mask != 0 ? from + unsigned(__builtin_ctz(mask)) : end;
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  // A zero byte in w gives its high bit; a word without one gives none.
  auto zero_byte = [](uint64_t w) { return (w - kOnes) & ~w & kHighs; };
  while (i + 8 <= end) {
    uint64_t w;
    std::memcpy(&w, data + i, 8);
    if ((zero_byte(w ^ (kOnes * static_cast<unsigned char>(Bytes))) | ...)) break;
    i += 8;
  }
  while (i < end && ((data[i] != Bytes) && ...)) ++i;
  return i;
}

// The place of the first byte at or after i and before end that is neither a blank nor a TAB,
// or end.
inline std::size_t skip_blanks(const char* data, std::size_t i, std::size_t end) {
#ifdef __SSE2__
  auto others = [](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i blank =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
    return ~unsigned(_mm_movemask_epi8(blank)) & 0xffffu;
  };
  while (i + 16 <= end) {
    const unsigned other = others(data + i);
    if (other != 0) return i + unsigned(__builtin_ctz(other));
    i += 16;
  }
  if (i < end && end >= 16) {
    const std::size_t from = end - 16;
    const unsigned other = (others(data + from) >> (i - from)) << (i - from);
    return other != 0 ? from + unsigned(__builtin_ctz(other)) : end;
  }
#endif
  while (i < end && (data[i] == ' ' || data[i] == '\t')) ++i;
  return i;
}

// The same over a string's bytes from i to its end. Its buffer holds capacity() bytes and the
// NUL behind them, so a short string is looked at in blocks of sixteen that run past its end
// into its own buffer; what lies past the end is not looked at.
template <char... Bytes>
std::size_t find_any_byte(const std::string& s, std::size_t i) {
  const std::size_t n = s.size();
#ifdef __SSE2__
  const std::size_t readable = s.capacity() + 1;
  while (i < n && i + 16 <= readable) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)))), ...);
    unsigned mask = unsigned(_mm_movemask_epi8(hit));
    if (n - i < 16) mask &= (1u << (n - i)) - 1;
    if (mask != 0) return i + unsigned(__builtin_ctz(mask));
    i += 16;
  }
  if (i >= n) return n;
#endif
  return find_any_byte<Bytes...>(s.data(), i, n);
}

// The word up to its first NUL byte, as its c_str() reads it.
// The first and the last sizeof(Word) bytes of n, n at least that many, which may overlap.
template <typename Word>
void copy_first_and_last(char* to, const char* from, std::size_t n) {
  Word first, last;
  std::memcpy(&first, from, sizeof first);
  std::memcpy(&last, from + n - sizeof last, sizeof last);
  std::memcpy(to, &first, sizeof first);
  std::memcpy(to + n - sizeof last, &last, sizeof last);
}

// Copies n bytes that do not overlap, inline: most pieces of a line are a few dozen bytes,
// which cost more as a call to the library than as the copy itself. Each size class copies
// its first and last words, which may overlap each other, and nothing outside the n bytes.
inline void copy_bytes(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    if (n > 64) {
      std::memcpy(to, from, n);
      return;
    }
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    copy_first_and_last<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copy_first_and_last<uint32_t>(to, from, n);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

inline std::string_view up_to_nul(std::string_view word) {
  for (std::size_t k = 0; k < word.size(); ++k)
    if (word[k] == '\0') return word.substr(0, k);
  return word;
}

// Where a word lies in a fixed text of blank-separated keywords, the answer that
// std::string_view(text).find(word) gives, for a word that holds no blank: a table of every
// piece of every keyword, made once, takes the place of the search. Most words are no piece of
// a keyword, and their length and first byte tell most of them at once.
class KeywordPlaces {
  struct Key {
    uint64_t low = 0, high = 0;
  };

 public:
  explicit KeywordPlaces(std::string_view text);
  std::size_t find(std::string_view word) const {
    const std::size_t n = word.size();
    if (n > kLongest) return std::string_view::npos;
    const unsigned char first = n > 0 ? static_cast<unsigned char>(word[0]) : 0;
    if (!((firsts_[n][first >> 6] >> (first & 63)) & 1)) return std::string_view::npos;
    return place_of(key_of(word));
  }
  // The place of the word up to its first NUL byte, as find(word.c_str()) gives it. A string of
  // fifteen bytes or fewer has sixteen to read, its own bytes and the NUL behind them first.
  std::size_t find_up_to_nul(const std::string& word) const {
    if (word.size() > kLongest) return find(up_to_nul(word));
#ifdef __SSE2__
    alignas(16) static constexpr unsigned char kKeep[32] = {
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word.data()));
    const unsigned nuls = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
    const std::size_t n = unsigned(__builtin_ctz(nuls | 0x10000u));
    const unsigned char first = static_cast<unsigned char>(word[0]);
    if (!((firsts_[n][first >> 6] >> (first & 63)) & 1)) return std::string_view::npos;
    const __m128i kept =
        _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - n)));
    Key key;
    key.low = uint64_t(_mm_cvtsi128_si64(kept));
    key.high = uint64_t(_mm_cvtsi128_si64(_mm_srli_si128(kept, 8))) ^ (uint64_t(n) << 56);
    return place_of(key);
#else
    return find(up_to_nul(word));
#endif
  }

 private:
  std::size_t place_of(const Key& key) const {
    for (std::size_t at = slot_of(key);; at = (at + 1) & (kSlots - 1)) {
      const Slot& s = slots_[at];
      if (s.place == kEmpty) return std::string_view::npos;
      if (s.key.low == key.low && s.key.high == key.high) return s.place;
    }
  }
  // Sixteen bytes hold any piece of a keyword: the first eight, then the rest with the length.
  static constexpr std::size_t kLongest = 15;
  static constexpr std::size_t kSlots = 512;
  static constexpr uint16_t kEmpty = 0xffff;
  struct Slot {
    Key key;
    uint16_t place = kEmpty;
  };
  static Key key_of(std::string_view word) {
    Key k;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const uint64_t b = static_cast<unsigned char>(word[i]);
      if (i < 8)
        k.low |= b << (8 * i);
      else
        k.high |= b << (8 * (i - 8));
    }
    k.high ^= uint64_t(word.size()) << 56;
    return k;
  }
  static std::size_t slot_of(const Key& k) {
    return std::size_t(((k.low ^ (k.high * 0x9e3779b97f4a7c15u)) * 0xff51afd7ed558ccdu) >> 55);
  }
  // For each length, the first bytes of the pieces of that length (bit c of the 256).
  uint64_t firsts_[kLongest + 1][4] = {};
  Slot slots_[kSlots];
};

}  // namespace scrivlox
