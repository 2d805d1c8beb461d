// The status panel and the menu commands, on the in-memory screen.
#include "shell/main_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/memory_kit.h"
#include "shell/startup.h"

namespace scrivlox {
namespace {

// The panel's frame as the terminal shows it, the rest as it is.
std::string readable(const std::string& row) {
  // Unsigned, because the frame codes lie above 127: as a signed char, 201 would be -55 and match
  // no case. Trailing blanks are dropped below so that the expected rows need no padding.
  std::string out;
  for (unsigned char c : row) {
    switch (c) {
      case 201:
        out += "╔";
        break;
      case 187:
        out += "╗";
        break;
      case 200:
        out += "╚";
        break;
      case 188:
        out += "╝";
        break;
      case 186:
        out += "║";
        break;
      case 205:
        out += "═";
        break;
      default:
        out += char(c);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A shell on the in-memory screen, brought to the point where the panel and the menu bar stand and
// the first key is awaited. The context points at the kit beside it, so pass a Shell by reference:
// in a copy, ctx.kit would still point at the first one's kit.
struct Shell {
  MemoryKit kit;
  Context ctx;
  Shell() {
    // Comes first because status_panel and define_menu_bar receive only the context and reach the
    // screen through this pointer.
    ctx.kit = &kit;
    set_defaults(ctx);
    ctx.opt.config_path = ctx.opt.keyword_path = ctx.opt.help_path = "";
    kit.screen_init();
    kit.clear_screen();
    status_panel(ctx, PanelGroup::kFrameAndValues);
    kit.menu_init();
    kit.toolkit_init();
    define_menu_bar(ctx);
    status_panel(ctx, PanelGroup::kValues);
  }
  // Queues the keys that choose an entry by its title's and its own access letter.
  void pick(char title, char entry) {
    // Nothing happens yet: the keys wait in the queue until command() reads them. Whatever a test
    // queues after pick() is therefore met by the dialog that the entry opens.
    kit.alt(title);
    kit.type(std::string(1, entry));
  }
  // Runs the menu loop once: one key read, the pending choice carried out.
  bool command() {
    // The choice has to be pending before menu_command is called, so both steps are checked here.
    // The result is true when the program is to end, as after Exit.
    EXPECT_EQ(kit.menu_inkey(), "menu");
    EXPECT_TRUE(kit.menu_check(2));
    return menu_command(ctx);
  }
};

TEST(StatusPanel, DefaultScreenCellByCell) {
  Shell s;
  // One string for each screen row. Rows and columns count from 1 in the kit, so row r is compared
  // with expected[r - 1].
  const char* expected[] = {
      "  File  Options  Run  Help",
      "",
      " ╔═══════════════════════════════════════════════════════════════════════════╗",
      " ║  Input File:                                                              ║",
      " ║  Output to:                                                               ║",
      " ║  MAK File?: No                                                            ║",
      " ║  Create formatted source files?: No      Extension:                       ║",
      " ║                                                                           ║",
      " ║   Local Concordance:   Variable: No     Keyword: No                       ║",
      " ║  Global Concordance:   Variable: No     Keyword: No                       ║",
      " ║                                                                           ║",
      " ║  Line Length:  80      Lines per Page:   60                               ║",
      " ║  Number of Characters to Indent:    3                                     ║",
      " ║  Page Header:                                                             ║",
      " ║                                                                           ║",
      " ║ Version of xBase:   None                                                  ║",
      " ║                                                                           ║",
      " ║                                                                           ║",
      " ║                                                                           ║",
      " ║                                                                           ║",
      " ║                                                                           ║",
      " ║                                                                           ║",
      " ║                                                                           ║",
      " ╚═══════════════════════════════════════════════════════════════════════════╝",
      "",
  };
  for (int r = 1; r <= kScreenRows; ++r)
    EXPECT_EQ(readable(s.kit.row_text(r)), expected[r - 1]) << "row " << r;

  // Corners by code; the interior keeps code 0 where nothing is written.
  EXPECT_EQ(s.kit.char_at(3, 2), 201);
  EXPECT_EQ(s.kit.char_at(3, 78), 187);
  EXPECT_EQ(s.kit.char_at(24, 2), 200);
  EXPECT_EQ(s.kit.char_at(24, 78), 188);
  // The row text shows such a cell as a blank; only its code tells it from a blank that was
  // written.
  EXPECT_EQ(s.kit.char_at(20, 40), 0);
  // One column right of the frame, where the cleared screen still shows.
  EXPECT_EQ(s.kit.char_at(24, 79), ' ');
  // Panel text bright white on blue.
  for (auto [r, c] : {std::pair{4, 5}, {12, 19}, {16, 23}, {3, 2}}) {
    // The cells are a label, the first digit of the line length, the start of the language field
    // and a frame corner.
    EXPECT_EQ(s.kit.fg_at(r, c), 15);
    EXPECT_EQ(s.kit.bg_at(r, c), 1);
  }
}

TEST(StatusPanel, ValuesAreCutAndRedrawnByGroup) {
  Shell s;
  Options& o = s.ctx.opt;
  o.input_name = std::string(57, 'i') + "JK";   // 59: the K is cut
  o.page_header = std::string(59, 'h') + "XY";  // 61: the Y is cut
  o.output_name = "LPT1";
  o.mak_list = kOn;
  o.make_indented = kOn;
  // One switch from each row and each column of the concordance table, so a value drawn in its
  // neighbour's place would show.
  o.local_keys = o.global_vars = kOn;
  o.language = 4;
  o.line_length = 132;
  o.page_length = -5;
  status_panel(s.ctx, PanelGroup::kValues);
  EXPECT_EQ(s.kit.text(4, 17, 58), std::string(57, 'i') + "J");
  // The field is 58 columns wide, 17 to 74, so column 75 must still be unwritten. The header below
  // has 60, from 5 to 64.
  EXPECT_EQ(s.kit.char_at(4, 75), 0);
  EXPECT_EQ(s.kit.text(15, 5, 60), std::string(59, 'h') + "X");
  EXPECT_EQ(s.kit.char_at(15, 65), 0);
  EXPECT_EQ(s.kit.text(5, 17, 5), "LPT1 ");
  EXPECT_EQ(s.kit.text(6, 16, 3), "Yes");
  EXPECT_EQ(s.kit.text(7, 37, 3), "Yes");
  EXPECT_EQ(s.kit.text(7, 57, 5), "SRC  ");
  EXPECT_EQ(s.kit.text(9, 37, 20), "No     Keyword: Yes ");
  EXPECT_EQ(s.kit.text(10, 37, 20), "Yes    Keyword: No  ");
  EXPECT_EQ(s.kit.text(16, 23, 9), "dBase III");
  // The first column of a number field belongs to the sign: 132 has a blank at column 18 and
  // starts at 19, while -5 has its minus in column 44, the first of its own field.
  EXPECT_EQ(s.kit.text(12, 18, 5), " 132 ");
  EXPECT_EQ(s.kit.text(12, 44, 5), "-5   ");

  // A shorter value leaves nothing of the longer one; each group draws only its own values.
  o.input_name = "A.PRG";
  o.language = 1;
  // Changed without drawing its group, so row 5 must go on showing LPT1.
  o.output_name = "changed";
  status_panel(s.ctx, PanelGroup::kInputFile);
  EXPECT_EQ(s.kit.text(4, 17, 10), "A.PRG     ");
  EXPECT_EQ(s.kit.text(5, 17, 5), "LPT1 ");
  status_panel(s.ctx, PanelGroup::kProcessing);
  EXPECT_EQ(s.kit.text(16, 23, 9), "FoxPro   ");
  o.make_indented = kOff;
  status_panel(s.ctx, PanelGroup::kIndentedSource);
  // The 25 columns end at 61 and take in the extension field at 57, which is blanked when the
  // copies are off.
  EXPECT_EQ(s.kit.text(7, 37, 25), "No      Extension:       ");

  // A language with no name leaves the field as it was.
  o.language = 7;
  status_panel(s.ctx, PanelGroup::kProcessing);
  EXPECT_EQ(s.kit.text(16, 23, 9), "FoxPro   ");
}

// The File menu's MAK File entry carries the check mark in its first column.
bool mak_entry_marked(Shell& s) {
  // Opens the File menu, looks at the entry while the menu is down, and closes it with Esc. The
  // queue must be empty on entry, since menu_inkey would otherwise read the older keys first.
  bool marked = false;
  s.kit.alt('f');
  s.kit.at_this_point([&](MemoryKit& k) { marked = k.char_at(4, 3) == cp437::kCheckMark; });
  s.kit.press(KeyCode::kEsc);
  s.kit.menu_inkey();
  return marked;
}

// The question depends on the name's ending in either letter case, and a "." earlier in the path,
// as in V1.0, keeps it away. Yes turns the setting on; No and Esc leave it as it was, whether on
// or off.
TEST(MenuCommand, InputFileAsksAboutAListOnlyForAMakName) {
  struct Case {
    const char* name;
    bool mak_before;
    Key answer;
    bool asked;
    bool mak_after;
  } cases[] = {
      {"PROJECT.MAK", false, Key::chr('Y'), true, true},
      {"project.mak", false, Key::of(KeyCode::kEnter), true, true},
      {"PROJECT.MAK", false, Key::of(KeyCode::kEsc), true, false},
      {"PROJECT.MAK", true, Key::chr('N'), true, true},  // "No" leaves it on
      {"PROJECT.PRG", false, Key::chr('Y'), false, false},
      {"C:\\V1.0\\PROJECT.MAK", false, Key::chr('Y'), false, false},
      {"MAK", false, Key::chr('Y'), true, true},  // no "." : the whole name
  };
  for (const Case& c : cases) {
    Shell s;
    s.ctx.opt.input_name = c.name;
    s.ctx.opt.mak_list = c.mak_before ? kOn : kOff;
    status_panel(s.ctx, PanelGroup::kValues);
    s.pick('f', 'i');
    s.kit.press(KeyCode::kEsc);  // leaves the chooser with the name as it was
    bool asked = false;
    // Runs once the chooser's Esc has been read and the next key is wanted, which is when the
    // question would be on the screen.
    s.kit.at_this_point(
        [&](MemoryKit& k) { asked = k.shows("Is this file a list of files to process?"); });
    s.kit.press(c.answer);
    EXPECT_FALSE(s.command()) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    // The callback counts as a queued key. If no question comes, it and the answer are both left
    // over, which makes 2; they are drained next so that mak_entry_marked starts with an empty
    // queue.
    EXPECT_EQ(s.kit.keys_left(), c.asked ? 0u : 2u) << c.name;
    while (s.kit.keys_left()) s.kit.menu_inkey();
    EXPECT_EQ(s.ctx.opt.mak_list != 0, c.mak_after) << c.name;
    EXPECT_EQ(s.kit.text(6, 16, 3), c.mak_after ? "Yes" : "No ") << c.name;
    EXPECT_EQ(s.kit.text(4, 17, int(std::string(c.name).size())), c.name) << c.name;
    // The mark appears only where the answer turned the setting on. A setting that was on
    // beforehand, put there directly, has no mark, and answering No does not add one.
    EXPECT_EQ(mak_entry_marked(s), c.asked && c.mak_after && !c.mak_before) << c.name;
    EXPECT_EQ(s.kit.current_window(), 0) << c.name;
  }
}

TEST(MenuCommand, MakFileInvertsTheSettingAndTheCheckMark) {
  Shell s;
  s.ctx.opt.mak_list = kOn;  // as /M sets it: the entry has no check mark
  status_panel(s.ctx, PanelGroup::kValues);
  EXPECT_FALSE(mak_entry_marked(s));
  s.pick('f', 'm');
  s.command();
  EXPECT_EQ(s.ctx.opt.mak_list, kOff);
  EXPECT_EQ(s.kit.text(6, 16, 3), "No ");
  // The mark follows the new setting and is not simply flipped: it was clear while the setting was
  // on, and flipping it would have set it here.
  EXPECT_FALSE(mak_entry_marked(s));
  s.pick('f', 'm');
  s.command();
  EXPECT_EQ(s.ctx.opt.mak_list, kOn);
  EXPECT_EQ(s.kit.text(6, 16, 3), "Yes");
  EXPECT_TRUE(mak_entry_marked(s));
}

TEST(MenuCommand, IndentedSourceIsOnOnlyAfterYes) {
  struct Case {
    const char* name;
    Key answer;
    bool on;
  } cases[] = {{"y", Key::chr('y'), true},
               {"Enter", Key::of(KeyCode::kEnter), true},
               {"Tab to No, then Enter", Key::of(KeyCode::kTab), false},
               {"Esc", Key::of(KeyCode::kEsc), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell s;
    // Starts from the opposite of the expected result, so the answer has to make the change: No
    // and Esc switch off a setting that was on.
    s.ctx.opt.make_indented = c.on ? kOff : kOn;
    s.pick('f', 's');
    bool asked = false;
    s.kit.at_this_point([&](MemoryKit& k) {
      asked = k.shows("Do you want to generate") && k.shows("formatted source files?");
    });
    s.kit.press(c.answer);
    // Tab only moves to the No button; Enter is needed to press it.
    if (c.answer.code == KeyCode::kTab) s.kit.press(KeyCode::kEnter);
    s.command();
    EXPECT_TRUE(asked);
    EXPECT_EQ(s.ctx.opt.make_indented != 0, c.on);
    EXPECT_EQ(s.kit.text(7, 37, 3), c.on ? "Yes" : "No ");
    EXPECT_EQ(s.kit.text(7, 57, 5), c.on ? "SRC  " : "     ");
  }
}

TEST(MenuCommand, SaveAndReadConfiguration) {
  // A writable array, because mkdtemp replaces the X's in place.
  char dir_template[] = "/tmp/scrivlox_menu_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  // The closing slash is needed, as the file name is appended to the path directly.
  std::string dir = std::string(dir_template) + "/";
  Shell s;
  s.ctx.opt.config_path = dir;

  // Nothing to read: every option stays, the panel is redrawn all the same.
  s.ctx.opt.line_length = 99;
  s.pick('f', 'r');
  s.command();
  EXPECT_EQ(s.ctx.opt.line_length, 99);
  // The 99 was set without drawing, so it can be on the panel only because the command redrew it.
  EXPECT_EQ(s.kit.text(12, 18, 5), " 99  ");

  s.pick('f', 'c');
  s.command();
  EXPECT_TRUE(file_exists(dir + "SCRIVLOX.CFG"));
  // Put in the options and on the panel, so that the 99 found afterwards must come from the file
  // and from a redraw.
  s.ctx.opt.line_length = 50;
  status_panel(s.ctx, PanelGroup::kValues);
  s.pick('f', 'r');
  s.command();
  EXPECT_EQ(s.ctx.opt.line_length, 99);
  EXPECT_EQ(s.kit.text(12, 18, 5), " 99  ");
  // The file goes first, since rmdir removes only an empty directory.
  std::remove((dir + "SCRIVLOX.CFG").c_str());
  rmdir(dir_template);
}

// Installed, the configuration lives in the user's folder, made for it (0700) when first saved.
TEST(MenuCommand, SaveConfigurationMakesTheUsersFolder) {
  char dir_template[] = "/tmp/scrivlox_menu_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  // Neither "config" nor the folder inside it exists yet, so saving has to make both levels.
  std::string folder = std::string(dir_template) + "/config/scrivlox/";
  Shell s;
  // The two paths are equal here, which marks the folder as the user's own; further down only
  // config_path changes, and that folder is not made.
  s.ctx.user_config_dir = s.ctx.opt.config_path = folder;
  s.pick('f', 'c');
  s.command();
  EXPECT_TRUE(file_exists(folder + "SCRIVLOX.CFG"));
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A path of the user's own choosing is not made: the save fails there as designed.
  s.ctx.opt.config_path = std::string(dir_template) + "/elsewhere/";
  s.pick('f', 'c');
  s.command();
  EXPECT_FALSE(file_exists(s.ctx.opt.config_path));
  std::filesystem::remove_all(dir_template);
}

TEST(MenuCommand, AboutShowsTheTextWithOneButton) {
  Shell s;
  s.pick('h', 'a');
  // The callbacks run inside command(), each when the box asks for its next key: this one sees the
  // text as it opens, the second sees it after End. The box spans rows 4 to 23, with the button in
  // row 22.
  s.kit.at_this_point([](MemoryKit& k) {
    EXPECT_EQ(k.text(5, 5, 70),
              "Scrivlo for xBase is designed to help with documentation and debugging");
    EXPECT_TRUE(k.shows("In addition, Scrivlo for xBase can also simultaneously produce"));
    EXPECT_FALSE(k.shows("indented for more easy reading."));
    EXPECT_EQ(k.char_at(4, 4), cp437::kDoubleTopLeft);
    EXPECT_EQ(k.char_at(23, 76), cp437::kDoubleBottomRight);
    std::string last = k.row_text(22);
    EXPECT_NE(last.find(" OK "), std::string::npos);
    EXPECT_EQ(last.find("Cancel"), std::string::npos);
  });
  // The text is longer than the box: its end comes into view below.
  s.kit.press(KeyCode::kEnd);
  s.kit.at_this_point([](MemoryKit& k) {
    EXPECT_TRUE(k.shows("indented for more easy reading."));
    EXPECT_FALSE(k.shows("Scrivlo for xBase is designed"));
  });
  s.kit.press(KeyCode::kEnter);
  EXPECT_FALSE(s.command());
  EXPECT_EQ(s.kit.keys_left(), 0u);
  // The box had its corner in this cell; on the panel it is an interior cell that nothing writes
  // to.
  EXPECT_EQ(s.kit.char_at(4, 4), 0);  // the panel is back
  EXPECT_EQ(s.kit.text(4, 5, 11), "Input File:");
}

TEST(MenuCommand, ExitClearsTheScreenBlueAndEnds) {
  Shell s;
  // Neither colour is blue, so the blue found below must be set by the exit itself.
  s.kit.set_colors(Color::kBlack, Color::kGrey);
  s.pick('f', 'x');
  EXPECT_TRUE(s.command());
  // A cell of the menu bar's row, the panel's frame corner and the last cell of the bottom row:
  // the whole screen is cleared, not just the panel.
  for (auto [r, c] : {std::pair{1, 1}, {3, 2}, {25, 80}}) {
    EXPECT_EQ(s.kit.char_at(r, c), ' ');
    EXPECT_EQ(s.kit.bg_at(r, c), 1);
  }
}

TEST(MenuCommand, EveryOtherEntryComesBackToTheMenu) {
  // Each entry whose dialog is left with Esc returns with no window open.
  struct Case {
    char title, entry;
  } cases[] = {{'f', 'o'}, {'o', 'p'}, {'o', 'o'}, {'o', 'f'}, {'h', 'i'}};
  for (const Case& c : cases) {
    Shell s;
    Options before = s.ctx.opt;
    // Queues only the two keys that choose the entry and none for its dialog, so leaving the
    // dialog rests on what the kit supplies once its queue is empty.
    s.pick(c.title, c.entry);
    EXPECT_FALSE(s.command()) << c.title << c.entry;
    EXPECT_EQ(s.kit.current_window(), 0) << c.title << c.entry;
    EXPECT_EQ(s.ctx.opt.line_length, before.line_length);
    EXPECT_EQ(s.ctx.opt.output_name, before.output_name);
    // The choice has been used up; if it were still pending, the next round of the loop would
    // carry it out again.
    EXPECT_FALSE(s.kit.menu_check(2));
  }
}

}  // namespace
}  // namespace scrivlox
