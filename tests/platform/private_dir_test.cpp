// The run's private directory: made under $TMPDIR with mode 0700, gone with what it holds.
#include "platform/private_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

namespace fs = std::filesystem;

TEST(PrivateDirectory, MadeUnderTmpdirForItsUserAloneAndRemovedWithItsFiles) {
  testing::TempDir tmp;
  setenv("TMPDIR", tmp.path.c_str(), 1);
  std::string made;
  {
    PrivateDirectory a, b;
    ASSERT_TRUE(a.create()) << a.error();
    ASSERT_TRUE(b.create()) << b.error();
    unsetenv("TMPDIR");
    made = a.path();
    EXPECT_EQ(made.rfind(tmp.path.string() + "/scrivlox-", 0), 0u) << made;
    EXPECT_NE(a.path(), b.path());
    struct stat st;
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    testing::write_file(made + "tavrel.var", "store");
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(fs::is_empty(tmp.path));

  // Where no directory can be made, the reason names the place.
  setenv("TMPDIR", (tmp.path / "missing").c_str(), 1);
  PrivateDirectory c;
  EXPECT_FALSE(c.create());
  unsetenv("TMPDIR");
  EXPECT_NE(c.error().find("missing"), std::string::npos) << c.error();
  EXPECT_EQ(c.path(), "");
}

}  // namespace
}  // namespace scrivlox
