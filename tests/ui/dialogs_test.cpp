// The settings dialogs and the file chooser, driven by scripted keys on the in-memory screen.
#include "ui/dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/memory_kit.h"
#include "ui/file_chooser.h"
#include "ui/help_viewer.h"

namespace scrivlox {
namespace {

namespace fs = std::filesystem;

// Screen position of a dialog-frame interior position (the frame's interior starts at 5, 5).
constexpr int kFrameRow = 4, kFrameCol = 4;

std::string help_dir() { return fs::path(SCRIVLOX_BINARY).parent_path().string() + "/"; }

// Each test queues its whole script of keys, clicks and checks on the kit first and then calls the
// dialog, which consumes the script before returning. GoogleTest builds a new fixture for each
// test, but passes of a loop inside one test share kit and opt. So such loops reset the options
// they change and check keys_left(), since a key left over would feed the next pass.
struct DialogTest : ::testing::Test {
  MemoryKit kit;
  Options opt;
  HelpTopics help;
  // Whether the option button or check box at a frame position shows as on.
  bool marked(int row, int col) {
    // The mark is one column to the right of the position given: marked(3, 35) reads screen row 7,
    // column 40. Clicks on these buttons add the same one, as in kFrameCol + 36.
    unsigned char c = kit.char_at(kFrameRow + row, kFrameCol + col + 1);
    return c != ' ';
  }
  // Backspace deletes to the left, so this relies on the cursor standing at the end of the text.
  // The count must cover the whole text, including a leading blank: a number field showing " 80"
  // needs three.
  void clear_field(int chars) { kit.press(KeyCode::kBackspace, chars); }
};

// --- Page Layout ---

TEST_F(DialogTest, PageLayoutShowsTheSettings) {
  opt.page_header = "Listing of \\N";
  // The callback is queued like a key, so the checks run while the dialog is open and waiting,
  // before the Esc below closes it.
  kit.at_this_point([](MemoryKit& k) {
    EXPECT_NE(k.row_text(kFrameRow).find(" Page Layout Options "), std::string::npos);
    EXPECT_EQ(k.text(kFrameRow + 2, kFrameCol + 37, 5), " 3   ");
    EXPECT_EQ(k.text(kFrameRow + 4, kFrameCol + 37, 5), " 80  ");
    EXPECT_EQ(k.text(kFrameRow + 6, kFrameCol + 37, 5), " 60  ");
    EXPECT_EQ(k.text(kFrameRow + 9, kFrameCol + 5, 13), "Listing of \\N");
    EXPECT_TRUE(k.shows("Number of Characters Per Line:"));
  });
  kit.press(KeyCode::kEsc);
  page_layout_dialog(kit, opt);
  EXPECT_FALSE(kit.window_open(1));
}

TEST_F(DialogTest, PageLayoutReadsNumbers) {
  struct Case {
    const char* typed;
    int16_t stored;
  } cases[] = {{"12abc", 12}, {"", 0}, {"7.5", 8}, {"6.5", 6}, {"  -4", -4}, {"99999", 32767}};
  // The table fixes how text becomes an int16_t: reading stops at the first character that doesn't
  // fit a number, leading blanks are skipped, and no digits give 0. Halves go to the even
  // neighbour (7.5 to 8, 6.5 to 6), and a value too large is held at 32767 rather than wrapping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The pass before stored its own number here. Without the reset the field would no longer hold
    // the three characters " 80" that clear_field(3) removes.
    opt.line_length = 80;
    kit.press(KeyCode::kTab);  // field 2, the line length
    clear_field(3);
    kit.type(c.typed);
    kit.press(KeyCode::kTab, 3);  // fields 3, 4, then Accept
    kit.press(KeyCode::kEnter);
    page_layout_dialog(kit, opt);
    EXPECT_EQ(opt.line_length, c.stored);
    EXPECT_EQ(opt.indent_width, 3);
    EXPECT_EQ(kit.keys_left(), 0u);
  }
}

TEST_F(DialogTest, PageLayoutStoresEveryFieldOnAccept) {
  kit.type("1");  // field 1: " 31"
  // Two Tabs pass over the line length without typing, which lets the test check that an untouched
  // field is stored back as 80.
  kit.press(KeyCode::kTab);
  kit.press(KeyCode::kTab);
  clear_field(3);
  kit.type("66");
  kit.press(KeyCode::kTab);
  kit.type("Page \\P");
  kit.click(kFrameRow + 11, kFrameCol + 7);  // Accept
  page_layout_dialog(kit, opt);
  EXPECT_EQ(opt.indent_width, 31);
  EXPECT_EQ(opt.line_length, 80);
  EXPECT_EQ(opt.page_length, 66);
  EXPECT_EQ(opt.page_header, "Page \\P");
}

TEST_F(DialogTest, PageLayoutLeavesOptionsOnCancelEscAndEnterInAField) {
  struct Case {
    const char* name;
    void (*finish)(MemoryKit&);
  } cases[] = {
      {"Esc", [](MemoryKit& k) { k.press(KeyCode::kEsc); }},
      // Shift+Tab from field 1 reaches Cancel.
      {"Cancel",
       [](MemoryKit& k) {
         k.press(KeyCode::kHome);
         k.press(KeyCode::kBackTab);
         k.press(KeyCode::kEnter);
       }},
      {"Cancel clicked", [](MemoryKit& k) { k.click(kFrameRow + 11, kFrameCol + 52); }},
      // Enter in a field does nothing: the dialog is still open for the Esc that follows.
      {"Enter in a field",
       [](MemoryKit& k) {
         k.press(KeyCode::kEnter);
         k.at_this_point([](MemoryKit& m) { EXPECT_TRUE(m.window_open(1)); });
         k.press(KeyCode::kEsc);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The digit would make the indent 39 if it were stored, so finding 3 afterwards proves that
    // the edit was dropped and not merely that nothing was typed.
    kit.type("9");
    c.finish(kit);
    page_layout_dialog(kit, opt);
    EXPECT_EQ(opt.indent_width, 3);
    EXPECT_EQ(kit.keys_left(), 0u);
  }
}

TEST_F(DialogTest, EditDialogTabOrderRunsThroughFieldsAndButtons) {
  // Four fields, Accept, Cancel and round again: six Tabs from field 1 come back to field 1,
  // so the typed digit lands in the indent field; five Shift+Tabs from there reach Accept.
  kit.press(KeyCode::kTab, 6);
  kit.type("4");                    // " 34"
  kit.press(KeyCode::kBackTab, 1);  // Cancel
  kit.press(KeyCode::kBackTab, 1);  // Accept
  kit.press(KeyCode::kEnter);
  page_layout_dialog(kit, opt);
  EXPECT_EQ(opt.indent_width, 34);
}

// --- Path Definitions ---

TEST_F(DialogTest, PathDialogStoresTheTextsAsTyped) {
  opt.config_path = "cfg/";
  opt.help_path = help_dir();
  // A made-up topic serves as a marker: loading topics again would replace the list, so finding it
  // unchanged shows that no reload took place.
  help.names = {"kept"};
  kit.type("x");  // config path "cfg/x", no separator added
  // The focus order here is config path, keyword path, help path, source path, indent extension,
  // Accept. Three Tabs from the first field therefore reach the source path, and the Tab counts in
  // the other path tests follow from the same order.
  kit.press(KeyCode::kTab, 3);
  kit.type("src");
  kit.press(KeyCode::kTab);
  kit.type("IND");
  kit.press(KeyCode::kTab);
  kit.press(KeyCode::kEnter);
  path_definitions_dialog(kit, opt, help);
  EXPECT_EQ(opt.config_path, "cfg/x");
  EXPECT_EQ(opt.source_path, "src");
  EXPECT_EQ(opt.indent_ext, "IND");
  // The help path did not change: no reload.
  EXPECT_EQ(help.names, std::vector<std::string>{"kept"});
}

TEST_F(DialogTest, PathDialogTakesLongPaths) {
  // All 120 characters must come back from the field, so neither typing nor storing may cut a path
  // of this length.
  std::string path(120, 'p');
  kit.press(KeyCode::kTab);
  kit.type(path);
  kit.press(KeyCode::kTab, 4);
  kit.press(KeyCode::kEnter);
  path_definitions_dialog(kit, opt, help);
  EXPECT_EQ(opt.keyword_path, path);
}

TEST_F(DialogTest, ChangedHelpPathReloadsTheTopics) {
  // The old path must differ from the typed one, because only a changed help path loads the
  // topics.
  opt.help_path = "";
  kit.press(KeyCode::kTab, 2);
  kit.type(help_dir());
  kit.press(KeyCode::kTab, 3);
  kit.press(KeyCode::kEnter);
  path_definitions_dialog(kit, opt, help);
  EXPECT_EQ(opt.help_path, help_dir());
  EXPECT_GT(help.names.size(), 10u);
  EXPECT_EQ(kit.keys_left(), 0u);
}

TEST_F(DialogTest, HelpPathWithoutHelpFilesShowsTheAlert) {
  opt.help_path = help_dir();
  help.names = {"old"};
  kit.press(KeyCode::kTab, 2);
  kit.type("nowhere/");
  kit.press(KeyCode::kTab, 3);
  // This Enter presses Accept, which stores the path and tries to load the topics. The second
  // Enter, after the check, answers the alert that the failed load puts up.
  kit.press(KeyCode::kEnter);
  kit.at_this_point(
      [](MemoryKit& k) { EXPECT_TRUE(k.shows("Help files not available, check file paths.")); });
  kit.press(KeyCode::kEnter);
  path_definitions_dialog(kit, opt, help);
  // A failed load leaves the list empty: topics from the former path must not stay behind under
  // the new one.
  EXPECT_TRUE(help.names.empty());
  EXPECT_EQ(kit.keys_left(), 0u);
}

TEST_F(DialogTest, PathDialogCancelKeepsEverything) {
  opt.help_path = "h/";
  kit.press(KeyCode::kTab, 2);
  kit.type("zz");
  kit.press(KeyCode::kEsc);
  path_definitions_dialog(kit, opt, help);
  EXPECT_EQ(opt.help_path, "h/");
}

// --- Output Device Selection ---

TEST_F(DialogTest, OutputDialogSelectsTheCurrentDevice) {
  struct Case {
    const char* name;
    int button;  // 1 None, 2 File, 3 Printer
  } cases[] = {{"LPT2", 3}, {"OUT.TXT", 2}, {"", 1}, {"None", 1}, {"NONE", 1}, {"a.tx", 3}};
  const int cols[] = {5, 20, 35};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opt.output_name = c.name;
    // Capturing by reference works because the callback runs inside output_device_dialog() below,
    // while c and cols still exist.
    kit.at_this_point([&](MemoryKit& k) {
      // All three buttons are compared in each case, so a second button left on fails as well as a
      // missing one. For "LPT2" the marks at columns 5, 20 and 35 must be off, off, on.
      for (int b = 1; b <= 3; ++b) EXPECT_EQ(marked(8, cols[b - 1]), b == c.button) << b;
      EXPECT_NE(k.text(kFrameRow + 9, kFrameCol + 10, 40).find(std::string("Output to: ") + c.name),
                std::string::npos);
    });
    kit.press(KeyCode::kEsc);
    output_device_dialog(kit, opt);
    EXPECT_EQ(opt.output_name, c.name);
  }
}

TEST_F(DialogTest, OutputNoneSwitchesTheOutputOff) {
  opt.output_name = "LPT1";
  opt.doc_output = kOn;
  // The focus starts on None, and no Accept follows: the Space alone has to store both the name
  // and the switched-off output.
  kit.type(" ");
  output_device_dialog(kit, opt);
  EXPECT_EQ(opt.output_name, "None");
  EXPECT_EQ(opt.doc_output, kOff);
}

TEST_F(DialogTest, OutputPrinterTakesThePortFromTheList) {
  opt.output_name = "None";
  kit.press(KeyCode::kTab, 2);
  kit.type(" ");
  kit.at_this_point([](MemoryKit& k) {
    EXPECT_TRUE(k.shows("LPT1"));
    EXPECT_TRUE(k.shows("COM4"));
  });
  kit.press(KeyCode::kDown, 5);
  // Enter takes the port under the bar, and this choice also switches the output on. As with None,
  // no Accept is needed.
  kit.press(KeyCode::kEnter);
  output_device_dialog(kit, opt);
  EXPECT_EQ(opt.output_name, "COM2");
  EXPECT_EQ(opt.doc_output, kOn);
}

TEST_F(DialogTest, OutputKeepsItsSettingWhenNoChoiceIsMade) {
  struct Case {
    const char* name;
    void (*keys)(MemoryKit&);
  } cases[] = {
      {"printer list cancelled",
       [](MemoryKit& k) {
         // Column 36 is the Printer button at 35 plus one for its mark; column 21 in the next case
         // is the File button in the same way. Each opens a further window, and the Esc leaves
         // that window without a choice.
         k.click(kFrameRow + 8, kFrameCol + 36);
         k.press(KeyCode::kEsc);
       }},
      {"chooser left with Esc",
       [](MemoryKit& k) {
         k.click(kFrameRow + 8, kFrameCol + 21);
         k.press(KeyCode::kEsc);
       }},
      {"Cancel",
       [](MemoryKit& k) {
         // Shift+Tab from None, the first stop, wraps round to Cancel, the last one.
         k.press(KeyCode::kBackTab);
         k.press(KeyCode::kEnter);
       }},
      // Enter on an option button and Space on Cancel do nothing.
      {"Enter on None, Space on Cancel",
       [](MemoryKit& k) {
         k.press(KeyCode::kEnter);
         k.press(KeyCode::kBackTab);
         k.type(" ");
         k.at_this_point([](MemoryKit& m) { EXPECT_TRUE(m.window_open(1)); });
         k.press(KeyCode::kEsc);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opt.output_name = "";
    opt.doc_output = kOff;
    c.keys(kit);
    output_device_dialog(kit, opt);
    EXPECT_EQ(opt.output_name, "");
    EXPECT_EQ(opt.doc_output, kOff);
    EXPECT_EQ(kit.keys_left(), 0u);
    // Handle 1 is the dialog's own window, so this checks that leaving a list or chooser without a
    // choice doesn't leave the dialog on the screen.
    EXPECT_FALSE(kit.window_open(1));
  }
}

// --- File Processing Options ---

TEST_F(DialogTest, ProcessingDialogShowsFlagsAndLanguage) {
  opt.global_vars = kOn;
  opt.local_keys = kOn;
  opt.language = 2;
  kit.at_this_point([&](MemoryKit& k) {
    // Row 3 holds the variable boxes and row 4 the keyword boxes, local at column 5 and global at
    // column 35. One box is on in each row, in different columns, so a mix-up of rows or columns
    // shows.
    EXPECT_FALSE(marked(3, 5));
    EXPECT_TRUE(marked(3, 35));
    EXPECT_TRUE(marked(4, 5));
    EXPECT_FALSE(marked(4, 35));
    EXPECT_TRUE(marked(9, 28));  // dBase IV
    EXPECT_FALSE(marked(9, 5));
    EXPECT_TRUE(marked(12, 5));  // the lines' rules
    EXPECT_FALSE(marked(12, 20));
    // The INCLUDE box never shows.
    EXPECT_FALSE(k.shows("INCLUDE"));
  });
  kit.press(KeyCode::kEsc);
  processing_options_dialog(kit, opt);
  EXPECT_EQ(opt.language, 2);
}

TEST_F(DialogTest, HiddenIncludeBoxKeepsItsPlaceInTheFocusOrder) {
  kit.press(KeyCode::kTab, 4);  // from box 1 to the removed INCLUDE box
  kit.type(" ");
  kit.at_this_point([](MemoryKit& k) { EXPECT_FALSE(k.shows("INCLUDE")); });
  kit.press(KeyCode::kTab);  // "None"
  kit.press(KeyCode::kTab);  // "FoxPro"
  kit.type(" ");
  kit.press(KeyCode::kTab, 6);  // dBase IV, FoxBase+, dBase III, Lines, Language, Accept
  kit.press(KeyCode::kEnter);
  processing_options_dialog(kit, opt);
  // The Space typed at the undrawn stop still toggles its flag, and Accept stores it. That
  // local_vars stays off shows the Space did not land on the first box.
  EXPECT_EQ(opt.process_includes, kOn);
  EXPECT_EQ(opt.language, 1);
  EXPECT_EQ(opt.local_vars, kOff);
}

TEST_F(DialogTest, ProcessingDialogTogglesAndStoresOnAccept) {
  opt.local_vars = kOn;
  opt.language = 7;                          // no button: stored back as it was
  kit.type(" ");                             // local variables off
  kit.click(kFrameRow + 4, kFrameCol + 36);  // global keywords on
  kit.click(kFrameRow + 4, kFrameCol + 36);  // and off again
  kit.click(kFrameRow + 3, kFrameCol + 36);  // global variables on
  kit.press(KeyCode::kEnter);                // on a check box: nothing
  kit.click(kFrameRow + 14, kFrameCol + 7);  // Accept
  processing_options_dialog(kit, opt);
  EXPECT_EQ(opt.local_vars, kOff);
  // The Enter came while the focus was on this box, so the value also shows that Enter does not
  // toggle it back.
  EXPECT_EQ(opt.global_vars, kOn);
  EXPECT_EQ(opt.global_keys, kOff);
  EXPECT_EQ(opt.language, 7);
}

TEST_F(DialogTest, ProcessingDialogCancelKeepsOptions) {
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and the braced list could not be looped over.
  for (auto keys : {+[](MemoryKit& k) { k.press(KeyCode::kEsc); },
                    +[](MemoryKit& k) {
                      k.press(KeyCode::kTab, 7);  // Cancel
                      k.type(" ");                // Space on Cancel: nothing
                      k.press(KeyCode::kEnter);
                    }}) {
    // Both the box and the language are changed before leaving, so the unchanged options below
    // prove that Cancel and Esc drop real edits. Six Tabs go from stop 1 to FoxPro at stop 7, and
    // seven more reach Cancel at 14.
    kit.type(" ");
    kit.press(KeyCode::kTab, 6);
    kit.type(" ");  // FoxPro
    keys(kit);
    processing_options_dialog(kit, opt);
    EXPECT_EQ(opt.local_vars, kOff);
    EXPECT_EQ(opt.language, 0);
    EXPECT_EQ(kit.keys_left(), 0u);
  }
}

TEST_F(DialogTest, ProcessingDialogChoosesTheStatementRules) {
  struct Case {
    const char* name;
    StatementRules before;
    void (*keys)(MemoryKit&);
    StatementRules after;
  } cases[] = {
      {"language clicked and accepted", StatementRules::kLines,
       [](MemoryKit& k) {
         k.click(kFrameRow + 12, kFrameCol + 21);
         k.click(kFrameRow + 14, kFrameCol + 7);
       },
       StatementRules::kLanguage},
      {"lines chosen by Tab and Space", StatementRules::kLanguage,
       [](MemoryKit& k) {
         k.press(KeyCode::kTab, 10);  // past the boxes and the languages to Lines
         k.type(" ");
         k.press(KeyCode::kTab, 2);  // Accept
         k.press(KeyCode::kEnter);
       },
       StatementRules::kLines},
      {"language chosen, then Esc", StatementRules::kLines,
       [](MemoryKit& k) {
         k.click(kFrameRow + 12, kFrameCol + 21);
         k.press(KeyCode::kEsc);
       },
       StatementRules::kLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, since an accepted case has stored its own choice. In the last case the
    // click picks the other rule and Esc must bring back the one set here.
    opt.statements = c.before;
    c.keys(kit);
    processing_options_dialog(kit, opt);
    EXPECT_EQ(opt.statements, c.after);
    EXPECT_EQ(kit.keys_left(), 0u);
  }
}

// --- File chooser ---

struct ChooserTest : DialogTest {
  fs::path root;
  fs::path old_cwd;
  void SetUp() override {
    DialogTest::SetUp();
    // mkdtemp() writes the final name over the X's, so it needs a writable string and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "scrivlox-chooser-XXXXXX").string();
    root = mkdtemp(pattern.data());
    // The names mix upper and lower case on purpose of the tests: they type names in another case
    // than the one on disk, and the list's order depends on case.
    for (const char* f : {"src/MAIN.PRG", "src/util.prg", "src/NOTES.TXT",
                          "src/a_rather_long_program_name.prg", "SUB/A.PRG", "out/OLD.TXT"}) {
      fs::create_directories((root / f).parent_path());
      std::ofstream(root / f) << "x\r\n";
    }
    old_cwd = fs::current_path();
    // The current directory belongs to the whole process, so TearDown must put it back. Tests use
    // it to tell names with a directory part, looked up from here, from bare names, looked up in
    // source_path.
    fs::current_path(root);
    // The trailing slash matters: the tests expect a chosen name to be source_path with the file
    // name directly behind it.
    opt.source_path = (root / "src").string() + "/";
  }
  void TearDown() override {
    // Leave the tree before deleting it, or the process would be left in a directory that no
    // longer exists.
    fs::current_path(old_cwd);
    fs::remove_all(root);
  }
  // Replaces the field's "*.*" with text and takes it with Enter.
  void spec(const std::string& text) {
    // Three Backspaces fit only the "*.*" of a newly opened chooser. After a refusal the field
    // still holds the refused text, so a second attempt must clear that text's own length instead
    // of calling spec() again.
    clear_field(3);
    kit.type(text);
    kit.press(KeyCode::kEnter);
  }
  // A text with every run of blanks made one: an alert breaks its rows at blanks.
  static std::string one_blank(const std::string& text) {
    std::string out;
    // A blank is kept only after a character that isn't one, so leading blanks vanish and a
    // trailing run leaves a single blank: "  a   b  " becomes "a b ".
    for (char c : text)
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    return out;
  }
  // The text of the current window, its rows joined by a blank: a long alert text runs on from
  // row to row, broken between words.
  static std::string window_text(MemoryKit& k) {
    int top, left, bottom, right, h = k.current_window();
    std::string text;
    if (k.window_rect(h, top, left, bottom, right))
      for (int r = 1; r <= bottom - top + 1; ++r) text += k.window_row(h, r) + " ";
    return one_blank(text);
  }
  void expect_alert(const std::string& text) {
    // The text is captured by value because the callback runs later, when the dialog reads the
    // queue; by then expect_alert() has returned and a temporary argument is gone.
    kit.at_this_point([text](MemoryKit& k) {
      EXPECT_NE(window_text(k).find(one_blank(text)), std::string::npos) << text << "\n"
                                                                         << k.screen_text();
    });
    kit.press(KeyCode::kEnter);
  }
};

TEST_F(ChooserTest, InvalidSpecificationsAreRefused) {
  // Nothing typed, and a directory without a file name, are refused; a backslash ends a directory
  // just as a slash does.
  for (const char* typed : {"", "sub/", "src\\"}) {
    SCOPED_TRACE(typed);
    std::string name = "kept";
    spec(typed);
    expect_alert(std::string(typed) + "  isn't a valid file specification.");
    // The alert's Enter returns to the chooser, which is still open, so an Esc is needed to leave
    // it.
    kit.press(KeyCode::kEsc);
    choose_file(kit, opt, kChooseInput, name);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(kit.keys_left(), 0u);
  }
}

TEST_F(ChooserTest, InputNameIsLookedUpInTheSourcePath) {
  std::string name;
  spec("missing.prg");
  expect_alert("not found.  Enter a new filename or check your path.");
  // The field keeps its text; the next attempt edits it.
  clear_field(11);
  kit.type("main.prg");  // letter case does not matter
  kit.press(KeyCode::kEnter);
  choose_file(kit, opt, kChooseInput, name);
  // The result keeps the letters as typed, "main.prg", though the file on disk is MAIN.PRG: the
  // lookup ignores case but doesn't take over the name found.
  EXPECT_EQ(name, opt.source_path + "main.prg");
}

TEST_F(ChooserTest, LongNamesAreValid) {
  std::string name;
  spec("a_rather_long_program_name.prg");
  choose_file(kit, opt, kChooseInput, name);
  EXPECT_EQ(name, opt.source_path + "a_rather_long_program_name.prg");
}

TEST_F(ChooserTest, WildcardListsSortedMatchesOfTheSourcePath) {
  std::string name;
  spec("*.PRG");
  kit.at_this_point([](MemoryKit& k) {
    int top, left, bottom, right;
    ASSERT_TRUE(k.window_rect(1, top, left, bottom, right));
    // Capitals sort before small letters, so MAIN.PRG precedes a_rather_long_program_name.prg. The
    // pattern "*.PRG" also finds the two names with a small extension.
    EXPECT_NE(k.window_row(1, 2).find("MAIN.PRG"), std::string::npos);
    EXPECT_NE(k.window_row(1, 3).find("a_rather_long_program_name.prg"), std::string::npos);
    EXPECT_NE(k.window_row(1, 4).find("util.prg"), std::string::npos);
    EXPECT_FALSE(k.shows("NOTES.TXT"));
  });
  kit.press(KeyCode::kDown, 2);
  kit.press(KeyCode::kEnter);
  choose_file(kit, opt, kChooseInput, name);
  EXPECT_EQ(name, opt.source_path + "util.prg");
  // The next free handle is 1 again only when the chooser and its list have both been closed.
  EXPECT_EQ(kit.next_window_handle(), 1);
}

TEST_F(ChooserTest, DirectoryPartIsRelativeToTheCurrentDirectory) {
  std::string name;
  spec("SUB\\a.prg");
  choose_file(kit, opt, kChooseInput, name);
  // The file is SUB/A.PRG in the current directory, not in source_path. The name comes back
  // exactly as typed, with its backslash and small letter and nothing put in front.
  EXPECT_EQ(name, "SUB\\a.prg");
}

TEST_F(ChooserTest, QuestionMarkWithOneMatchStillShowsTheList) {
  std::string name;
  spec("NOTES.TX?");
  kit.at_this_point([](MemoryKit& k) { EXPECT_TRUE(k.shows("NOTES.TXT")); });
  kit.press(KeyCode::kEnter);
  choose_file(kit, opt, kChooseInput, name);
  EXPECT_EQ(name, opt.source_path + "NOTES.TXT");
}

TEST_F(ChooserTest, CancelledPickListKeepsTheName) {
  std::string name = "before";
  spec("*.*");
  // This Esc leaves the list. The alert that follows takes its own Enter, and pick_file() then
  // reports the cancel as false without touching the name.
  kit.press(KeyCode::kEsc);
  expect_alert("No File Selected");
  EXPECT_FALSE(pick_file(kit, opt, kChooseInput, name));
  EXPECT_EQ(name, "before");
  EXPECT_EQ(kit.keys_left(), 0u);
}

TEST_F(ChooserTest, ExistingOutputFileNeedsYes) {
  struct Case {
    const char* name;
    KeyCode answer;
    bool taken;
  } cases[] = {
      {"Yes", KeyCode::kEnter, true}, {"No", KeyCode::kTab, false}, {"Esc", KeyCode::kEsc, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "before";
    // The file on disk is out/OLD.TXT, so the question must come up even when the typed name
    // differs in letter case.
    spec("out/old.txt");
    kit.at_this_point([](MemoryKit& k) {
      EXPECT_TRUE(k.shows("Output file already exists.  Do you want to overwrite it?"));
    });
    kit.press(c.answer);
    if (c.answer == KeyCode::kTab) kit.press(KeyCode::kEnter);  // "No"
    if (!c.taken) {
      // Still open with the text unchanged.
      kit.at_this_point([](MemoryKit& k) { EXPECT_TRUE(k.shows("out/old.txt")); });
      // Refusing to overwrite goes back to the open chooser, not out of it, so one more Esc is
      // needed before pick_file() returns false.
      kit.press(KeyCode::kEsc);
    }
    EXPECT_EQ(pick_file(kit, opt, kChooseOutput, name), c.taken);
    EXPECT_EQ(name, c.taken ? "out/old.txt" : "before");
    EXPECT_EQ(kit.keys_left(), 0u);
  }
}

TEST_F(ChooserTest, NewOutputNameIsTakenAtOnce) {
  std::string name;
  // No such file exists in the source path, so no question is asked and no answer is queued.
  spec("NEW.TXT");
  EXPECT_TRUE(pick_file(kit, opt, kChooseOutput, name));
  EXPECT_EQ(name, opt.source_path + "NEW.TXT");
  EXPECT_EQ(kit.keys_left(), 0u);
}

TEST_F(ChooserTest, OutputWildcardWithoutMatchIsRefused) {
  std::string name;
  spec("*.DOCS");
  // The message is wider than the box: its rows break between words (under /tmp, not inside
  // "found.").
  expect_alert("Input file: " + opt.source_path + "*.DOCS not found.  Enter a new filename or " +
               "check your path.");
  kit.press(KeyCode::kEsc);
  EXPECT_FALSE(pick_file(kit, opt, kChooseOutput, name));
}

TEST_F(ChooserTest, OutputDialogTakesTheChosenFile) {
  opt.output_name = "None";
  kit.press(KeyCode::kTab);
  kit.type(" ");  // File
  // These keys are meant for the chooser that the File button opens inside the dialog. Taking a
  // file there stores the name and switches the output on, again without Accept.
  spec("doc.txt");
  output_device_dialog(kit, opt);
  EXPECT_EQ(opt.output_name, opt.source_path + "doc.txt");
  EXPECT_EQ(opt.doc_output, kOn);
  EXPECT_EQ(kit.next_window_handle(), 1);
}

}  // namespace
}  // namespace scrivlox
