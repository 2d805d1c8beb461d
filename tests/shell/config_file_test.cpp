/*
 * Checks saving and reading of the settings file in both directions, on real files in a temporary
 * folder. Saving tests compare the bytes written, or read them back into a second context; reading
 * tests pass raw bytes through the fixture's helper and look at the options that result. Each
 * context starts from the defaults, so a setting the file fails to deliver shows up as its
 * default, such as 80 for the line length.
 */
#include "shell/config_file.h"

#include <gtest/gtest.h>

#include "../support/run_program.h"
#include "platform/headless_kit.h"
#include "shell/startup.h"

namespace scrivlox {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

struct ConfigTest : ::testing::Test {
  TempDir dir;
  Context ctx;
  // Built from dir, so it has to stay declared after it: members are initialised in the order of
  // declaration.
  std::string name = (dir.path / "SCRIVLOX.CFG").string();
  void SetUp() override { set_defaults(ctx); }
  // Each call overwrites the file and reads it into a fresh context, so several calls in one test
  // do not influence each other and the fixture's ctx stays as it was.
  Options read(const std::string& bytes) {
    write_file(name, bytes);
    Context c;
    set_defaults(c);
    config_file(c, kConfigRead, name);
    return c.opt;
  }
};

TEST_F(ConfigTest, DefaultSaveIsSixExactLines) {
  config_file(ctx, kConfigWrite, name);
  EXPECT_EQ(read_file(name),
            "\"DEFLNG\"      \" 0\"\r\n"
            "\"INDENT\"      \" 3\"\r\n"
            "\"LINLEN\"      \" 80\"\r\n"
            "\"PAGLNG\"      \" 60\"\r\n"
            "\"HEADER\"      \"\"\r\n"
            "\"STMRUL\"      \"LINES\"\r\n");
}

TEST_F(ConfigTest, RoundTripRestoresEverySavedSetting) {
  ctx.opt.local_vars = ctx.opt.global_vars = ctx.opt.local_keys = ctx.opt.global_keys = kOn;
  ctx.opt.language = 3;
  ctx.opt.indent_width = 2;
  ctx.opt.line_length = -5;
  ctx.opt.page_length = 66;
  // The comma and the double blanks survive because the value is written in quotes; unquoted, the
  // item would end at the comma.
  ctx.opt.page_header = "Totals, page \\P  of  run";
  ctx.opt.statements = StatementRules::kLanguage;
  config_file(ctx, kConfigWrite, name);
  std::string saved = read_file(name);
  // The six lines of a default save plus one for each of the four switches turned on above.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 10);
  Context back;
  set_defaults(back);
  config_file(back, kConfigRead, name);
  EXPECT_TRUE(back.opt.local_vars && back.opt.global_vars && back.opt.local_keys &&
              back.opt.global_keys);
  EXPECT_EQ(back.opt.language, 3);
  EXPECT_EQ(back.opt.indent_width, 2);
  EXPECT_EQ(back.opt.line_length, -5);
  EXPECT_EQ(back.opt.page_length, 66);
  EXPECT_EQ(back.opt.page_header, "Totals, page \\P  of  run");
  EXPECT_EQ(back.opt.statements, StatementRules::kLanguage);
}

TEST_F(ConfigTest, StatementRulesReadAsWrittenAndOldFilesAsLines) {
  struct Case {
    const char* name;
    const char* bytes;
    StatementRules rules;
  } cases[] = {
      {"a file from before the rules could be chosen",
       "\"DEFLNG\"      \" 0\"\r\n\"INDENT\"      \" 3\"\r\n\"HEADER\"      \"\"\r\n",
       StatementRules::kLines},
      {"language, loosely written", " stmrul , language \n", StatementRules::kLanguage},
      {"lines", "\"STMRUL\"      \"LINES\"\r\n", StatementRules::kLines},
      {"an unknown value", "\"STMRUL\"      \"BOTH\"\r\n", StatementRules::kLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.bytes).statements, c.rules);
  }
}

TEST_F(ConfigTest, ReadsItemsLooselyAndIgnoresTheUnknown) {
  // Mixes the three line ends (LF, a lone CR, CRLF), quoted and bare items and letter case in the
  // keys.
  Options o = read("  locvar , 0\n\"PaGlNg\",\"42.5\"\rUNKNOWN,\"x\"\r\n HEADER  ,  ab, cd\n");
  EXPECT_EQ(o.local_vars, kOn);  // the value is not looked at
  EXPECT_EQ(o.page_length, 42);
  EXPECT_EQ(o.page_header, "ab");  // the comma ends an unquoted item
  // A header with a double quote stops at it; the rest is read as the next key, which puts
  // the following line out of step.
  o = read("\"HEADER\"      \"say \"hi\"\"\r\n\"LINLEN\"      \" 70\"\r\n");
  EXPECT_EQ(o.page_header, "say ");
  EXPECT_EQ(o.line_length, 80);
}

TEST_F(ConfigTest, MalformedFilesAreReadAsFarAsTheyGo) {
  EXPECT_EQ(read("\"LINLEN\"").line_length, 80);                  // a key without a value
  EXPECT_EQ(read("\"HEADER\"      \"open").page_header, "open");  // unterminated quote
  EXPECT_EQ(read(std::string(1 << 20, 'x')).line_length, 80);     // 1 MB without a line end
  // The length is given because the leading zero byte would end a C string: 3 control bytes, 8 for
  // the quoted key, a comma and a digit make 13.
  EXPECT_EQ(read(std::string("\0\xff\x1a\"LINLEN\",1", 13)).line_length, 80);  // Ctrl-Z ends it
  EXPECT_EQ(read("").page_length, 60);
}

TEST_F(ConfigTest, AFileThatCannotBeWrittenIsReported) {
  std::string err_name = (dir.path / "err.txt").string();
  std::FILE* err = std::fopen(err_name.c_str(), "w");
  HeadlessKit kit(err);
  ctx.kit = &kit;
  config_file(ctx, kConfigWrite, (dir.path / "missing" / "SCRIVLOX.CFG").string());
  // Closed before the comparison so that buffered text reaches the file.
  std::fclose(err);
  EXPECT_EQ(read_file(err_name), "Cannot write configuration file " +
                                     (dir.path / "missing" / "SCRIVLOX.CFG").string() + ".\n");
}

}  // namespace
}  // namespace scrivlox
