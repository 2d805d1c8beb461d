/*
 * Draws the full-screen panel of current settings and carries out the commands chosen from the
 * menu bar above it. The settings live in ctx.opt and the drawing goes through ctx.kit: a command
 * changes an option, usually through a dialog, and then has status_panel redraw the part of the
 * panel that shows it. The menu table, the menu constants and the case labels of menu_command
 * share one numbering, and so do PanelGroup and the cases of draw_group, so a change to one side
 * needs the same change on the other. menu_command handles one choice per call and reports through
 * its result whether Exit was chosen.
 */
#include "shell/main_menu.h"

#include <string>

#include "platform/dos.h"
#include "platform/text.h"
#include "shell/config_file.h"
#include "shell/processing.h"
#include "ui/dialogs.h"
#include "ui/file_chooser.h"
#include "ui/help_viewer.h"

namespace scrivlox {

namespace {

// The menu bar: menu, entry (0 the title), text, access letter position.
struct MenuEntry {
  int menu, item;
  const char* text;
  int key;
};
// Access positions count from 1 and differ from 1 where the first letter is already taken in that
// menu: "Exit" with 2 gives x, "Indented Source" with 10 gives S, and so "Save Configuration" with
// 6 takes C. The "-" rows use up entry numbers too, which is why Output is entry 4 and not 3;
// adding or removing a row shifts the case labels of menu_command.
constexpr MenuEntry kMenuBar[] = {
    {1, 0, "File", 1},
    {1, 1, "Input File", 1},
    {1, 2, "MAK File", 1},
    {1, 3, "-", 1},
    {1, 4, "Output", 1},
    {1, 5, "Indented Source", 10},
    {1, 6, "-", 1},
    {1, 7, "Read Configuration", 1},
    {1, 8, "Save Configuration", 6},
    {1, 9, "-", 1},
    {1, 10, "Exit", 2},
    {2, 0, "Options", 1},
    {2, 1, "Page Layout", 1},
    {2, 2, "Processing Options", 12},
    {2, 3, "File Paths", 1},
    {3, 0, "Run", 1},
    {3, 1, "Process File(s)", 1},
    {4, 0, "Help", 1},
    {4, 1, "Index", 1},
    {4, 2, "About This Program", 1},
};
// A configuration folder made for the user is the user's alone.
constexpr unsigned kPrivateDirectoryMode = 0700;
// These must equal the first column of kMenuBar, and kMakEntry the row of "MAK File", because
// menu_command uses them both to tell choices apart and to set the mark.
constexpr int kFileMenu = 1, kOptionsMenu = 2, kRunMenu = 3, kHelpMenu = 4;
constexpr int kMakEntry = 2;

// The alerts of the menu commands.
constexpr Box kMakBox{.top = 10, .left = 10, .bottom = 15, .right = 70};
constexpr Box kIndentBox{.top = 10, .left = 25, .bottom = 13, .right = 55};
constexpr Box kAboutBox{.top = 5, .left = 5, .bottom = 22, .right = 75};

// The panel's frame, double line, and the panel's labels.
constexpr int kFrameTop = 3, kFrameLeft = 2, kFrameBottom = 24, kFrameRight = 78;
struct Label {
  int row, col;
  const char* text;
};
// The runs of spaces inside a label are where draw_group prints its values, so text and columns
// must change together. In row 7 the first part fills columns 5 to 35 and "Extension:" starts at
// 45; the flag goes to columns 37 to 39, and the extension itself to column 57.
constexpr Label kLabels[] = {
    {4, 5, "Input File:"},
    {5, 5, "Output to:"},
    {6, 5, "MAK File?:"},
    {7, 5, "Create formatted source files?:         Extension:"},
    {9, 5, " Local Concordance:   Variable:        Keyword:"},
    {10, 5, "Global Concordance:   Variable:        Keyword:"},
    {12, 5, "Line Length:          Lines per Page:"},
    {13, 5, "Number of Characters to Indent:"},
    {14, 5, "Page Header:"},
    {16, 4, "Version of xBase:"},
};

// Each width is both the number of cells blanked before a value is printed and, for names and the
// header, the length the value is cut to. A name starts at column 17, so 58 characters end at
// column 74, short of the frame's right side at 78.
constexpr std::size_t kNameWidth = 58;
constexpr std::size_t kHeaderWidth = 60;
constexpr std::size_t kNumberWidth = 5;
constexpr std::size_t kExtensionWidth = 5;

// Names of the dialects by `language`; each is shown over the longest so none leaves a tail.
constexpr const char* kLanguages[] = {" None  ", "FoxPro", "dBase IV", "FoxBase+", "dBase III"};
constexpr std::size_t kLanguageWidth = 9;

const char kMakQuestion[] = "Is this file a list of files to process?";
const char kIndentQuestion[] = "Do you want to generate formatted source files?";
const char kAboutText[] =
    "Scrivlo for xBase is designed to help with documentation and debugging of "
    "xBase programs, specifically those written "
    "using FoxPro (tm), FoxBase+ (tm), dBASE (Versions III and IV) (tm), "
    "provided that they have been saved in text format.||"
    "Scrivlo for xBase provides programmers with "
    "a formatted source listing and variable cross-reference for xBase "
    "programs.  The listing will show the ranges of xBase control "
    "structures, and display error messages if program loops are improperly "
    "nested.  The variable cross-reference will show the name of each variable "
    "in a subroutine and the line numbers where the variable is referenced.  "
    "A global variable cross reference is also available which shows the names "
    "of the subroutines which use each variable.  The program documentation "
    "along with its table of contents may be written either to a file or to the printer."
    "||In addition, Scrivlo for xBase can also simultaneously produce an indented source "
    "listing, which is a copy of the input program with all of the control structures "
    "indented for more easy reading.";

// "No " is padded to three characters so that it covers a "Yes" printed earlier in the same place.
std::string flag(int16_t on) { return on ? "Yes" : "No "; }

// Blanks the whole field first, since a shorter name would otherwise leave the end of the previous
// one on the screen. Only the display is cut; the option keeps the full name.
void name_field(WindowKit& kit, int row, const std::string& name) {
  kit.screen_print(row, 17, std::string(kNameWidth, ' '));
  kit.screen_print(row, 17, name.substr(0, kNameWidth));
}

// Clears the field before printing for the same reason: going from 132 to 80 would otherwise show
// 802.
void number_at(WindowKit& kit, int row, int col, int16_t value) {
  kit.screen_print(row, col, std::string(kNumberWidth, ' '));
  kit.screen_print(row, col, signed_number(value));
}

void draw_frame(WindowKit& kit) {
  int inner = kFrameRight - kFrameLeft - 1;
  std::string top = "\xC9" + std::string(std::size_t(inner), '\xCD') + "\xBB";
  // The std::string keeps its zero bytes as part of its length, so the side row has the same 77
  // characters as the top (75 inside, two for the edges). Passing it on as a plain C string would
  // end it after the left edge.
  std::string side = "\xBA" + std::string(std::size_t(inner), '\0') + "\xBA";
  std::string bottom = "\xC8" + std::string(std::size_t(inner), '\xCD') + "\xBC";
  kit.screen_print(kFrameTop, kFrameLeft, top);
  for (int r = kFrameTop + 1; r < kFrameBottom; ++r) kit.screen_print(r, kFrameLeft, side);
  kit.screen_print(kFrameBottom, kFrameLeft, bottom);
}

// Prints the values of one group, 1 to 6, over what is there; another number draws nothing. Labels
// are not touched, so they must already be on the screen.
void draw_group(Context& ctx, int group) {
  WindowKit& kit = *ctx.kit;
  const Options& o = ctx.opt;
  switch (group) {
    case 1:
      name_field(kit, 4, o.input_name);
      break;
    case 2:
      name_field(kit, 5, o.output_name);
      break;
    case 3:
      kit.screen_print(6, 16, flag(o.mak_list));
      break;
    case 4:
      kit.screen_print(7, 37, flag(o.make_indented));
      // The extension field is cleared in both cases but filled only when indented copies are on,
      // so turning them off also removes the old extension.
      kit.screen_print(7, 57, std::string(kExtensionWidth, ' '));
      if (o.make_indented) kit.screen_print(7, 57, o.indent_ext);
      break;
    case 5:
      kit.screen_print(9, 37, flag(o.local_vars));
      kit.screen_print(9, 53, flag(o.local_keys));
      kit.screen_print(10, 37, flag(o.global_vars));
      kit.screen_print(10, 53, flag(o.global_keys));
      // The test keeps the index inside the five entries of kLanguages; with any other value the
      // dialect already shown stays.
      if (o.language >= 0 && o.language <= 4)
        kit.screen_print(16, 23, fixed(kLanguages[o.language], kLanguageWidth));
      break;
    case 6:
      number_at(kit, 12, 18, o.line_length);
      number_at(kit, 12, 44, o.page_length);
      number_at(kit, 13, 39, o.indent_width);
      kit.screen_print(15, 5, std::string(kHeaderWidth, ' '));
      kit.screen_print(15, 5, o.page_header.substr(0, kHeaderWidth));
      break;
    default:
      break;
  }
}

// The text after the first "." of a name, or the whole name when it has none.
std::string after_first_dot(const std::string& name) {
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

// Redraws the group whose number is given, or all six when the number is zero or negative.
// kFrameAndValues first draws the frame and the labels, in that order because the side rows span
// the whole inside of the panel, and then goes through the same choice of groups for the values.
void status_panel(Context& ctx, PanelGroup which) {
  WindowKit& kit = *ctx.kit;
  kit.screen_init();
  const int group = static_cast<int>(which);
  if (which == PanelGroup::kFrameAndValues) {
    draw_frame(kit);
    for (const Label& l : kLabels) kit.screen_print(l.row, l.col, l.text);
  }
  if (group <= 0) {
    for (int g = 1; g <= 6; ++g) draw_group(ctx, g);
  } else {
    draw_group(ctx, group);
  }
}

// Registers every entry before the bar is laid out and shown. All of them start as kEnabled, the
// MAK entry included; its mark is set later by menu_command.
void define_menu_bar(Context& ctx) {
  for (const MenuEntry& e : kMenuBar)
    ctx.kit->menu_set_item(e.menu, e.item, MenuState::kEnabled, e.text, e.key);
  ctx.kit->menu_layout();
  ctx.kit->menu_show();
}

// Returns true for Exit alone; after any other choice, or one without a case such as a separator,
// it returns false.
bool menu_command(Context& ctx) {
  WindowKit& kit = *ctx.kit;
  Options& o = ctx.opt;
  int menu = kit.menu_check(kTakeChoice);
  int entry = kit.menu_check(kChosenEntry);
  // Built anew on each call, so it follows a config_path changed since the last command. No
  // separator is put between the two parts.
  std::string config_name = o.config_path + kConfigName;
  switch (menu) {
    case kFileMenu:
      switch (entry) {
        case 1:
          choose_file(*ctx.kit, ctx.opt, kChooseInput, o.input_name);
          // The question appears only for a MAK extension in either case: "jobs.mak" yields "mak",
          // which upper turns into "MAK". Only the first button, Yes, sets the flag; another
          // answer or another extension leaves mak_list as it was.
          if (upper(after_first_dot(o.input_name)) == "MAK" &&
              kit.show_alert(PrintMode::kWordWrap, kMakQuestion, kMakBox, "Yes", "No", "") == 1) {
            o.mak_list = kOn;
            kit.menu_set_item(kFileMenu, kMakEntry, MenuState::kMarked, "MAK File", 1);
            status_panel(ctx, PanelGroup::kMakList);
          }
          status_panel(ctx, PanelGroup::kInputFile);
          break;
        case 2:
          // The option, the mark in the menu and the panel all show this state, so the three are
          // updated together.
          o.mak_list = o.mak_list ? kOff : kOn;
          kit.menu_set_item(kFileMenu, kMakEntry,
                            o.mak_list ? MenuState::kMarked : MenuState::kEnabled, "MAK File", 1);
          status_panel(ctx, PanelGroup::kMakList);
          break;
        case 4:
          output_device_dialog(*ctx.kit, ctx.opt);
          status_panel(ctx, PanelGroup::kOutput);
          break;
        case 5: {
          int answer =
              kit.show_alert(PrintMode::kWordWrap, kIndentQuestion, kIndentBox, "Yes", "No", "");
          o.make_indented = answer == 1 ? kOn : kOff;
          status_panel(ctx, PanelGroup::kIndentedSource);
          break;
        }
        case 7:
          // Without a configuration file the options stay as they are. Reading one may change
          // settings in several groups, so the panel is redrawn by kValues and not by a single
          // group.
          if (file_exists(config_name)) config_file(ctx, kConfigRead, config_name);
          status_panel(ctx, PanelGroup::kValues);
          break;
        case 8:
          // The directory is made before the write that needs it, and only when it is the user's
          // own configuration directory; a config_path pointing elsewhere is not created. The test
          // for empty keeps two empty paths from counting as a match.
          if (!ctx.user_config_dir.empty() && o.config_path == ctx.user_config_dir)
            make_directories(ctx.user_config_dir, kPrivateDirectoryMode);
          config_file(ctx, kConfigWrite, config_name);
          break;
        case 10:
          kit.screen_init();
          kit.clear_screen();
          return true;
        default:
          break;
      }
      break;
    case kOptionsMenu:
      switch (entry) {
        case 1:
          page_layout_dialog(*ctx.kit, ctx.opt);
          status_panel(ctx, PanelGroup::kPageLayout);
          break;
        case 2:
          processing_options_dialog(*ctx.kit, ctx.opt);
          status_panel(ctx, PanelGroup::kProcessing);
          break;
        case 3:
          // No redraw follows, because the panel has no row for these paths.
          path_definitions_dialog(*ctx.kit, ctx.opt, *ctx.help);
          break;
        default:
          break;
      }
      break;
    case kRunMenu:
      run_processing(ctx, RunMode::kMenu);
      break;
    case kHelpMenu:
      if (entry == 1) show_help(*ctx.kit, *ctx.help, ctx.opt, 1);
      if (entry == 2) kit.show_alert(PrintMode::kWordWrap, kAboutText, kAboutBox, "OK", "", "");
      break;
    default:
      break;
  }
  return false;
}

}  // namespace scrivlox
