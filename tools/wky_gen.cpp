// Writes a keyword file from a plain word list: one upper-case word per line in, a dBase III
// table out (one character field KEYWORD), so that ordinary table readers open it too.
//
// The program's loader reads the record count, header length and record length from the file
// header and, from the first field descriptor, the field's displacement within a record (bytes
// 12-13) and its length (byte 16). A plain dBase III table leaves the displacement bytes reserved;
// here they hold 1, the place of the field after the deletion flag. The look-up is a binary
// search on the first four characters, so the records stand in ascending byte order of those,
// and of the whole word within equal keys; exact duplicates are dropped.
//
// Usage: wky_gen WORDLIST OUTPUT
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr unsigned char kVersion = 0x03;  // dBase III table without memo
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr std::size_t kFieldLength = 20;
constexpr std::size_t kKeyLength = 4;
constexpr char kFieldTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
// Records must begin within the first 32,767 bytes for a reader that computes offsets in 16 bits.
constexpr std::size_t kMaxRecordStart = 32767;

void put16(std::string& out, std::size_t at, unsigned value) {
  out[at] = char(value & 0xFF);
  out[at + 1] = char((value >> 8) & 0xFF);
}

void put32(std::string& out, std::size_t at, uint32_t value) {
  put16(out, at, value & 0xFFFF);
  put16(out, at + 2, value >> 16);
}

// The date of the last update: SOURCE_DATE_EPOCH when set (reproducible builds), else today.
std::tm update_date() {
  std::time_t now = std::time(nullptr);
  bool utc = false;
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    long long value = std::strtoll(epoch, &end, 10);
    if (end != epoch && *end == '\0') {
      now = static_cast<std::time_t>(value);
      utc = true;
    }
  }
  std::tm t{};
  if (utc) {
    gmtime_r(&now, &t);
  } else {
    localtime_r(&now, &t);
  }
  return t;
}

bool read_words(const std::string& path, std::vector<std::string>& words, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line.erase(0, first);
    std::string where = path + ":" + std::to_string(number) + ": ";
    if (line.size() > kFieldLength) {
      error = where + "word longer than " + std::to_string(kFieldLength) + " characters";
      return false;
    }
    for (char c : line) {
      if ((c >= 'a' && c <= 'z') || c == ' ' || c == '\t') {
        error = where + "not one upper-case word: " + line;
        return false;
      }
    }
    words.push_back(line);
  }
  return true;
}

bool key_less(const std::string& a, const std::string& b) {
  // std::string compares bytes as unsigned char, which is the look-up's order.
  int c = a.substr(0, kKeyLength).compare(b.substr(0, kKeyLength));
  if (c != 0) return c < 0;
  return a < b;
}

void sort_words(std::vector<std::string>& words) {
  std::stable_sort(words.begin(), words.end(), key_less);
  words.erase(std::unique(words.begin(), words.end()), words.end());
}

std::string build_table(const std::vector<std::string>& words) {
  const std::size_t header_length = kHeaderSize + kDescriptorSize + 1;
  const std::size_t record_length = 1 + kFieldLength;
  std::string out(header_length, '\0');
  std::tm date = update_date();
  out[0] = char(kVersion);
  out[1] = char(date.tm_year % 256);  // years since 1900
  out[2] = char(date.tm_mon + 1);
  out[3] = char(date.tm_mday);
  put32(out, 4, static_cast<uint32_t>(words.size()));
  put16(out, 8, static_cast<unsigned>(header_length));
  put16(out, 10, static_cast<unsigned>(record_length));

  std::size_t d = kHeaderSize;
  const std::string name = "KEYWORD";  // zero-padded to 11 bytes by the initial fill
  std::copy(name.begin(), name.end(), out.begin() + d);
  out[d + 11] = 'C';
  put32(out, d + 12, 1);  // displacement of the field: it follows the deletion flag
  out[d + 16] = char(kFieldLength);
  out[d + 17] = 0;  // decimal count
  out[header_length - 1] = kFieldTerminator;

  for (const std::string& w : words) {
    out += ' ';  // not deleted
    out += w;
    out.append(kFieldLength - w.size(), ' ');
  }
  out += kEndOfFile;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: wky_gen WORDLIST OUTPUT\n";
    return 2;
  }
  std::vector<std::string> words;
  std::string error;
  if (!read_words(argv[1], words, error)) {
    std::cerr << "wky_gen: " << error << '\n';
    return 1;
  }
  if (words.empty()) {
    std::cerr << "wky_gen: " << argv[1] << ": no words\n";
    return 1;
  }
  sort_words(words);
  const std::size_t last_record =
      kHeaderSize + kDescriptorSize + 1 + (words.size() - 1) * (1 + kFieldLength);
  if (last_record > kMaxRecordStart) {
    std::cerr << "wky_gen: " << argv[1] << ": too many words for one keyword file\n";
    return 1;
  }
  std::string table = build_table(words);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(table.data(), static_cast<std::streamsize>(table.size()));
  out.close();
  if (!out) {
    std::cerr << "wky_gen: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
