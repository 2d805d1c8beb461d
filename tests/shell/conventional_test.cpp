#include "shell/conventional.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/headless_kit.h"
#include "shell/command_line.h"
#include "shell/config_file.h"
#include "shell/startup.h"

namespace scrivlox {
namespace {

// Every field of the options, so that two settings can be compared whole.
std::string describe(const Options& o) {
  std::ostringstream s;
  s << "mak=" << o.mak_list << " doc=" << o.doc_output << " ind=" << o.make_indented
    << " lv=" << o.local_vars << " gv=" << o.global_vars << " lk=" << o.local_keys
    << " gk=" << o.global_keys << " inc=" << o.process_includes << " lang=" << o.language
    << " n=" << o.indent_width << " l=" << o.line_length << " p=" << o.page_length << " out='"
    << o.output_name << "' ext='" << o.indent_ext << "' hdr='" << o.page_header << "' in='"
    << o.input_name << "'";
  return s.str();
}

struct Parsed {
  ConventionalResult result;
  Options opt;
  bool doc_to_stdout = false;
};

Parsed conventional(std::vector<std::string> args) {
  args.insert(args.begin(), "scrivlox");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Context ctx;
  set_defaults(ctx);
  Parsed p;
  p.result = parse_conventional(static_cast<int>(args.size()), argv.data());
  if (!p.result.exit_now) apply_conventional(ctx, p.result);
  p.opt = ctx.opt;
  p.doc_to_stdout = ctx.doc_to_stdout;
  return p;
}

struct DosParsed {
  Options opt;
  bool batch = false;
};

DosParsed dos(const std::string& tail) {
  Context ctx;
  set_defaults(ctx);
  ctx.command_tail = tail;
  parse_command_line(ctx);
  return {ctx.opt, ctx.command_tail == kBatchMarker};
}

// A configuration file in a directory of its own, removed with the fixture.
class ConventionalConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "scrivlox-conv-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    Options o;
    o.line_length = 120;
    o.page_header = "From the file";
    std::ofstream(dir_ / "a.cfg", std::ios::binary) << config_text(o);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string cfg() const { return (dir_ / "a.cfg").string(); }
  std::filesystem::path dir_;
};

// The two forms reach the same settings: each row gives a DOS tail and the conventional
// arguments that mean the same, and what the settings must then hold.
TEST(Conventional, BothFormsSetTheSameOptions) {
  struct Case {
    const char* name;
    std::string tail;
    std::vector<std::string> args;
    std::function<bool(const Options&)> holds;
  } cases[] = {
      {"input", " /FMAIN.PRG", {"MAIN.PRG"}, [](auto& o) { return o.input_name == "MAIN.PRG"; }},
      {"input option",
       " /Fmain.prg",
       {"-f", "main.prg"},
       [](auto& o) { return o.input_name == "main.prg"; }},
      {"long input",
       " /Fmain.prg",
       {"--input=main.prg"},
       [](auto& o) { return o.input_name == "main.prg"; }},
      {"mak",
       " /M /Fall.mak",
       {"-m", "all.mak"},
       [](auto& o) { return o.mak_list == kOn && o.input_name == "all.mak"; }},
      {"output",
       " /OMAIN.LST",
       {"--output", "MAIN.LST"},
       [](auto& o) { return o.doc_output == kOn && o.output_name == "MAIN.LST"; }},
      {"device", " /OLPT1", {"-o", "LPT1"}, [](auto& o) { return o.doc_output == kOn; }},
      {"output none",
       " /OX /Onone",
       {"-o", "x", "-o", "none"},
       [](auto& o) { return o.doc_output == kOff && o.output_name == "none"; }},
      {"includes", " /I", {"-i"}, [](auto& o) { return o.process_includes == kOn; }},
      {"indent", " /N4", {"-n", "4"}, [](auto& o) { return o.indent_width == 4; }},
      {"indent half to even",
       " /N2.5",
       {"--indent=2.5"},
       [](auto& o) { return o.indent_width == 2; }},
      {"line length",
       " /L132",
       {"--line-length=132"},
       [](auto& o) { return o.line_length == 132; }},
      {"no wrapping", " /L0", {"-l0"}, [](auto& o) { return o.line_length == 0; }},
      {"leading number", " /L100x", {"-l", "100x"}, [](auto& o) { return o.line_length == 100; }},
      {"clamped", " /P99999", {"-p", "99999"}, [](auto& o) { return o.page_length == 32767; }},
      {"page length",
       " /P66",
       {"--page-length", "66"},
       [](auto& o) { return o.page_length == 66; }},
      {"vars local",
       " /VL",
       {"--vars=local"},
       [](auto& o) { return o.local_vars == kOn && o.global_vars == kOff; }},
      {"vars global",
       " /Vg",
       {"--vars=GLOBAL"},
       [](auto& o) { return o.local_vars == kOff && o.global_vars == kOn; }},
      {"keys both",
       " /KB",
       {"--keys=Both"},
       [](auto& o) { return o.local_keys == kOn && o.global_keys == kOn && !o.local_vars; }},
      {"language number", " /B2", {"-b", "2"}, [](auto& o) { return o.language == 2; }},
      {"foxpro", " /B1", {"--language=FoxPro"}, [](auto& o) { return o.language == 1; }},
      {"dbase4", " /B2", {"-b", "dbase4"}, [](auto& o) { return o.language == 2; }},
      {"foxbase", " /B3", {"-bfoxbase"}, [](auto& o) { return o.language == 3; }},
      {"dbase3", " /B4", {"--language", "DBASE3"}, [](auto& o) { return o.language == 4; }},
      {"none", " /B3 /B0", {"-b", "3", "-b", "none"}, [](auto& o) { return o.language == 0; }},
      {"language rounded", " /B3.5", {"-b", "3.5"}, [](auto& o) { return o.language == 4; }},
      {"indented",
       " /Sind",
       {"-sind"},
       [](auto& o) { return o.make_indented == kOn && o.indent_ext == "ind"; }},
      {"indented cut",
       " /Sindented",
       {"--indented=indented"},
       [](auto& o) { return o.indent_ext == "ind"; }},
      {"later wins",
       " /N2 /N5",
       {"-n", "2", "--indent=5"},
       [](auto& o) { return o.indent_width == 5; }},
      {"grouped flags",
       " /M /I /Fa.mak",
       {"-mi", "a.mak"},
       [](auto& o) { return o.mak_list == kOn && o.process_includes == kOn; }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The forms differ in their default heading only; the DOS form's blank one is asked for.
    c.args.insert(c.args.begin(), {"-H", ""});
    Parsed p = conventional(c.args);
    ASSERT_FALSE(p.result.exit_now) << p.result.message;
    DosParsed d = dos(c.tail);
    EXPECT_EQ(describe(p.opt), describe(d.opt));
    EXPECT_TRUE(c.holds(p.opt)) << describe(p.opt);
    EXPECT_FALSE(p.result.batch);
  }
}

TEST(Conventional, WhereTheFormsDiffer) {
  // The collision that the conventional form exists for: in the DOS form a "/" in a value
  // begins another token, here the name is one argument.
  DosParsed d = dos(" /Fsrc/main.prg");
  EXPECT_EQ(d.opt.input_name, "src/main.prg");
  EXPECT_EQ(d.opt.mak_list, kOn);  // "/main.prg" read again as /M
  Parsed p = conventional({"src/main.prg"});
  EXPECT_EQ(p.opt.input_name, "src/main.prg");
  EXPECT_EQ(p.opt.mak_list, kOff);

  // "--" lets an absolute path stand as the file.
  EXPECT_EQ(conventional({"--", "/src/main.prg"}).opt.input_name, "/src/main.prg");
  EXPECT_EQ(conventional({"-i", "--", "-odd.prg"}).opt.input_name, "-odd.prg");

  // The header keeps "_" and its blanks.
  EXPECT_EQ(dos(" /HMy_Listing").opt.page_header, "My Listing");
  EXPECT_EQ(conventional({"-H", "My Program_Listing"}).opt.page_header, "My Program_Listing");

  // -s without a value switches the copies on with the default extension; the DOS form's
  // empty /S changes nothing. A word after -s is the file, not the extension.
  EXPECT_EQ(dos(" /S").opt.make_indented, kOff);
  Parsed s = conventional({"-s", "main.prg"});
  EXPECT_EQ(s.opt.make_indented, kOn);
  EXPECT_EQ(s.opt.indent_ext, "SRC");
  EXPECT_EQ(s.opt.input_name, "main.prg");
  EXPECT_EQ(conventional({"--indented"}).opt.make_indented, kOn);

  // The conventional form's heading says where a page is unless -H or a configuration file
  // says otherwise; the DOS form keeps the blank one.
  EXPECT_EQ(conventional({"main.prg"}).opt.page_header, "\\N  \\S  \\D \\T  Page \\P");
  EXPECT_EQ(conventional({"-H", "", "main.prg"}).opt.page_header, "");
  EXPECT_EQ(dos(" /FMAIN.PRG").opt.page_header, "");

  // Abbreviated long options, as getopt_long allows them when they are unique.
  EXPECT_EQ(conventional({"--line=72"}).opt.line_length, 72);
}

// A first argument that names an existing file or directory, or a file in an existing
// directory (other than the root alone), is never a DOS option.
TEST(Conventional, ExistingPathIsNoDosOption) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "Fscrivlox-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  std::string file = tmpl + "/main.prg";
  std::ofstream(file) << "x";
  struct Case {
    std::string first;
    bool dos;
  } cases[] = {
      {"/FMAIN.PRG", true},
      {"/?", true},
      {"/G", true},
      {"/FMAIN.PRG /G", true},
      {"/Fapp/MAIN.PRG", true},  // no folder "/Fapp"
      {tmpl, false},
      {file, false},
      {tmpl + "/NOSUCH.PRG", false},  // mistyped, in a folder that exists
      {"/tmp/NOSUCH.PRG", false},
      {"-g", false},
      {"//x", false},
  };
  for (Case& c : cases) {
    std::string prog = "scrivlox";
    char* argv[] = {prog.data(), c.first.data(), nullptr};
    EXPECT_EQ(is_dos_form(2, argv), c.dos) << c.first;
  }
  std::filesystem::remove_all(tmpl);
}

TEST(Conventional, BatchCheckAndStandardOutput) {
  EXPECT_TRUE(dos(" /FMAIN.PRG /G").batch);
  struct Case {
    std::vector<std::string> args;
    bool batch, check, headless, to_stdout;
  } cases[] = {
      {{"main.prg"}, false, false, false, false},
      // A batch run never draws; with nothing else to write it documents to standard output.
      {{"-g", "main.prg"}, true, false, true, true},
      {{"main.prg", "--batch"}, true, false, true, true},
      {{"-g", "-o", "none", "main.prg"}, true, false, true, false},
      {{"-g", "-s", "main.prg"}, true, false, true, false},
      {{"--check", "main.prg"}, true, true, true, false},
      {{"--format=sarif", "main.prg"}, true, true, true, false},
      {{"--tags=tags", "main.prg"}, true, false, true, false},
      {{"--etags=-", "main.prg"}, true, false, true, false},
      {{"a.prg", "b.prg"}, true, false, true, true},
      {{"-g", "-o", "-", "main.prg"}, true, false, true, true},
      {{"--check", "-o-", "main.prg"}, true, true, true, true},
      {{"-g", "-o", "-", "-o", "main.lst", "main.prg"}, true, false, true, false},
  };
  for (const Case& c : cases) {
    Parsed p = conventional(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ASSERT_FALSE(p.result.exit_now) << p.result.message;
    EXPECT_EQ(p.result.batch, c.batch);
    EXPECT_EQ(p.result.check, c.check);
    EXPECT_EQ(p.result.force_headless, c.headless);
    EXPECT_EQ(p.doc_to_stdout, c.to_stdout);
  }
  Parsed p = conventional({"-g", "-o", "-", "main.prg"});
  EXPECT_EQ(p.opt.output_name, "-");
  EXPECT_EQ(p.opt.doc_output, kOn);
}

TEST(Conventional, UsageErrorsNameTheArgumentAndEndWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    const char* names;  // what the first line must contain
  } cases[] = {
      {{"--frobnicate"}, "'--frobnicate'"},
      {{"--frob=1"}, "'--frob'"},
      {{"-z"}, "'-z'"},
      {{"-mz"}, "'-z'"},
      {{"--in=x"}, "'--in' is ambiguous"},
      {{"--mak=yes"}, "'--mak' takes no value"},
      {{"--check=1"}, "'--check' takes no value"},
      {{"-f"}, "'-f' needs a value"},
      {{"--output"}, "'--output' needs a value"},
      {{"-o", ""}, "'' for -o"},
      {{"-n", "abc"}, "'abc' for -n"},
      {{"--indent="}, "'' for --indent"},
      {{"-l", "-5"}, "'-5' for -l"},
      {{"--page-length=x1"}, "'x1' for --page-length"},
      {{"-b", "cobol"}, "'cobol' for -b"},
      {{"--language=5"}, "'5' for --language"},
      {{"--language=-1"}, "'-1' for --language"},
      {{"--vars=L"}, "'L' for --vars"},
      {{"--keys=none"}, "'none' for --keys"},
      {{"--indented="}, "'' for --indented"},
      {{"-o", "-", "main.prg"}, "standard output"},
      {{"-m", "a.mak", "b.mak"}, "-m reads one MAK list"},
      {{"--check", "app.mak"}, "app.mak is named as a MAK list: -m reads it as one"},
      {{"-g", "-o", "-", "x.prg", "src/APP.Mak"}, "src/APP.Mak is named as a MAK list"},
      {{"--format=xml"}, "'xml' for --format"},
      {{"--check"}, "a batch run needs a FILE"},
      {{"-g", "-o", "out.lst"}, "a batch run needs a FILE"},
      {{"--ext=prg,"}, "'prg,' for --ext"},
      {{"--ext=.prg,a/b"}, "'.prg,a/b' for --ext"},
      {{"--tags="}, "'' for --tags"},
      {{"--format=json", "-o", "-", "m.prg"}, "only one of"},
      {{"--tags=-", "--etags=-", "m.prg"}, "only one of"},
      {{"-c", "no-such-file.cfg"}, "'no-such-file.cfg'"},
      {{"-n", "x", "--help"}, "'x' for -n"},  // the first word that is wrong decides
      // Values out of range, each naming the valid ones.
      {{"-n", "21"}, "'21' for -n (a number from 0 to 20)"},
      {{"-l", "5"}, "'5' for -l (0 for no wrapping, or a number from 20)"},
      {{"--line-length=19"}, "'19' for --line-length"},
      {{"-p", "0"}, "'0' for -p (a number from 6, the 5 heading lines and one more)"},
      {{"-p", "5"}, "'5' for -p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ConventionalResult r = conventional(c.args).result;
    EXPECT_TRUE(r.exit_now);
    EXPECT_EQ(r.status, 2);
    std::string first = r.message.substr(0, r.message.find('\n') + 1);
    EXPECT_EQ(first.rfind("scrivlox: ", 0), 0u) << r.message;
    EXPECT_NE(first.find(c.names), std::string::npos) << r.message;
    EXPECT_EQ(r.message.substr(first.size()), "Try 'scrivlox --help'.\n");
  }
}

// The smallest and largest values of each range, and words in any letter case.
TEST(Conventional, ValuesAtTheEndsOfTheirRangesAndWordsInAnyCase) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-n", "0"},
                                             {"-n", "20"},
                                             {"-l", "0"},
                                             {"-l", "20"},
                                             {"-p", "6"},
                                             {"--format=JSON", "m.prg"},
                                             {"--statements=Language", "m.prg"},
                                             {"--vars=Both"}}) {
    ConventionalResult r = conventional(args).result;
    EXPECT_FALSE(r.exit_now) << ::testing::PrintToString(args) << r.message;
  }
  EXPECT_EQ(conventional({"--format=SARIF", "m.prg"}).result.format, CheckFormat::kSarif);
}

// The statement rules: the language's for every run without the menu, the lines' for the
// menu; --statements chooses for either.
TEST(Conventional, StatementRulesByDefaultAndAsChosen) {
  struct Case {
    std::vector<std::string> args;
    StatementRules rules;
  } cases[] = {
      {{"-g", "m.prg"}, StatementRules::kLanguage},
      {{"--check", "m.prg"}, StatementRules::kLanguage},
      {{"--tags=tags", "m.prg"}, StatementRules::kLanguage},
      {{"-g", "--statements=lines", "m.prg"}, StatementRules::kLines},
      {{"m.prg"}, StatementRules::kLines},
      {{"--statements=language", "m.prg"}, StatementRules::kLanguage},
  };
  for (const Case& c : cases)
    EXPECT_EQ(conventional(c.args).opt.statements, c.rules) << ::testing::PrintToString(c.args);
}

TEST(Conventional, HelpAndVersionEndAtOnceWithStatus0) {
  ConventionalResult h = conventional({"-g", "--help", "--bogus"}).result;
  EXPECT_TRUE(h.exit_now);
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.message, conventional_help());
  ConventionalResult v = conventional({"--version"}).result;
  EXPECT_TRUE(v.exit_now);
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.message, std::string("scrivlox ") + SCRIVLOX_VERSION + "\n");
  EXPECT_EQ(conventional({"-h"}).result.message, conventional_help());
}

// The help is made from the parser's own table: every option it shows is accepted, and the
// text fits a terminal of 80 columns.
TEST(Conventional, HelpListsEveryOptionInEightyColumns) {
  const std::string help = conventional_help();
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 80u) << line;
  for (const char* name :
       {"--input=FILE", "--mak", "--output=NAME", "--config=FILE", "--includes", "--indent=N",
        "--line-length=N", "--page-length=N", "--header=TEXT", "--vars=local|global|both",
        "--keys=local|global|both", "--language=NAME|N", "--indented[=EXT]", "--batch", "--check",
        "--help", "--version"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
  for (const char* shorts : {"-f, ", "-m, ", "-o, ", "-c, ", "-i, ", "-n, ", "-l, ", "-p, ", "-H, ",
                             "-b, ", "-s, ", "-g, ", "-h, "})
    EXPECT_NE(help.find(shorts), std::string::npos) << shorts;
}

TEST_F(ConventionalConfig, ConfigurationFileTakesItsPlaceAmongTheOptions) {
  EXPECT_EQ(conventional({"-c", cfg(), "-l", "100"}).opt.line_length, 100);
  Parsed p = conventional({"-l", "100", "--config=" + cfg()});
  EXPECT_EQ(p.opt.line_length, 120);
  EXPECT_EQ(p.opt.page_header, "From the file");
  // The DOS form agrees.
  EXPECT_EQ(dos(" /C" + cfg() + " /L100").opt.line_length, 100);
  EXPECT_EQ(dos(" /L100 /C" + cfg()).opt.line_length, 120);
}

// Problems in the compilers' form, whatever piece of them is missing.
TEST(Conventional, ProblemLinesInTheCompilersForm) {
  struct Case {
    Problem p;
    const char* line;
  } cases[] = {
      {{"main.prg", 12, "ENDDO statement encountered without corresponding DO statement"},
       "main.prg:12: ENDDO statement encountered without corresponding DO statement\n"},
      {{"lib/a.prg", 3, "Open IF..ENDIF from line    2"},
       "lib/a.prg:3: Open IF..ENDIF from line    2\n"},
      {{"", 0, "File x.prg does not exist."}, "scrivlox: File x.prg does not exist.\n"},
      {{"", 0, "Cannot open|out.lst"}, "scrivlox: Cannot open out.lst\n"},
      {{"x.prg", 0, "cannot be read"}, "x.prg: cannot be read\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(problem_line(c.p), c.line);
}

}  // namespace
}  // namespace scrivlox
