#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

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
      {d + "/src", true},               // a directory counts
      {d + "/src/", false},             // a name ending in a separator names nothing
      {d + "/src/COMMON.PRG", true},    // a case variant of the name
      {d + "\\SRC\\common.prg", true},  // backslashes and a directory in another case
      {d + "/src/*.PRG", true},         // wildcards, case-blind
      {d + "/src/c?mmon.*", true},
      {d + "/src/*.*", true},
      {d + "/src/README.*", true},  // a name without "." matches NAME.*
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
  // A backslash is DOS's separator only where the name does not exist as written.
  write_file(dir.path / "menu\\main.mpr", "d");
  write_file(dir.path / "sub" / "x.prg", "e");
  EXPECT_EQ(resolve_name(d + "menu\\main.mpr"), d + "menu\\main.mpr");
  EXPECT_TRUE(file_exists(d + "menu\\main.mpr"));
  EXPECT_EQ(WrittenNames().resolve(d + "menu\\main.mpr"), d + "menu\\main.mpr");
  EXPECT_EQ(resolve_name(d + "SUB\\X.PRG"), d + "sub/x.prg");
}

TEST(InputFile, LineEndsAndTheEndOfFileMark) {
  TempDir dir;
  write_file(dir.path / "f", std::string("a\r\nb\nc\rd\r\n\r\ne\x1a"
                                         "ignored",
                                         20));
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

// WrittenNames answers as resolve_name does, reading a directory once: a name that exists as
// written, the first case variant in byte order, a directory named in another case, a name
// with no variant; and it sees the files the run says it created, though not others' files.
TEST(WrittenNames, AnswersAsTheLookupWithEachDirectoryReadOnce) {
  TempDir dir;
  const std::string d = dir.path.string() + "/";
  write_file(dir.path / "sub" / "Main.SRC", "a");
  write_file(dir.path / "sub" / "MAIN.src", "b");
  write_file(dir.path / "sub" / "exact.src", "c");
  WrittenNames names;
  for (const std::string& name : {d + "sub/main.SRC", d + "SUB/main.src", d + "sub/exact.src",
                                  d + "Sub\\EXACT.SRC", d + "sub/none.src", d + "none/x.src"})
    EXPECT_EQ(names.resolve(name), resolve_name(name)) << name;
  EXPECT_EQ(names.resolve(d + "sub/main.src"), d + "sub/MAIN.src");

  write_file(dir.path / "sub" / "new.SRC", "d");
  names.created(d + "sub/new.SRC");
  EXPECT_EQ(names.resolve(d + "SUB/NEW.src"), d + "sub/new.SRC");
  write_file(dir.path / "sub" / "other.SRC", "e");  // not told: the directory was read before
  EXPECT_EQ(names.resolve(d + "sub/OTHER.src"), d + "sub/OTHER.src");
}

// next_line must give read_line's lines and line ends wherever the read buffer (64 KB) happens
// to end: in a line, between CR and LF, right behind a lone CR, or on the end-of-file mark; and
// tell rightly whether a line holds an "&", there too.
TEST(InputFile, NextLineGivesTheLinesOfReadLineAcrossTheReadBuffer) {
  TempDir dir;
  const std::string tail = "\r\nb\rc\n\r\nlast";
  const std::string ends("a\r\nb & c\nc\rd &&\r\n\r\ne\x1aign&red", 25);
  std::vector<std::string> texts = {ends, ""};
  for (std::size_t shift = 0; shift < 6; ++shift) {
    texts.push_back(std::string(65533 + shift, 'x') + tail);
    texts.push_back(std::string(65534 + shift, 'y') + "\x1a" + "after the mark");
    texts.push_back(std::string(65532 + shift, 'v') + "&" + tail + "&");
  }
  texts.push_back(std::string(200000, 'z') + "\r\n" + std::string(70000, 'w'));
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const std::string name = (dir.path / ("f" + std::to_string(t))).string();
    write_file(name, texts[t]);
    InputFile a, b, c;
    ASSERT_TRUE(a.open(name) && b.open(name) && c.open(name));
    // As the line loop does: the first two bytes taken as a probe and given back.
    unsigned char probe[2];
    std::size_t got = b.read_raw(probe, 2);
    b.unget(std::string(reinterpret_cast<char*>(probe), got));
    c.read_raw(probe, got);
    c.unget(std::string(reinterpret_cast<char*>(probe), got));
    // Each line with the line end it had.
    std::vector<std::string> want, seen;
    for (std::string line; a.read_line(line);)
      want.push_back(line + "|" + std::string(a.line_end()));
    for (std::string_view line; b.next_line(line);)
      seen.push_back(std::string(line) + "|" + std::string(b.line_end()));
    EXPECT_EQ(seen, want) << "text " << t;
    std::vector<std::string> marked;
    bool ampersand = false;
    for (std::string_view line; c.next_line(line, ampersand);) {
      marked.push_back(std::string(line) + "|" + std::string(c.line_end()));
      EXPECT_EQ(ampersand, line.find('&') != std::string_view::npos) << "text " << t;
    }
    EXPECT_EQ(marked, want) << "text " << t;
  }
}

// Whatever mix of pieces is written, and however the buffer (of a plain file or of a device)
// fills, the bytes arrive in order; a file moved from, or never opened, takes writes and drops
// them.
TEST(OutputFile, WritesEveryPieceInOrderAcrossItsBuffer) {
  TempDir dir;
  const std::string name = (dir.path / "out").string();
  for (const std::string& target : {name, std::string("/dev/null")}) {
    OutputFile out;
    ASSERT_TRUE(out.open(target)) << target;
    std::string want;
    std::size_t size = 1;
    for (int piece = 0; want.size() < 3u * 262144; ++piece) {
      const std::string text(size, char('a' + piece % 26));
      if (piece % 3 == 0) {
        out.write(text);
      } else if (piece % 3 == 1 && size <= OutputFile::kRoom) {
        std::memcpy(out.room(size), text.data(), size);
        out.wrote(size);
      } else {
        for (char c : text) out.put(c);
      }
      want += text;
      size = size * 7 % 70001 + 1;
    }
    OutputFile moved(std::move(out));
    out.write("dropped");
    out.put('x');
    std::memcpy(out.room(2), "yz", 2);
    out.wrote(2);
    EXPECT_TRUE(moved.close());
    if (target == name) {
      EXPECT_EQ(testing::read_file(name), want);
    }
  }
  OutputFile never;
  never.put('x');
  never.write("abc");
  EXPECT_TRUE(never.close());
}

TEST(DevicePath, MapsPrinterAndSerialNames) {
  EXPECT_EQ(device_path("lpt1"), "/dev/lp0");
  EXPECT_EQ(device_path("COM4:"), "/dev/ttyS3");
  EXPECT_EQ(device_path("LPT5"), "");
  EXPECT_EQ(device_path("LPT1::"), "");
  EXPECT_EQ(device_path("PRN"), "");
}

// Output to a default device node goes only to a character device that is already there; a
// fake root stands in for "/" so that no test writes to a real device.
TEST(DeviceNode, DefaultNodeMustBeACharacterDeviceAndIsNeverCreated) {
  TempDir root;
  std::string r = root.path.string();
  std::filesystem::create_directories(root.path / "dev");
  write_file(root.path / "dev" / "lp1", "a plain file left where the printer was");
  std::filesystem::create_symlink("/dev/null", root.path / "dev" / "ttyS0");
  struct Case {
    const char* name;
    std::string refusal;
  } cases[] = {
      {"LPT1", "there is no device " + r + "/dev/lp0"},
      {"lpt2:", r + "/dev/lp1 is not a device"},
      {"COM1", ""},
  };
  for (const Case& c : cases) {
    DeviceNode node = device_node(c.name, r);
    EXPECT_TRUE(node.default_node) << c.name;
    EXPECT_EQ(device_refusal(node), c.refusal) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(root.path / "dev" / "lp0"));

  // A variable that names a file is the user's choice: written, created if need be.
  std::string target = r + "/printer.txt";
  setenv("SCRIVLOX_LPT3", target.c_str(), 1);
  DeviceNode named = device_node("LPT3", r);
  EXPECT_EQ(named.path, target);
  EXPECT_FALSE(named.default_node);
  EXPECT_EQ(device_refusal(named), "");
  OutputFile out;
  EXPECT_TRUE(out.open("LPT3"));
  out.write("x");
  EXPECT_TRUE(out.close());
  unsetenv("SCRIVLOX_LPT3");
  EXPECT_EQ(testing::read_file(target), "x");
}

// The heading clock reads SOURCE_DATE_EPOCH in UTC, once; otherwise it gives the local time of
// the second it is read in.
TEST(HeadingClock, GivesTheFixedInstantOrTheLocalTimeOfNow) {
  setenv("SOURCE_DATE_EPOCH", "951782400", 1);  // 2000-02-29 00:00:00 UTC
  HeadingClock fixed;
  ClockTime t = fixed.now();
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
            std::vector<int>({2000, 2, 29, 0, 0, 0}));
  t = fixed.now();
  EXPECT_EQ(t.day, 29) << "the instant is read once";

  HeadingClock live;
  for (int round = 0; round < 3; ++round) {
    const std::time_t before = std::time(nullptr);
    t = live.now();
    if (std::time(nullptr) != before) continue;  // the second turned: read again
    std::tm tm{};
    localtime_r(&before, &tm);
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
              std::vector<int>({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                tm.tm_sec}));
  }
}

}  // namespace
}  // namespace scrivlox
