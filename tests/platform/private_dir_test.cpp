// The run's private directory: made under $TMPDIR with mode 0700, gone with what it holds.
#include "platform/private_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../support/run_program.h"

namespace scrivlox {
namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for the scope and puts back what it was.
struct TmpdirAs {
  std::string old;
  bool had;
  explicit TmpdirAs(const std::string& dir) : had(std::getenv("TMPDIR") != nullptr) {
    if (had) old = std::getenv("TMPDIR");
    setenv("TMPDIR", dir.c_str(), 1);
  }
  ~TmpdirAs() { had ? setenv("TMPDIR", old.c_str(), 1) : unsetenv("TMPDIR"); }
};

TEST(PrivateDirectory, MadeUnderTmpdirForItsUserAloneAndRemovedWithItsFiles) {
  testing::TempDir tmp;
  std::string made;
  {
    PrivateDirectory a, b;
    {
      TmpdirAs env(tmp.path.string());
      ASSERT_TRUE(a.create()) << a.error();
      ASSERT_TRUE(b.create()) << b.error();
    }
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
  PrivateDirectory c;
  {
    TmpdirAs env((tmp.path / "missing").string());
    EXPECT_FALSE(c.create());
  }
  EXPECT_NE(c.error().find("missing"), std::string::npos) << c.error();
  EXPECT_EQ(c.path(), "");
}

}  // namespace
}  // namespace scrivlox
