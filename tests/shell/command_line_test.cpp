/*
 * Checks how a DOS-style command tail becomes options. Most tests hand a tail to parse(), which
 * runs the parser in process on a fresh Context, and then compare the options it returns; nothing
 * carries over from one call to the next. One test puts a configuration file among the options to
 * show that settings apply from left to right. The last runs the built program, since it is about
 * output, exit status and files.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "../support/run_program.h"
#include "shell/config_file.h"
#include "shell/startup.h"

namespace scrivlox {
namespace {

using testing::TempDir;

struct Parsed {
  Options opt;
  bool batch;
};

// The defaults are set before the tail is parsed, so an option the tail does not name shows its
// default. The parser reports batch mode by leaving kBatchMarker in command_tail, which is why
// that field is compared after the call.
Parsed parse(const std::string& tail) {
  Context ctx;
  ctx.program_dir = "/opt/tools/";
  ctx.start_dir = "/home/user/src/";
  set_defaults(ctx);
  ctx.command_tail = tail;
  parse_command_line(ctx);
  return {ctx.opt, ctx.command_tail == kBatchMarker};
}

TEST(ParseCommandLine, AppliesEachDesignator) {
  EXPECT_FALSE(parse("").batch);
  Parsed p = parse(" /fPROG.PRG /M /I /N4 /L100 /P66 /HMy_Program_Listing /B2 /Sindented");
  EXPECT_EQ(p.opt.input_name, "PROG.PRG");
  EXPECT_TRUE(p.opt.mak_list && p.opt.process_includes && p.opt.make_indented);
  EXPECT_EQ(p.opt.indent_width, 4);
  EXPECT_EQ(p.opt.line_length, 100);
  EXPECT_EQ(p.opt.page_length, 66);
  EXPECT_EQ(p.opt.page_header, "My Program Listing");
  EXPECT_EQ(p.opt.language, 2);
  EXPECT_EQ(p.opt.indent_ext, "ind");
  EXPECT_FALSE(p.batch);
}

TEST(ParseCommandLine, OutputAndConcordanceValues) {
  struct Case {
    const char* tail;
    int doc_output;
    const char* output_name;
  } outputs[] = {
      {" /OLPT1", -1, "LPT1"},
      {" /ONONE", 0, "NONE"},
      {" /Onone", 0, "none"},
      {" /O", 0, ""},
  };
  // NONE is matched whatever its case, but the name is kept as typed; an empty value gives 0 as
  // well.
  for (const Case& c : outputs) {
    Parsed p = parse(c.tail);
    EXPECT_EQ(p.opt.doc_output, c.doc_output) << c.tail;
    EXPECT_EQ(p.opt.output_name, c.output_name) << c.tail;
  }
  struct Conc {
    const char* tail;
    int lv, gv, lk, gk;
  } conc[] = {
      {" /Vb", -1, -1, 0, 0}, {" /VL", -1, 0, 0, 0}, {" /Kg", 0, 0, 0, -1},
      {" /VLG", 0, 0, 0, 0},  {" /V", 0, 0, 0, 0},   {" /VL /VG", -1, -1, 0, 0},
  };
  // Flags are -1 for on. Separate tokens add up, so /VL /VG sets both, while the two letters in
  // one token, /VLG, set neither.
  for (const Conc& c : conc) {
    Parsed p = parse(c.tail);
    EXPECT_EQ(p.opt.local_vars, c.lv) << c.tail;
    EXPECT_EQ(p.opt.global_vars, c.gv) << c.tail;
    EXPECT_EQ(p.opt.local_keys, c.lk) << c.tail;
    EXPECT_EQ(p.opt.global_keys, c.gk) << c.tail;
  }
}

TEST(ParseCommandLine, TokenRulesAndOddCases) {
  // /S alone changes nothing; the extension is cut to three characters.
  EXPECT_FALSE(parse(" /S").opt.make_indented);
  EXPECT_EQ(parse(" /S").opt.indent_ext, "SRC");
  // A "/" inside a value begins another token: /b is the language with an empty value.
  Parsed p = parse(" /B3 /Ha/b");
  EXPECT_EQ(p.opt.page_header, "a/b");
  EXPECT_EQ(p.opt.language, 0);
  // /G anywhere gives batch mode after every option is applied.
  p = parse(" /G /FMAIN.PRG /OLPT1");
  EXPECT_TRUE(p.batch);
  EXPECT_EQ(p.opt.input_name, "MAIN.PRG");
  // Text outside tokens and unknown designators are ignored; the later option wins.
  p = parse(" MAIN.PRG /X /L70 /L90 /Q");
  EXPECT_EQ(p.opt.input_name, "");
  EXPECT_EQ(p.opt.line_length, 90);
  // Numbers are rounded half to even and clamped to 16 bits.
  p = parse(" /N2.5 /L99999 /P-70000");
  // 2.5 lies midway between 2 and 3 and goes to the even 2; 99999 and -70000 stop at the ends of
  // the 16-bit range.
  EXPECT_EQ(p.opt.indent_width, 2);
  EXPECT_EQ(p.opt.line_length, 32767);
  EXPECT_EQ(p.opt.page_length, -32768);
}

TEST(ParseCommandLine, ConfigurationFileTakesItsPlaceInTheOrder) {
  TempDir dir;
  std::string cfg = (dir.path / "A.CFG").string();
  testing::write_file(cfg, "\"LINLEN\"      \" 120\"\r\n");
  // The file sets 120 at the point where /C stands, so whichever of /C and /L comes later wins.
  EXPECT_EQ(parse(" /C" + cfg + " /L100").opt.line_length, 100);
  EXPECT_EQ(parse(" /L100 /C" + cfg).opt.line_length, 120);
  EXPECT_EQ(parse(" /L100 /C" + cfg + "X").opt.line_length, 100);  // missing: skipped
}

TEST(SyntaxText, IsPrintedAloneAndEndsTheProgram) {
  TempDir dir;
  auto r = testing::run_in(dir.path, SCRIVLOX_BINARY, {"/G", "/FX.PRG", "/Oout.txt", "/?"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, syntax_text());
  // The comparison above would still hold if syntax_text() itself changed; the line count and the
  // first line pin the text.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 23);
  EXPECT_EQ(r.out.substr(0, 28), "Syntax:  SCRIVLOX [options]\n");
  EXPECT_FALSE(testing::fs::exists(dir.path / "out.txt"));
}

}  // namespace
}  // namespace scrivlox
