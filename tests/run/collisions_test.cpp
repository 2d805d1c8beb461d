// The decision whether an output would replace one of the run's own files, over made-up
// device and inode numbers.
#include "run/collisions.h"

#include <gtest/gtest.h>

namespace scrivlox {
namespace {

TEST(OutputCollision, EachOutputAgainstTheRunsFiles) {
  // other_device shares inode 11 with main_prg but sits on device 2, so matching by inode alone
  // would wrongly report a source clash. fresh appears in none of the lists below.
  const FileId mak{1, 10}, main_prg{1, 11}, main_src{1, 12}, work{1, 13}, doc{1, 14}, common{1, 15},
      other_device{2, 11}, fresh{1, 99}, first_copy{1, 16};
  RunFiles files;
  files.sources = {{mak, "APP.MAK"}, {main_prg, "MAIN.PRG"}, {main_src, "MAIN.SRC"}};
  files.work_file = work;
  files.documentation = doc;
  // The name stored with a copy is that of the source it came from, and a clash with the copy
  // reports that name.
  files.copies = {{first_copy, "MAIN.PRG"}};
  // One file under two spellings: the lookup must stop at the first match, giving COMMON.PRG and
  // not common.prg.
  const std::vector<NamedFile> included = {{common, "COMMON.PRG"}, {common, "common.prg"}};

  const auto kDoc = OutputRole::kDocumentation;
  const auto kCopy = OutputRole::kIndentedCopy;
  struct Case {
    const char* name;
    OutputRole role;
    // Empty when the output does not exist yet, so there is nothing to replace and the result is
    // kNone.
    std::optional<FileId> output;
    Clash clash;
    const char* replaced;
  } cases[] = {
      {"documentation not there yet", kDoc, std::nullopt, Clash::kNone, ""},
      {"documentation over an unrelated file", kDoc, fresh, Clash::kNone, ""},
      {"documentation over the MAK list", kDoc, mak, Clash::kSource, "APP.MAK"},
      {"documentation over a MAK entry", kDoc, main_src, Clash::kSource, "MAIN.SRC"},
      {"documentation over the work file", kDoc, work, Clash::kWorkFile, ""},
      {"documentation over an included file is no concern of its own", kDoc, common, Clash::kNone,
       ""},
      {"same inode on another device", kDoc, other_device, Clash::kNone, ""},
      {"copy not there yet", kCopy, std::nullopt, Clash::kNone, ""},
      {"copy over its own source, which is also a source", kCopy, main_prg, Clash::kItself, ""},
      {"copy over a later MAK entry", kCopy, main_src, Clash::kSource, "MAIN.SRC"},
      {"copy over the work file", kCopy, work, Clash::kWorkFile, ""},
      {"copy over the documentation", kCopy, doc, Clash::kDocumentation, ""},
      {"copy over an included file, named as first included", kCopy, common, Clash::kIncluded,
       "COMMON.PRG"},
      {"copy over the copy of another source (MAIN.MPR after MAIN.PRG)", kCopy, first_copy,
       Clash::kCopy, "MAIN.PRG"},
      {"documentation over a copy is no concern of its own", kDoc, first_copy, Clash::kNone, ""},
      {"copy over an unrelated file", kCopy, fresh, Clash::kNone, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // main_prg is passed as the copy's own source in every case. It is also in files.sources, so
    // the check for kItself has to win over kSource. The included files count only for copies:
    // common gives kIncluded for kCopy but kNone for kDoc.
    Collision got = output_collision(c.role, c.output, main_prg, files, included);
    EXPECT_EQ(got.clash, c.clash);
    EXPECT_EQ(got.name, c.replaced);
  }
}

}  // namespace
}  // namespace scrivlox
