// A file the run found through its source path is named from the run's directory; every other
// name stays as the run was given it.
#include "run/report_paths.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

TEST(ReportPaths, FilesFoundThroughTheSourcePathAreNamedFromTheStartDirectory) {
  struct Case {
    const char* name;
    std::string source_path, path;
    bool included, listed;
    std::string want;
  } cases[] = {
      {"an INCLUDE file", "/home/me/app/", "/home/me/app/sub.h", true, false, "sub.h"},
      {"a MAK entry", "/home/me/app/", "/home/me/app/main.prg", false, true, "main.prg"},
      {"a source given so", "/home/me/app/", "/home/me/app/main.prg", false, false,
       "/home/me/app/main.prg"},
      {"a source path in a folder", "/home/me/app/lib/", "/home/me/app/lib/sub.h", true, false,
       "lib/sub.h"},
      {"a source path elsewhere", "/home/other/", "/home/other/sub.h", true, false,
       "/home/other/sub.h"},
      {"a name with a folder of its own", "/home/me/app/", "/home/me/app/inc/sub.h", true, false,
       "/home/me/app/inc/sub.h"},
      {"a name relative already", "/home/me/app/", "src/sub.h", true, false, "src/sub.h"},
      {"no source path", "", "/home/me/app/sub.h", true, false, "/home/me/app/sub.h"},
  };
  for (const Case& c : cases) {
    const ReportPaths paths{c.source_path, "/home/me/app/", c.listed};
    EXPECT_EQ(paths.shown(c.path, c.included), c.want) << c.name;
  }
}

}  // namespace
}  // namespace scrivlox
