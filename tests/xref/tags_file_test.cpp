// Tags files in both formats, from a small set of routines in three files.
#include "xref/tags_file.h"

#include <gtest/gtest.h>

#include <map>

#include "analysis/model_reader.h"

namespace scrivlox {
namespace {

const std::map<std::string, std::string> kFiles = {
    {"src/main.prg", "* main\r\nPROCEDURE Main\r\n  DO Setup\r\nRETURN\r\nFUNC total(a, b)\r\n"},
    {"src/lib/setup.prg", "PROC Setup\nRETURN\n"},
    {"/other/util.prg", "\r\rFUNCTION Util\x7f(x)\r"},
};

const std::vector<TagEntry> kEntries = {
    {"Main", "src/main.prg", 2, 'p'},       {"total", "src/main.prg", 5, 'f'},
    {"Setup", "src/lib/setup.prg", 1, 'p'}, {"Util", "/other/util.prg", 3, 'f'},
    {"Main", "src/main.prg", 2, 'p'},  // the same file twice in a run: one entry
    {"bad\tname", "src/main.prg", 2, 'p'},  {"Line\nEnd", "src/main.prg", 2, 'p'},
};

const TagPlaces kPlaces = {"/home/me/app/", "/home/me/app/"};

TEST(TagsFile, CtagsHeaderAndEntriesSortedAsBytes) {
  EXPECT_EQ(ctags_text(kEntries, kPlaces, "1.0.0"),
            "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
            "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
            "!_TAG_PROGRAM_NAME\tscrivlox\t//\n"
            "!_TAG_PROGRAM_VERSION\t1.0.0\t//\n"
            "Main\tsrc/main.prg\t2;\"\tp\n"
            "Setup\tsrc/lib/setup.prg\t1;\"\tp\n"
            "Util\t/other/util.prg\t3;\"\tf\n"
            "total\tsrc/main.prg\t5;\"\tf\n");
  // A tags file in another folder names the files from there.
  std::string in_src = ctags_text(kEntries, {"/home/me/app/", "/home/me/app/src/"}, "1.0.0");
  EXPECT_NE(in_src.find("Setup\tlib/setup.prg\t1;\"\tp\n"), std::string::npos) << in_src;
  std::string above =
      ctags_text({{"X", "x.prg", 1, 'p'}}, {"/home/me/app/", "/home/me/app/src/"}, "1");
  EXPECT_NE(above.find("X\t/home/me/app/x.prg\t1;\"\tp\n"), std::string::npos) << above;
}

TEST(TagsFile, EtagsSectionsWithLineTextAndByteOffsets) {
  FileReader read = [](const std::string& f, std::string& bytes) {
    auto it = kFiles.find(f);
    if (it == kFiles.end()) return false;
    bytes = it->second;
    return true;
  };
  std::string main_body =
      "PROCEDURE Main\x7fMain\x01"
      "2,8\nFUNC total\x7ftotal\x01"
      "5,44\n";
  std::string setup_body =
      "PROC Setup\x7fSetup\x01"
      "1,0\n";
  std::string util_body =
      "FUNCTION Util\x7fUtil\x01"
      "3,2\n";
  EXPECT_EQ(etags_text(kEntries, kPlaces, read),
            "\f\nsrc/main.prg," + std::to_string(main_body.size()) + "\n" + main_body +
                "\f\nsrc/lib/setup.prg," + std::to_string(setup_body.size()) + "\n" + setup_body +
                "\f\n/other/util.prg," + std::to_string(util_body.size()) + "\n" + util_body);
  // A file that cannot be read gives no section.
  EXPECT_EQ(etags_text({{"Gone", "gone.prg", 1, 'p'}}, kPlaces, read), "");
}

// From a model: kinds, lines and offsets as the reading knew them, no file read.
TEST(TagsFile, EntriesOfAModelNeedNoFile) {
  ModelSettings settings;
  FileModel m = read_file_model(
      "src/m.prg", "x = 1\r\n  PROC Setup(a)\nFUNCTION Util\nPROCEDURE E\n  HIDDEN FUNCTION C(x)\n",
      settings);
  std::vector<TagEntry> tags = routine_tags(m);
  ASSERT_EQ(tags.size(), 4u);
  EXPECT_EQ(tags[0].kind, 'p');
  EXPECT_EQ(tags[1].kind, 'f');
  EXPECT_EQ(tags[3].kind, 'f');
  auto unreadable = [](const std::string&, std::string&) { return false; };
  const std::string body =
      "  PROC Setup\x7fSetup\x01"
      "2,7\nFUNCTION Util\x7fUtil\x01"
      "3,23\nPROCEDURE E\x7f"
      "E\x01"
      "4,37\n  HIDDEN FUNCTION C\x7f"
      "C\x01"
      "5,49\n";
  EXPECT_EQ(etags_text(tags, kPlaces, unreadable),
            "\f\nsrc/m.prg," + std::to_string(body.size()) + "\n" + body);
}

// Under the lines' rules the reading drops the control bytes among the first two; the byte
// offsets of etags still count them, wherever they stand.
TEST(TagsFile, EtagsOffsetsCountTheBytesTheLinesRulesDrop) {
  struct Case {
    const char* name;
    std::string bytes;
    int64_t offset;  // of the routine on line 2
  };
  const Case kCases[] = {
      {"both dropped", std::string("\x01\x02x = 1\nPROC Setup\n"), 8},
      {"the first dropped", std::string("\x01x = 1\nPROC Setup\n"), 7},
      {"the second dropped, after a line end", std::string("\n\x02PROC Setup\n"), 1},
      {"none dropped", std::string("\tx = 1\nPROC Setup\n"), 7},
  };
  ModelSettings settings;
  settings.rules = ModelRules::kLines;
  for (const Case& c : kCases) {
    FileModel m = read_file_model("m.prg", c.bytes, settings);
    std::vector<TagEntry> tags = routine_tags(m);
    ASSERT_EQ(tags.size(), 1u) << c.name;
    EXPECT_EQ(tags[0].line, 2) << c.name;
    EXPECT_EQ(tags[0].offset, c.offset) << c.name;
  }
}

TEST(TagsFile, KindFromTheStatementsFirstWord) {
  struct Case {
    const char* word;
    char kind;
  } cases[] = {{"PROCEDURE", 'p'}, {"PROC", 'p'}, {"CEDURE", 'p'},
               {"FUNCTION", 'f'},  {"FUNC", 'f'}, {"TION", 'f'}};
  for (const Case& c : cases) EXPECT_EQ(routine_kind(c.word), c.kind) << c.word;
}

}  // namespace
}  // namespace scrivlox
