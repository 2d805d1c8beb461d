// Where the program looks for its data and keeps its configuration, on fake install trees.
#include "shell/program_places.h"

#include <gtest/gtest.h>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

using testing::TempDir;
using testing::write_file;

TEST(ProgramPlaces, BesideTheProgramFirstThenShareScrivlox) {
  TempDir tree;
  const std::string t = tree.path.string() + "/";
  write_file(tree.path / "build" / "SCRIVLOX.HP1", "help");
  write_file(tree.path / "share" / "scrivlox" / "FOXPRO.WKY", "keys");
  write_file(tree.path / "bin" / "scrivlox", "");
  write_file(tree.path / "keys" / "bin" / "DBASEIV.WKY", "keys");
  write_file(tree.path / "alone" / "bin" / "scrivlox", "");
  struct Case {
    const char* name;
    std::string program_dir, data_dir, config_dir;
    bool installed;
  } cases[] = {
      // A build tree: the help files beside the program, though a share/ folder is near.
      {"build tree", t + "build/", t + "build/", t + "build/", false},
      {"keyword file beside", t + "keys/bin/", t + "keys/bin/", t + "keys/bin/", false},
      {"installed", t + "bin/", t + "share/scrivlox/", "/home/u/.config/scrivlox/", true},
      // Nothing anywhere: the classic place, where a missing file is reported as before.
      {"no data", t + "alone/bin/", t + "alone/bin/", t + "alone/bin/", false},
      {"unknown program folder", "", "", "", false},
  };
  for (const Case& c : cases) {
    ProgramPlaces p = program_places(c.program_dir, "/home/u/.config/");
    EXPECT_EQ(p.data_dir, c.data_dir) << c.name;
    EXPECT_EQ(p.config_dir, c.config_dir) << c.name;
    EXPECT_EQ(p.installed, c.installed) << c.name;
  }
}

}  // namespace
}  // namespace scrivlox
