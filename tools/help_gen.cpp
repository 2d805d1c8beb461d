// help_gen: builds the help files SCRIVLOX.HP1 (the topic table, a dBase/FoxPro table with two
// character fields: the topic name and the number of the memo block that holds its text) and
// SCRIVLOX.HP2 (the texts, a FoxPro memo file) from the plain-text topic sources.
//
//   help_gen OUTDIR SOURCE...
//
// A source holds topics in the order they are listed. "@@ Name" begins a topic; the lines
// after it are its text. Lines of a paragraph are joined with one blank, paragraphs (split by
// empty lines) with "||", and a line that ends in "|" is joined to the next without a blank.
// Lines that begin with "#" are comments. The viewer shows a topic in a box of 16 lines of 71
// columns with the name on the first line; a text that would need more lines is refused here,
// because the viewer would show only its end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNameWidth = 20;
constexpr std::size_t kBlockWidth = 10;
constexpr unsigned kBlockSize = 64;
constexpr unsigned kMemoHeader = 512;
constexpr std::size_t kMaxText = 65535;  // the reader takes the low 16 bits of the length
constexpr std::size_t kViewColumns = 71;
constexpr std::size_t kViewTextLines = 15;  // 16 lines less the name line

struct Topic {
  std::string name;
  std::string text;
  std::string where;
};

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Lines the viewer needs for a text: each "|"-piece is broken after the last blank that fits.
std::size_t view_lines(const std::string& text) {
  std::size_t lines = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    std::string piece = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    ++lines;
    while (piece.size() > kViewColumns) {
      std::size_t cut = piece.rfind(' ', kViewColumns);
      piece = cut == std::string::npos || cut == 0 ? piece.substr(kViewColumns) : piece.substr(cut + 1);
      ++lines;
    }
    if (bar == std::string::npos) return lines;
    start = bar + 1;
  }
}

bool read_sources(int argc, char** argv, std::vector<Topic>& topics) {
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    if (!in) {
      std::cerr << "help_gen: cannot read " << argv[a] << "\n";
      return false;
    }
    std::string line, paragraph;
    int number = 0;
    bool joined = false;  // the last line ended in "|"
    auto end_paragraph = [&] {
      if (topics.empty() || paragraph.empty()) return;
      Topic& t = topics.back();
      if (!t.text.empty()) t.text += "||";
      t.text += paragraph;
      paragraph.clear();
    };
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line[0] == '#') continue;
      if (line.rfind("@@", 0) == 0) {
        end_paragraph();
        topics.push_back({trim(line.substr(2)), "", std::string(argv[a]) + ":" + std::to_string(number)});
        joined = false;
        continue;
      }
      std::string text = trim(line);
      if (text.empty()) {
        end_paragraph();
        joined = false;
        continue;
      }
      if (topics.empty()) {
        std::cerr << argv[a] << ":" << number << ": text before the first topic\n";
        return false;
      }
      if (!paragraph.empty() && !joined) paragraph += ' ';
      paragraph += text;
      joined = text.back() == '|';
    }
    end_paragraph();
  }
  return true;
}

bool check(const std::vector<Topic>& topics) {
  bool ok = !topics.empty();
  if (!ok) std::cerr << "help_gen: no topics\n";
  std::set<std::string> seen;
  for (const Topic& t : topics) {
    auto fail = [&](const std::string& why) {
      std::cerr << t.where << ": topic \"" << t.name << "\": " << why << "\n";
      ok = false;
    };
    if (t.name.empty() || t.name.size() > kNameWidth) fail("name empty or longer than 20");
    if (!seen.insert(t.name).second) fail("name used twice");
    if (t.text.size() > kMaxText) fail("text too long for the memo length field");
    for (unsigned char c : t.text + t.name)
      if (c < 32 || c == 127) {
        fail("control character in the text");
        break;
      }
    std::size_t lines = view_lines(t.text);
    if (lines > kViewTextLines)
      fail("needs " + std::to_string(lines) + " lines, the viewer shows " +
           std::to_string(kViewTextLines));
  }
  return ok;
}

void put16le(std::string& s, std::size_t at, unsigned v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8 & 0xFF);
}
void put32le(std::string& s, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i) & 0xFF);
}
void put32be(std::string& s, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * (3 - i)) & 0xFF);
}

std::string field_descriptor(const char* name, std::size_t displacement, std::size_t length) {
  std::string d(32, '\0');
  for (std::size_t i = 0; name[i] && i < 10; ++i) d[i] = name[i];
  d[11] = 'C';
  put32le(d, 12, uint32_t(displacement));
  d[16] = char(length);
  return d;
}

// The memo file, and the first block of each text.
std::string build_memo(const std::vector<Topic>& topics, std::vector<uint32_t>& blocks) {
  std::string memo(kMemoHeader, '\0');
  for (const Topic& t : topics) {
    blocks.push_back(uint32_t(memo.size() / kBlockSize));
    std::string head(8, '\0');
    put32be(head, 0, 1);  // a text memo
    put32be(head, 4, uint32_t(t.text.size()));
    memo += head + t.text;
    memo.resize((memo.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
  }
  put32be(memo, 0, uint32_t(memo.size() / kBlockSize));  // next free block
  memo[6] = char(kBlockSize >> 8);
  memo[7] = char(kBlockSize & 0xFF);
  return memo;
}

std::string build_table(const std::vector<Topic>& topics, const std::vector<uint32_t>& blocks) {
  const std::size_t header = 32 + 2 * 32 + 1, record = 1 + kNameWidth + kBlockWidth;
  std::string t(32, '\0');
  t[0] = 0x03;  // a table without memo fields: the texts are found through the block numbers
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) now = std::time_t(std::strtoll(epoch, nullptr, 10));
  std::tm tm{};
  gmtime_r(&now, &tm);
  t[1] = char(tm.tm_year % 256);
  t[2] = char(tm.tm_mon + 1);
  t[3] = char(tm.tm_mday);
  put32le(t, 4, uint32_t(topics.size()));
  put16le(t, 8, unsigned(header));
  put16le(t, 10, unsigned(record));
  t[29] = 0x01;  // code page 437
  t += field_descriptor("TOPIC", 1, kNameWidth);
  t += field_descriptor("BLOCK", 1 + kNameWidth, kBlockWidth);
  t += '\r';
  for (std::size_t i = 0; i < topics.size(); ++i) {
    std::string name = topics[i].name;
    name.resize(kNameWidth, ' ');
    std::string block = std::to_string(blocks[i]);
    t += ' ' + name + std::string(kBlockWidth - block.size(), ' ') + block;
  }
  t += '\x1A';
  return t;
}

bool write_file(const std::string& name, const std::string& data) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(data.data(), std::streamsize(data.size()));
  out.close();
  if (!out) std::cerr << "help_gen: cannot write " << name << "\n";
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: help_gen OUTDIR SOURCE...\n";
    return 2;
  }
  std::vector<Topic> topics;
  if (!read_sources(argc, argv, topics) || !check(topics)) return 1;
  std::vector<uint32_t> blocks;
  std::string memo = build_memo(topics, blocks);
  std::string table = build_table(topics, blocks);
  std::string dir = argv[1];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return write_file(dir + "SCRIVLOX.HP1", table) && write_file(dir + "SCRIVLOX.HP2", memo) ? 0 : 1;
}
