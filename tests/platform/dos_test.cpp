#include "platform/dos.h"

#include <gtest/gtest.h>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using testing::TempDir;
using testing::write_file;

TEST(FileExists, FindsNamesTheWayDosDoes) {
  TempDir dir;
  std::string d = dir.path.string();
  write_file(dir.path / "src" / "Common.prg", "x");
  write_file(dir.path / "src" / "README", "x");
  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {d + "/src", true},                  // a directory counts
      {d + "/src/", false},                // a name ending in a separator names nothing
      {d + "/src/COMMON.PRG", true},       // a case variant of the name
      {d + "\\SRC\\common.prg", true},     // backslashes and a directory in another case
      {d + "/src/*.PRG", true},            // wildcards, case-blind
      {d + "/src/c?mmon.*", true},
      {d + "/src/*.*", true},
      {d + "/src/README.*", true},         // a name without "." matches NAME.*
      {d + "/src/*.TXT", false},
      {d + "/src/missing.prg", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(file_exists(c.name), c.found) << c.name;
}

TEST(ResolveName, PrefersTheExactNameThenTheFirstVariant) {
  TempDir dir;
  write_file(dir.path / "main.prg", "a");
  write_file(dir.path / "MAIN.PRG", "b");
  write_file(dir.path / "Main.Prg", "c");
  std::string d = dir.path.string() + "/";
  EXPECT_EQ(resolve_name(d + "main.prg"), d + "main.prg");
  EXPECT_EQ(resolve_name(d + "mAIN.prg"), d + "MAIN.PRG");  // byte order: "MAIN.PRG" < "Main.Prg"
  EXPECT_EQ(resolve_name(d + "new.txt"), d + "new.txt");
  EXPECT_EQ(find_files(d + "*.prg").size(), 3u);
}

TEST(InputFile, LineEndsAndTheEndOfFileMark) {
  TempDir dir;
  write_file(dir.path / "f", std::string("a\r\nb\nc\rd\r\n\r\ne\x1a" "ignored", 20));
  InputFile in;
  ASSERT_TRUE(in.open((dir.path / "f").string()));
  std::vector<std::string> lines, ends;
  for (std::string line; in.read_line(line);) {
    lines.push_back(line);
    ends.emplace_back(in.line_end());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"\r\n", "\n", "\r", "\r\n", "\r\n", ""}));
  EXPECT_EQ(in.rest_after_ctrl_z(),
            "\x1a"
            "ignore");
  write_file(dir.path / "g", "last");
  ASSERT_TRUE(in.open((dir.path / "g").string()));
  std::string line;
  EXPECT_TRUE(in.read_line(line));
  EXPECT_EQ(in.line_end(), "");
  EXPECT_FALSE(in.read_line(line));
  EXPECT_EQ(in.rest_after_ctrl_z(), "");     // no Ctrl-Z, nothing after it
  EXPECT_FALSE(in.open(dir.path.string()));  // a directory is not a file to read
}

TEST(DevicePath, MapsPrinterAndSerialNames) {
  EXPECT_EQ(device_path("lpt1"), "/dev/lp0");
  EXPECT_EQ(device_path("COM4:"), "/dev/ttyS3");
  EXPECT_EQ(device_path("LPT5"), "");
  EXPECT_EQ(device_path("LPT1::"), "");
  EXPECT_EQ(device_path("PRN"), "");
}

}  // namespace
}  // namespace scrivlox
