// The help files as the build generates them, damaged copies of them, and the topic browser
// on the in-memory screen.
#include "ui/help_viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory_kit.h"

namespace scrivlox {
namespace {

namespace fs = std::filesystem;

// The result ends in a slash because callers append the bare file name to it, as in help_dir() +
// kHelpTableName.
std::string help_dir() { return fs::path(SCRIVLOX_BINARY).parent_path().string() + "/"; }

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_bytes(const fs::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

// Reads two bytes, low byte first: 61 00 in hex gives 97. The casts keep a byte of 0x80 or more
// from becoming negative and spoiling the high bits. There is no bounds check, so at + 1 must lie
// inside d.
unsigned le16(const std::string& d, std::size_t at) {
  return static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8;
}

// The topic names as the sources under data/help/ list them, in build order.
std::vector<std::string> source_topic_names() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(SCRIVLOX_SOURCE_DIR) / "data/help"))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  // A directory iterator promises no order, and the names are later compared position by position
  // with those of the table.
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    std::string line;
    // A topic starts at a line that begins with "@@", and its name at the first non-blank after
    // that, so "@@ Overview" gives "Overview". A name must follow: with nothing but blanks there,
    // substr would throw.
    while (std::getline(in, line))
      if (line.rfind("@@", 0) == 0) names.push_back(line.substr(line.find_first_not_of(" ", 2)));
  }
  return names;
}

TEST(HelpFiles, GeneratedFilesHoldEveryTopic) {
  HelpTopics h = load_help_topics(help_dir());
  EXPECT_EQ(h.names, source_topic_names());
  ASSERT_FALSE(h.names.empty());
  EXPECT_EQ(h.names[0], "Overview");
  EXPECT_EQ(read_help_text(h, 0).rfind("SCRIVLOX (Scrivlo for xBase) documents", 0), 0u);
  for (std::size_t i = 0; i < h.names.size(); ++i) {
    std::string text = read_help_text(h, i);
    EXPECT_GT(text.size(), 40u) << h.names[i];
    EXPECT_EQ(text.find('\n'), std::string::npos) << h.names[i];
  }
}

// What an ordinary table or memo reader checks before it reads on.
TEST(HelpFiles, HeadersAreThoseOfStandardFiles) {
  std::string t = read_bytes(help_dir() + kHelpTableName);
  std::string m = read_bytes(help_dir() + kHelpTextName);
  // These two stop the test before the fixed offsets below could read past the end of a short
  // file. 97 is the header length worked out below.
  ASSERT_GT(t.size(), 97u);
  ASSERT_GT(m.size(), 512u);
  EXPECT_EQ(t[0], 0x03);
  unsigned count = le16(t, 4), header = le16(t, 8), record = le16(t, 10);
  // 32 bytes of file header, two field descriptors of 32 bytes and one closing byte make 97.
  EXPECT_EQ(header, 32u + 2 * 32 + 1);
  EXPECT_EQ(t[header - 1], '\r');
  // A record is one byte for the deletion flag plus the two field lengths, each held at byte 16 of
  // its descriptor.
  EXPECT_EQ(record, 1u + unsigned(t[32 + 16]) + unsigned(t[64 + 16]));
  EXPECT_EQ(t.size(), header + count * record + 1);
  EXPECT_EQ(t.back(), '\x1A');
  EXPECT_EQ(std::string(&t[32], 5), "TOPIC");
  EXPECT_EQ(t[32 + 11], 'C');
  EXPECT_EQ(t[64 + 11], 'C');
  // The memo file stores its numbers high byte first, the reverse of the table, so le16 cannot be
  // used here.
  unsigned block = static_cast<unsigned char>(m[6]) << 8 | static_cast<unsigned char>(m[7]);
  uint32_t next_free = 0;
  for (int i = 0; i < 4; ++i) next_free = next_free << 8 | static_cast<unsigned char>(m[i]);
  EXPECT_EQ(block, 64u);
  // The next free block must start exactly at the end of the file, so the last text is padded to a
  // full block: with 258 as the next free block, the file has 258 * 64 = 16512 bytes.
  EXPECT_EQ(std::size_t(next_free) * block, m.size());
}

// Keeps the intact bytes of both files and the topics loaded from them. Each test damages copies
// and loads those from its own temporary directory, so the generated files stay untouched and full
// remains valid for comparison.
struct DamagedHelp : ::testing::Test {
  fs::path dir;
  std::string table, memo;
  HelpTopics full;
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so it needs a string it may modify.
    std::string pattern = (fs::temp_directory_path() / "scrivlox-help-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    table = read_bytes(help_dir() + kHelpTableName);
    memo = read_bytes(help_dir() + kHelpTextName);
    full = load_help_topics(help_dir());
  }
  void TearDown() override { fs::remove_all(dir); }
  // Overwrites both files on every call. Texts are fetched from disk when asked for, so topics
  // from an earlier load would then read the newer memo file.
  HelpTopics load(const std::string& t, const std::string& m) {
    write_bytes(dir / kHelpTableName, t);
    write_bytes(dir / kHelpTextName, m);
    return load_help_topics(dir.string() + "/");
  }
  // Offset of a record counted from 0, with the lengths taken from the intact table whatever a
  // test has done to its copy. A 97-byte header and 31-byte records would put record 2 at 159.
  std::size_t record_at(int i) { return le16(table, 8) + std::size_t(i) * le16(table, 10); }
};

TEST_F(DamagedHelp, OneFileMissingGivesNoTopics) {
  write_bytes(dir / kHelpTableName, table);
  EXPECT_TRUE(load_help_topics(dir.string() + "/").names.empty());
  // Without this the second half would find both files and no longer test a memo file standing
  // alone.
  fs::remove(dir / kHelpTableName);
  write_bytes(dir / kHelpTextName, memo);
  EXPECT_TRUE(load_help_topics(dir.string() + "/").names.empty());
}

TEST_F(DamagedHelp, TruncatedTableGivesFewerTopics) {
  // The cut falls ten bytes into the third record; the two whole ones before it count and the
  // partial one is dropped. The 50 bytes of the next case end inside the header.
  EXPECT_EQ(load(table.substr(0, record_at(2) + 10), memo).names.size(), 2u);
  EXPECT_TRUE(load(table.substr(0, 50), memo).names.empty());
  EXPECT_TRUE(load("", memo).names.empty());
  // A record count far beyond the records held.
  std::string t = table;
  // Low byte FF and high byte 7F claim 32767 records, so the loader has to stop at the end of the
  // data instead of trusting the count.
  t[4] = '\xFF', t[5] = '\x7F';
  EXPECT_EQ(load(t, memo).names, full.names);
}

TEST_F(DamagedHelp, BadBlockNumbersGiveEmptyTexts) {
  std::string t = table;
  // 21 steps over the deletion flag and the 20 characters of the topic name.
  std::size_t block_field = record_at(0) + 21;
  // A block past the end of the memo, a negative one and one too large for 32 bits. Each string is
  // exactly ten characters, so replacing the field moves nothing else in the table.
  for (const char* bad : {"  99999999", "        -5", "9999999999"}) {
    SCOPED_TRACE(bad);
    t.replace(block_field, 10, bad);
    HelpTopics h = load(t, memo);
    ASSERT_EQ(h.names.size(), full.names.size());
    EXPECT_EQ(read_help_text(h, 0), "");
    EXPECT_EQ(read_help_text(h, 1), read_help_text(full, 1));
  }
}

TEST_F(DamagedHelp, TruncatedMemoGivesShorterTexts) {
  std::string whole = read_help_text(full, 0);
  // A text starts 8 bytes into its block, after the block's own header; block 8 of 64 bytes would
  // put it at 520.
  std::size_t text_at = std::size_t(full.blocks[0]) * full.block_size + 8;
  HelpTopics h = load(table, memo.substr(0, text_at + 20));
  EXPECT_EQ(read_help_text(h, 0), whole.substr(0, 20));
  EXPECT_EQ(read_help_text(h, 1), "");
  // A memo file shorter than its header: every text is empty, the topics remain.
  h = load(table, memo.substr(0, 5));
  EXPECT_EQ(h.names, full.names);
  // Five bytes end before the block size, which stands at offsets 6 and 7, so no text can be
  // located.
  EXPECT_EQ(read_help_text(h, 0), "");
}

TEST_F(DamagedHelp, TextsAreReadAtEachRequest) {
  HelpTopics h = load(table, memo);
  std::string m = memo;
  std::size_t text_at = std::size_t(full.blocks[0]) * full.block_size + 8;
  // Eight bytes replace eight, so every later offset still holds. The topics were loaded before
  // this change, and only a fresh read can show it.
  m.replace(text_at, 8, "REPLACED");
  write_bytes(dir / kHelpTextName, m);
  EXPECT_EQ(read_help_text(h, 0).rfind("REPLACED", 0), 0u);
  fs::remove(dir / kHelpTextName);
  EXPECT_EQ(read_help_text(h, 0), "");
}

// --- The browser ---

struct HelpBrowser : ::testing::Test {
  MemoryKit kit;
  Options opt;
  HelpTopics help;
  // Sets the path only. Each test first calls show_help with 0, which loads the topics into help,
  // and then with 1 to open the list.
  void SetUp() override { opt.help_path = help_dir(); }
};

TEST_F(HelpBrowser, ListThenTopicsOneAfterTheOther) {
  ASSERT_GT(show_help(kit, help, opt, 0), 0);
  EXPECT_EQ(kit.starved_reads(), 0);  // no alert
  // The checks are queued among the keys and run when the script gets to them, inside the
  // show_help call further down.
  kit.at_this_point([](MemoryKit& k) {
    EXPECT_TRUE(k.shows("Overview"));
    EXPECT_TRUE(k.shows("Menus and keys"));
  });
  kit.press(KeyCode::kEnter);
  kit.at_this_point([](MemoryKit& k) {
    EXPECT_TRUE(k.shows("Overview:"));
    EXPECT_TRUE(k.shows("SCRIVLOX (Scrivlo for xBase) documents"));
  });
  kit.press(KeyCode::kEnter);  // OK: the list again
  kit.press(KeyCode::kDown);
  kit.press(KeyCode::kEnter);
  kit.at_this_point([](MemoryKit& k) { EXPECT_TRUE(k.shows("Menus and keys:")); });
  kit.press(KeyCode::kEsc);
  kit.press(KeyCode::kEsc);  // leaves the list
  show_help(kit, help, opt, 1);
  EXPECT_EQ(kit.keys_left(), 0u);
  EXPECT_EQ(kit.starved_reads(), 0);
  EXPECT_EQ(kit.next_window_handle(), 1);
}

// A text longer than the box scrolls and only its end stays in view: every topic must fit
// under its name.
TEST_F(HelpBrowser, EveryTopicFitsTheBox) {
  show_help(kit, help, opt, 0);
  const HelpTopics& h = help;
  for (std::size_t i = 0; i < h.names.size(); ++i) {
    std::string first = h.names[i] + ":";
    kit.at_this_point([first](MemoryKit& k) {
      EXPECT_EQ(k.window_row(k.current_window(), 1).substr(0, first.size()), first);
    });
    kit.press(KeyCode::kEnter);
    // The alert is raised directly with its box written out here, so these numbers must follow any
    // change to the browser's own box.
    kit.show_alert(PrintMode::kWordWrap, first + "|" + read_help_text(h, i),
                   {.top = 5, .left = 5, .bottom = 22, .right = 75}, "OK", "", "");
  }
  EXPECT_EQ(kit.keys_left(), 0u);
}

TEST_F(HelpBrowser, CancellingTheListAtOnceShowsNoText) {
  show_help(kit, help, opt, 0);
  kit.press(KeyCode::kEsc);
  show_help(kit, help, opt, 1);
  // A topic's alert would have waited for a key the script does not hold.
  EXPECT_EQ(kit.starved_reads(), 0);
  EXPECT_EQ(kit.keys_left(), 0u);
}

TEST_F(HelpBrowser, NoHelpFilesShowTheAlertAtLoadAndAtEveryIndex) {
  opt.help_path = "no-such-place/";
  // The second 1 proves that the alert comes back at each request and is not shown just once.
  for (int mode : {0, 1, 1}) {
    SCOPED_TRACE(mode);
    kit.at_this_point(
        [](MemoryKit& k) { EXPECT_TRUE(k.shows("Help files not available, check file paths.")); });
    kit.press(KeyCode::kEnter);
    EXPECT_EQ(show_help(kit, help, opt, mode), 0);
    // The alert must have taken the Enter; had none appeared, the key would still be waiting.
    EXPECT_EQ(kit.keys_left(), 0u);
  }
}

}  // namespace
}  // namespace scrivlox
