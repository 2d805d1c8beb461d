// Source files are only ever read: a run of a sample application with every option on leaves
// each source, the MAK list and every included file with the same bytes, inode and
// modification time, also when the indented copies would take the sources' own names.
#include <gtest/gtest.h>

#include "reliability_support.h"

namespace scrivlox::reliability {
namespace {

struct Stamp {
  std::string bytes;
  ino_t inode;
  struct timespec modified;
};

std::map<std::string, Stamp> stamps(const fs::path& dir) {
  std::map<std::string, Stamp> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    struct stat st;
    stat(e.path().c_str(), &st);
    out[e.path().filename().string()] = {read_file(e.path()), st.st_ino, st.st_mtim};
  }
  return out;
}

class SourcesUntouched : public ::testing::TestWithParam<const char*> {};

TEST_P(SourcesUntouched, EveryOptionLeavesTheSourcesAsTheyWere) {
  Workspace ws;
  fs::copy(fs::path(SCRIVLOX_FIXTURES) / "reliability" / "sources-untouched", ws.work);
  fs::path built = fs::path(SCRIVLOX_BINARY).parent_path();
  if (fs::exists(built / "FOXPRO.WKY")) fs::copy_file(built / "FOXPRO.WKY", ws.bin / "FOXPRO.WKY");
  // Old times: a write within the same second as the copy could not hide.
  const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
  for (const auto& e : fs::directory_iterator(ws.work))
    utimensat(AT_FDCWD, e.path().c_str(), old, 0);
  auto before = stamps(ws.work);

  Child run = start(ws, {"/FAPP.MAK", "/M", "/Oout.doc", "/VB", "/KB", "/B1", "/I",
                         std::string("/S") + GetParam(), "/N2", "/L60", "/P30", "/G"});
  ASSERT_TRUE(run.wait());
  EXPECT_TRUE(run.exited_with(0));

  auto after = stamps(ws.work);
  for (const auto& [name, was] : before) {
    const Stamp& now = after.at(name);
    EXPECT_TRUE(now.bytes == was.bytes) << name << ": bytes changed";
    EXPECT_EQ(now.inode, was.inode) << name << ": replaced";
    EXPECT_EQ(now.modified.tv_sec, was.modified.tv_sec) << name << ": modified";
    EXPECT_EQ(now.modified.tv_nsec, was.modified.tv_nsec) << name << ": modified";
  }
  EXPECT_NE(read_file(ws.work / "out.doc").find("Table of Contents"), std::string::npos);
}

// "ind" gives copies beside the sources; "PRG" and "prg" name the sources themselves.
INSTANTIATE_TEST_SUITE_P(Reliability, SourcesUntouched, ::testing::Values("ind", "PRG", "prg"));

}  // namespace
}  // namespace scrivlox::reliability
