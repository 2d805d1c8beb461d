// The toolkit's logic, driven and read back through the in-memory screen.
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/memory_kit.h"

namespace scrivlox {
namespace {

// A blue screen with a known pattern on it, to see what windows cover and give back.
void patterned(MemoryKit& kit) {
  kit.screen_init();
  kit.clear_screen();
  // Row r is filled with one letter, so a single cell tells which row shows through: row 4 is all
  // D, row 14 all N.
  for (int r = 1; r <= kScreenRows; ++r)
    kit.screen_print(r, 1, std::string(kScreenCols, char('A' + (r - 1) % 26)));
}

// A window with a single frame, interior rows 5..7 and columns 10..19 (10 wide, 3 high).
void small_window(MemoryKit& kit, int handle = 1) {
  // The frame lies one cell outside the interior, on rows 4 and 8 and columns 9 and 20. Window
  // position (row, col) is therefore screen position (4 + row, 9 + col), the sum used by the tests
  // below.
  kit.open_window(handle, {.interior = {.top = 5, .left = 10, .bottom = 7, .right = 19},
                           .text = {Color::kBlack, Color::kGrey},
                           .fill = {Color::kBlack, Color::kGrey},
                           .highlight = Color::kWhite,
                           .border = Border::kSingle});
}

// The frames overlap on rows 5..8 and columns 14..20. Closing the lower window must give back the
// pattern around the upper one without damaging it, and closing the upper one later must not bring
// back pieces of the lower.
TEST(KitWindows, CloseRestoresWhatWasBeneathInAnyOrder) {
  MemoryKit kit;
  patterned(kit);
  std::string before = kit.screen_text();
  small_window(kit, 1);
  kit.open_window(2, {.interior = {.top = 6, .left = 15, .bottom = 10, .right = 30},
                      .text = {Color::kWhite, Color::kBlue},
                      .fill = {Color::kWhite, Color::kBlue},
                      .highlight = Color::kYellow,
                      .border = Border::kDouble,
                      .title = "Title"});
  EXPECT_EQ(kit.char_at(4, 9), cp437::kTopLeft);
  EXPECT_EQ(kit.char_at(6, 31), cp437::kDoubleVertical);
  // The title gets a blank on each side, 7 characters in a frame line of 18 columns starting at
  // 14: (18 - 7) / 2 = 5, so it begins at column 19.
  EXPECT_EQ(kit.text(5, 19, 7), " Title ");  // centred in the top frame line
  // The lowest free handle is offered: 3 while 1 and 2 are open, and 1 again once that window is
  // closed.
  EXPECT_EQ(kit.next_window_handle(), 3);

  kit.close_window(1);  // the lower one first: the upper one stays whole
  EXPECT_EQ(kit.char_at(4, 9), 'D');
  EXPECT_EQ(kit.char_at(5, 14), cp437::kDoubleTopLeft);
  EXPECT_EQ(kit.next_window_handle(), 1);
  kit.close_window(2);
  EXPECT_EQ(kit.screen_text(), before);

  small_window(kit, 1);
  small_window(kit, 3);
  // Handle 0 stands for all open windows; both 1 and 3 go, and the pattern is whole again.
  kit.close_window(0);
  EXPECT_EQ(kit.screen_text(), before);
}

TEST(KitWindows, ReopeningAHandleReplacesTheWindow) {
  MemoryKit kit;
  patterned(kit);
  small_window(kit, 1);
  kit.open_window(1, {.interior = {.top = 15, .left = 40, .bottom = 16, .right = 50},
                      .text = {Color::kBlack, Color::kGrey},
                      .fill = {Color::kBlack, Color::kGrey},
                      .highlight = Color::kWhite,
                      .border = Border::kNone});
  // Row 4 showing its D again proves that the old window was taken off the screen, not just
  // forgotten, when its handle was reused.
  EXPECT_EQ(kit.char_at(4, 9), 'D');
  EXPECT_EQ(kit.char_at(15, 40), ' ');
  EXPECT_EQ(kit.char_at(14, 39), 'N');  // no border: nothing outside the interior
}

// Each case gets a fresh window 10 wide and 3 high, one print from row 1, and a second print of
// "#" to reveal where the cursor went.
TEST(KitWindows, PrintModesAtTheRightEdgeAndPastTheLastRow) {
  struct Case {
    const char* name;
    PrintMode mode;
    int col;
    const char* text;
    std::vector<std::string> rows;  // interior rows 1..3 afterwards
    // Window coordinates from 1. Row 4 is one past the last row: the cursor may wait there, and
    // the scroll comes with the next print.
    int next_row, next_col;
  } cases[] = {
      {"line cuts", PrintMode::kLine, 5, "abcdefghij", {"    abcdef", "", ""}, 2, 1},
      {"beside cuts and stays", PrintMode::kBeside, 5, "abc", {"    abc", "", ""}, 1, 8},
      {"wrap continues", PrintMode::kWrap, 5, "abcdefghij", {"    abcdef", "ghij", ""}, 3, 1},
      {"word wrap breaks at a blank",
       PrintMode::kWordWrap,
       1,
       "one two three four",
       {"one two", "three four", ""},
       3,
       1},
      {"word wrap without a blank breaks hard",
       PrintMode::kWordWrap,
       1,
       "abcdefghijkl",
       {"abcdefghij", "kl", ""},
       3,
       1},
      {"centre", PrintMode::kCentre, 7, "abcd", {"   abcd", "", ""}, 2, 1},
      {"centre, too long, starts left",
       PrintMode::kCentre,
       7,
       "abcdefghijkl",
       {"abcdefghij", "", ""},
       2,
       1},
      {"wrap scrolls past the last row",
       PrintMode::kWrap,
       1,
       "0123456789abcdefghijABCDEFGHIJxyz",
       {"abcdefghij", "ABCDEFGHIJ", "xyz"},
       4,
       1},
  };
  for (const Case& c : cases) {
    MemoryKit kit;
    small_window(kit);
    kit.window_locate(1, c.col);
    // From column 5 six characters fit. kLine drops the rest and goes to the next row, kBeside
    // stays behind its text at column 8, and kWrap puts "ghij" on row 2 and then moves on to row
    // 3.
    kit.window_print(c.mode, c.text);
    for (int r = 1; r <= 3; ++r) {
      std::string want = c.rows[std::size_t(r - 1)];
      // window_row returns the full interior width, so the expected text is filled with blanks to
      // 10.
      want.resize(10, ' ');
      EXPECT_EQ(kit.window_row(1, r), want) << c.name << ", row " << r;
    }
    // The cursor shows where the next print lands.
    kit.window_print(PrintMode::kBeside, "#");
    // A waiting row 4 scrolls when "#" is printed, so the mark lands on row 3. Otherwise it lands
    // at the noted place, for example window (2, 1) at screen (6, 10).
    int row = std::min(c.next_row, 3);
    EXPECT_EQ(kit.char_at(4 + row, 9 + c.next_col), '#') << c.name;
  }
}

TEST(KitWindows, PrintingOnTheLastRowScrollsOnlyWhenTheNextRowIsUsed) {
  MemoryKit kit;
  small_window(kit);
  // Three lines fill the three rows and leave the cursor below the last one. "one" must still be
  // there, because scrolling at once would lose a row with nothing to put in its place.
  for (const char* line : {"one", "two", "three"}) kit.window_print(PrintMode::kLine, line);
  EXPECT_EQ(kit.window_row(1, 1), "one       ");
  kit.window_print(PrintMode::kLine, "four");
  EXPECT_EQ(kit.window_row(1, 1), "two       ");
  EXPECT_EQ(kit.window_row(1, 3), "four      ");
  // Row 0 is the top frame line: a heading, not a scroll.
  kit.window_locate(0, 3);
  // Window (0, 3) is screen (4, 12). The cursor was waiting below the last row before, so this
  // also shows that window_locate cancels the pending scroll.
  kit.window_print(PrintMode::kLine, "Head");
  EXPECT_EQ(kit.text(4, 12, 4), "Head");
  EXPECT_EQ(kit.window_row(1, 1), "two       ");
}

// An alert with three buttons, the script given beforehand.
int alert_with(MemoryKit& kit, const std::string& b1, const std::string& b2,
               const std::string& b3) {
  // Blocks until a button is chosen or Esc is read, so keys and callbacks must be queued in the
  // kit before this call.
  return kit.show_alert(PrintMode::kLine, "Question?",
                        {.top = 10, .left = 10, .bottom = 13, .right = 60}, b1, b2, b3);
}

TEST(KitAlerts, ButtonChoiceByKeysAndClicks) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    const char* b1;
    const char* b2;
    const char* b3;
    // The button's number from 1, or 0 when Esc finds no button labelled Cancel, in whatever case
    // it is written. An empty b2 also drops b3, so a Cancel there does not count.
    int expected;
  } cases[] = {
      {"Enter takes the first", {Key::of(KeyCode::kEnter)}, "Yes", "No", "", 1},
      {"Tab then Enter", {Key::of(KeyCode::kTab), Key::of(KeyCode::kEnter)}, "Yes", "No", "", 2},
      {"Tab wraps",
       {Key::of(KeyCode::kTab), Key::of(KeyCode::kTab), Key::chr(' ')},
       "Yes",
       "No",
       "",
       1},
      {"Shift+Tab goes back",
       {Key::of(KeyCode::kBackTab), Key::of(KeyCode::kEnter)},
       "A",
       "B",
       "C",
       3},
      {"Space takes the focused", {Key::of(KeyCode::kTab), Key::chr(' ')}, "A", "B", "C", 2},
      {"Esc without Cancel", {Key::of(KeyCode::kEsc)}, "Yes", "No", "", 0},
      {"Esc takes Cancel", {Key::of(KeyCode::kEsc)}, "Retry", "Ignore", "cAnCeL", 3},
      {"Esc: b3 dropped with b2 empty", {Key::of(KeyCode::kEsc)}, "OK", "", "Cancel", 0},
      {"a letter takes its button", {Key::chr('n')}, "Yes", "No", "", 2},
  };
  for (const Case& c : cases) {
    MemoryKit kit;
    for (const Key& k : c.keys) kit.press(k);
    EXPECT_EQ(alert_with(kit, c.b1, c.b2, c.b3), c.expected) << c.name;
    // No current window means that the alert closed its own window on the way out.
    EXPECT_EQ(kit.current_window(), 0) << c.name;
    // An exhausted script answers Esc, which could produce an expected 0 by accident. No starved
    // read means the listed keys alone gave the result.
    EXPECT_EQ(kit.starved_reads(), 0) << c.name;
  }
}

TEST(KitAlerts, DrawsTextAndButtonsAndAnswersAClick) {
  MemoryKit kit;
  kit.screen_init();
  kit.clear_screen();
  int no_col = 0;
  // The callback runs when the alert's reading reaches it in the script, so it sees the box while
  // it is open. It also measures where "No" stands, for the click queued next.
  kit.at_this_point([&](MemoryKit& k) {
    EXPECT_EQ(k.text(10, 10, 4), "Line");
    EXPECT_EQ(k.text(11, 10, 6), "second");
    std::string buttons = k.row_text(13);
    EXPECT_NE(buttons.find("Yes"), std::string::npos);
    // The string counts from 0 and screen columns from 1, hence the + 1.
    no_col = int(buttons.find("No")) + 1;
    EXPECT_EQ(k.char_at(13, no_col - 2), '[');
    EXPECT_EQ(k.char_at(9, 9), cp437::kDoubleTopLeft);
  });
  // no_col is captured by reference: it is still 0 when this is queued and has its value by the
  // time the callback runs.
  kit.at_this_point([&](MemoryKit& k) { k.click(13, no_col); });
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "Line|second",
                           {.top = 10, .left = 10, .bottom = 13, .right = 60}, "Yes", "No", ""),
            2);
  // The screen was cleared beforehand, so a blank at the frame's corner shows that the box is
  // gone.
  EXPECT_EQ(kit.char_at(9, 9), ' ');
}

TEST(KitAlerts, ALongTextStartsAtTheTopAndScrollsAboveTheButtons) {
  MemoryKit kit;
  // Interior rows 10..12: two rows of text, the buttons' row below them.
  auto rows = [](MemoryKit& k) { return k.text(10, 10, 1) + k.text(11, 10, 1); };
  std::vector<std::string> seen;
  // Queues a look at the text rows for that point of the script; the first one is taken before any
  // key.
  auto look = [&] { kit.at_this_point([&](MemoryKit& k) { seen.push_back(rows(k)); }); };
  look();
  kit.at_this_point([](MemoryKit& k) {
    // Column 61 is the right frame. At the top of the text there is nothing above, so row 10 keeps
    // the plain line, while row 11 carries an arrow for the lines still below.
    EXPECT_EQ(k.char_at(10, 61), cp437::kDoubleVertical);
    EXPECT_EQ(k.char_at(11, 61), cp437::kArrowDown);
    EXPECT_TRUE(k.shows("OK"));
  });
  // Four lines in two rows give three positions: ab, bc and cd. Down at the end stays at cd, and a
  // page is cut short at either end, so Page Up from bc gives ab and Page Down from ab gives cd.
  for (KeyCode key : {KeyCode::kDown, KeyCode::kEnd, KeyCode::kDown, KeyCode::kUp, KeyCode::kPageUp,
                      KeyCode::kPageDown, KeyCode::kHome}) {
    // A look after each of the seven keys, plus the one at the start, makes the eight entries of
    // seen.
    kit.press(key);
    look();
  }
  kit.press(KeyCode::kEnter);
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "a|b|c|d",
                           {.top = 10, .left = 10, .bottom = 12, .right = 60}, "", "", ""),
            1);
  EXPECT_EQ(seen, (std::vector<std::string>{"ab", "bc", "cd", "cd", "bc", "ab", "cd", "ab"}));
}

TEST(KitAlerts, WrappedTextBreaksAtBlanksAndCutsOnlyWordsLongerThanTheBox) {
  // Interior columns 10..19 (10 wide), rows 10..16: six rows of text above the buttons.
  struct Case {
    const char* name;
    const char* text;
    // Text rows without trailing blanks. The path of 18 characters cannot fit in 10, so it leaves
    // "see" alone and splits into 10 and 8; " now" would make that second piece 12 wide and goes
    // to the next row.
    std::vector<std::string> rows;
  } cases[] = {
      {"a word that fits goes to the next row", "open the filename", {"open the", "filename"}},
      {"a word as wide as the box", "0123456789 ab", {"0123456789", "ab"}},
      {"a word longer than the box starts a row and is cut",
       "see /a/long/path/x.prg now",
       {"see", "/a/long/pa", "th/x.prg", "now"}},
      {"several blanks: kept inside a row, dropped at a break",
       "ab   cd    efghijk  l",
       {"ab   cd", "efghijk  l"}},
      {"a bar still ends a line", "one|two three four", {"one", "two three", "four"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryKit kit;
    std::vector<std::string> rows;
    kit.at_this_point([&](MemoryKit& k) {
      // Row 16 holds the button and is left out. On a blank row find_last_not_of gives npos, and
      // npos + 1 is 0, so the whole row is erased and then skipped.
      for (int r = 10; r <= 15; ++r) {
        std::string row = k.text(r, 10, 10);
        row.erase(row.find_last_not_of(' ') + 1);
        if (!row.empty()) rows.push_back(row);
      }
    });
    // Queued after the look, because Enter closes the alert and takes the text off the screen.
    kit.press(KeyCode::kEnter);
    kit.show_alert(PrintMode::kWrap, c.text, {.top = 10, .left = 10, .bottom = 16, .right = 19},
                   "OK", "", "");
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(KitAlerts, AnEmptyFirstLabelGivesOK) {
  MemoryKit kit;
  kit.at_this_point(
      [](MemoryKit& k) { EXPECT_TRUE(k.shows("[ OK ]") || k.shows("\x10 OK \x11")); });
  kit.press(KeyCode::kEnter);
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "Done",
                           {.top = 10, .left = 10, .bottom = 12, .right = 60}, "", "", ""),
            1);
}

TEST(KitAlerts, ABoxThatDoesNotFitOrFindsNoHandleReturnsZeroAtOnce) {
  MemoryKit kit;
  // This Enter would answer the first alert that opened. It must still be waiting at the end,
  // after all five refusals.
  kit.press(KeyCode::kEnter);
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "x", {.top = 1, .left = 10, .bottom = 5, .right = 60},
                           "OK", "", ""),
            0);  // frame above row 1
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "x",
                           {.top = 20, .left = 10, .bottom = 25, .right = 60}, "OK", "", ""),
            0);  // frame below row 25
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "x", {.top = 10, .left = 1, .bottom = 12, .right = 60},
                           "OK", "", ""),
            0);  // frame left of col 1
  // The interior is 11 columns wide, while "[ Yes ]" and "[ No ]" need 7 + 6 = 13 even without a
  // gap.
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "x",
                           {.top = 10, .left = 40, .bottom = 12, .right = 50}, "Yes", "No", ""),
            0);  // buttons too wide
  // The alert needs a window handle of its own, and here none is left.
  for (int h = 1; h <= kMaxWindows; ++h) small_window(kit, h);
  EXPECT_EQ(kit.show_alert(PrintMode::kLine, "x",
                           {.top = 10, .left = 10, .bottom = 12, .right = 60}, "OK", "", ""),
            0);
  EXPECT_EQ(kit.keys_left(), 1u);  // nothing was read
}

TEST(KitDialog, EditFieldKeysAndEvents) {
  MemoryKit kit;
  small_window(kit);
  // Field 1 stands at window row 2, column 2, shows 5 characters and holds at most 8. On the
  // screen that is row 6, columns 11..15.
  kit.open_edit_field(1, "abc", 2, 2, kWindowColors, 5, 8);
  // Window row 3, columns 1..6, is screen row 7, columns 10..15; the clicks further down rely on
  // these places.
  kit.open_button(1, ButtonState::kDefault, "OK", 3, 1, 3, 6, ButtonKind::kCommand);
  // Home, Del, Right, "X", End, Backspace, Left, "yz" : "abc" -> "bc" -> "bXc" -> "bX" -> "byzX"
  for (KeyCode k : {KeyCode::kHome, KeyCode::kDel, KeyCode::kRight}) kit.press(k);
  kit.type("X");
  for (KeyCode k : {KeyCode::kEnd, KeyCode::kBackspace, KeyCode::kLeft}) kit.press(k);
  kit.type("yz");
  kit.press(KeyCode::kTab);
  // The arguments name the button and the field that get the focus, with 0 for none. Editing keys
  // are used up inside the field; Tab ends the call and is reported as the event.
  kit.run_dialog(0, 1);
  EXPECT_EQ(kit.last_dialog_event(0), kEventTab);
  EXPECT_EQ(kit.edit_field_text(1), "byzX");
  EXPECT_EQ(kit.text(6, 11, 5), "byzX ");

  // At most maximum characters; the field scrolls to keep the cursor in view.
  kit.press(KeyCode::kEnd);
  // "byzX" has 4 of 8 characters, so "1234" goes in and "56" is refused. The 5 columns then show
  // the tail, "X1234".
  kit.type("123456");
  kit.press(KeyCode::kEnter);
  kit.run_dialog(0, 1);
  EXPECT_EQ(kit.last_dialog_event(0), kEventEnter);
  EXPECT_EQ(kit.edit_field_text(1), "byzX1234");
  EXPECT_EQ(kit.text(6, 11, 5), "X1234");

  struct Case {
    Key key;
    int button, field;
    // A click reports the control that was hit, whichever one had the focus; for keys both numbers
    // are 0.
    int kind, clicked_button, clicked_field;
  } cases[] = {
      {Key::of(KeyCode::kEsc), 1, 0, kEventEsc, 0, 0},
      {Key::of(KeyCode::kBackTab), 0, 1, kEventBackTab, 0, 0},
      {Key::chr(' '), 1, 0, kEventSpace, 0, 0},
      {Key::click(7, 12), 0, 1, kEventButton, 1, 0},
      {Key::click(6, 12), 1, 0, kEventField, 0, 1},
  };
  for (const Case& c : cases) {
    // The dialog's controls and the field's text live on between calls, so each case meets the
    // same state as long as none of these keys edits.
    kit.press(c.key);
    kit.run_dialog(c.button, c.field);
    EXPECT_EQ(kit.last_dialog_event(0), c.kind);
    EXPECT_EQ(kit.last_dialog_event(1), c.clicked_button);
    EXPECT_EQ(kit.last_dialog_event(2), c.clicked_field);
  }
  EXPECT_EQ(kit.edit_field_text(1), "byzX1234");  // a space on a button edits nothing
}

TEST(KitDialog, ButtonsShowStateAndFocus) {
  MemoryKit kit;
  // Window position (row, col) is screen position (4 + row, 4 + col) here, so a button at row 11,
  // column 5 is looked for at (15, 9).
  kit.open_window(1, {.interior = {.top = 5, .left = 5, .bottom = 20, .right = 75},
                      .text = {Color::kWhite, Color::kBlue},
                      .fill = {Color::kWhite, Color::kBlue},
                      .highlight = Color::kYellow,
                      .border = Border::kDouble});
  // Columns 5..15 make the button 11 wide, and the label is filled with blanks up to the closing
  // bracket.
  kit.open_button(1, ButtonState::kDefault, "Accept", 11, 5, 11, 15, ButtonKind::kCommand);
  kit.open_button(2, ButtonState::kNormal, "Cancel", 11, 50, 11, 60, ButtonKind::kCommand);
  // A check box shows its state as a blank or an X in square brackets, an option as a dot in round
  // ones. toggle_button turns the X on below.
  kit.open_button(3, ButtonState::kOff, "Local", 2, 5, 2, 20, ButtonKind::kCheckBox);
  kit.open_button(4, ButtonState::kOn, "FoxPro", 3, 5, 3, 20, ButtonKind::kOption);
  EXPECT_EQ(kit.text(15, 9, 11), "[ Accept  ]");
  EXPECT_EQ(kit.fg_at(15, 9), 14);  // the default button's marks in the highlight colour
  EXPECT_EQ(kit.fg_at(15, 54), 15);
  EXPECT_EQ(kit.text(6, 9, 9), "[ ] Local");
  EXPECT_EQ(kit.text(7, 9, 10), "(\x07) FoxPro");
  kit.toggle_button(3);
  // Reversing swaps text and background, so the text's white, 15, is what bg_at finds.
  kit.set_button_state(2, ButtonState::kReversed);
  EXPECT_EQ(kit.text(6, 9, 3), "[X]");
  EXPECT_EQ(kit.bg_at(15, 56), 15);  // reversed
  kit.press(KeyCode::kEsc);
  kit.run_dialog(2, 0);
  // The focus mark replaces the left bracket at window column 50, screen column 54, and is still
  // drawn after the dialog has returned.
  EXPECT_EQ(kit.char_at(15, 54), cp437::kPointRight);
  kit.close_button(1);
  // Closing a button blanks its cells. A later change of state must not draw it again, which the
  // same check after the next call confirms.
  EXPECT_EQ(kit.text(15, 9, 11), std::string(11, ' '));
  kit.set_button_state(1, ButtonState::kDefault);  // gone: ignored
  EXPECT_EQ(kit.text(15, 9, 11), std::string(11, ' '));
}

TEST(KitDialog, BoxAndSeparatorJoinTheFrame) {
  MemoryKit kit;
  kit.open_window(1, {.interior = {.top = 8, .left = 20, .bottom = 15, .right = 60},
                      .text = {Color::kBlack, Color::kGrey},
                      .fill = {Color::kBlack, Color::kGrey},
                      .highlight = Color::kWhite,
                      .border = Border::kSingle});
  // Top, left, bottom and right in window coordinates: (3, 4) is screen (10, 23) and (5, 38) is
  // screen (12, 57).
  kit.draw_box(3, 4, 5, 38);
  // The separator runs across the full width and replaces the frame's own cells at columns 19 and
  // 61 with tees, so that the lines join.
  kit.draw_separator(7);
  EXPECT_EQ(kit.char_at(10, 23), cp437::kTopLeft);
  EXPECT_EQ(kit.char_at(12, 57), cp437::kBottomRight);
  EXPECT_EQ(kit.char_at(14, 19), cp437::kTeeRight);
  EXPECT_EQ(kit.char_at(14, 40), cp437::kHorizontal);
  EXPECT_EQ(kit.char_at(14, 61), cp437::kTeeLeft);
}

std::vector<std::string> numbered(int n) {
  std::vector<std::string> items;
  for (int i = 1; i <= n; ++i) items.push_back("FILE" + std::to_string(i) + ".PRG");
  return items;
}

TEST(KitListBox, ShowsTwelveRowsAndScrolls) {
  MemoryKit kit;
  // Already open when the list starts, so the check for no current window at the end also covers a
  // window that list_box did not open itself.
  kit.open_window(2, {.interior = {.top = 3, .left = 3, .bottom = 4, .right = 4},
                      .text = {Color::kBlack, Color::kGrey},
                      .fill = {Color::kBlack, Color::kGrey},
                      .highlight = Color::kWhite,
                      .border = Border::kSingle});
  kit.at_this_point([](MemoryKit& k) {
    EXPECT_TRUE(k.shows("FILE12.PRG"));
    EXPECT_FALSE(k.shows("FILE13.PRG"));
    // The list's rows are screen rows 6..17 with the frame at column 59. The arrows stand at the
    // ends: down on row 17, up on row 6.
    EXPECT_EQ(k.char_at(17, 59), cp437::kArrowDown);
  });
  // Thirteen steps from item 1 reach 14. With 12 rows the view becomes items 3..14, just enough to
  // show the selected one.
  kit.press(KeyCode::kDown, 13);  // to item 14: the list moves by two
  kit.at_this_point([](MemoryKit& k) {
    EXPECT_FALSE(k.shows("FILE2.PRG "));
    EXPECT_TRUE(k.shows("FILE3.PRG"));
    EXPECT_TRUE(k.shows("FILE14.PRG"));
    EXPECT_EQ(k.char_at(6, 59), cp437::kArrowUp);
  });
  kit.press(KeyCode::kEnter);
  EXPECT_EQ(kit.list_box(numbered(20)), 14);
  EXPECT_EQ(kit.current_window(), 0);  // every window closed
}

TEST(KitListBox, ChoosingAndCancelling) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    // The item's number from 1, or 0 for a cancelled list. Tab goes from the list to OK, and
    // Shift+Tab from the list wraps round to Cancel. Row 6 holds item 1, so a click on row 8
    // selects item 3; Page Down moves 12 items, from 1 to 13.
    int expected;
  } cases[] = {
      {"Esc", {Key::of(KeyCode::kEsc)}, 0},
      {"Cancel by Tab", {Key::of(KeyCode::kBackTab), Key::of(KeyCode::kEnter)}, 0},
      {"OK by Tab", {Key::of(KeyCode::kDown), Key::of(KeyCode::kTab), Key::chr(' ')}, 2},
      {"End", {Key::of(KeyCode::kEnd), Key::of(KeyCode::kEnter)}, 21},
      {"page down", {Key::of(KeyCode::kPageDown), Key::of(KeyCode::kEnter)}, 13},
      {"a letter", {Key::chr('x'), Key::of(KeyCode::kEnter)}, 21},
      {"click selects, second click takes", {Key::click(8, 25), Key::click(8, 25)}, 3},
      {"click OK", {Key::click(8, 25), Key::click(19, 29)}, 3},
      {"click Cancel", {Key::click(19, 47)}, 0},
  };
  for (const Case& c : cases) {
    MemoryKit kit;
    for (const Key& k : c.keys) kit.press(k);
    std::vector<std::string> items = numbered(20);
    // The single name with an X, placed last, so both the letter and End have to arrive at item
    // 21.
    items.push_back("XREF.PRG");
    EXPECT_EQ(kit.list_box(items), c.expected) << c.name;
    EXPECT_EQ(kit.starved_reads(), 0) << c.name;
  }
}

// The program's menu bar, shortened.
void menus(MemoryKit& kit) {
  kit.menu_init();
  // Entry 0 is a menu's title. The last argument is the position of the access letter in the text,
  // counted from 1.
  kit.menu_set_item(1, 0, MenuState::kEnabled, "File", 1);
  kit.menu_set_item(1, 1, MenuState::kEnabled, "Input File", 1);
  kit.menu_set_item(1, 2, MenuState::kMarked, "MAK File", 1);
  // A lone "-" is a separator line; it takes up an entry number and a row but cannot be chosen.
  kit.menu_set_item(1, 3, MenuState::kEnabled, "-", 1);
  kit.menu_set_item(1, 4, MenuState::kDisabled, "Output", 1);
  kit.menu_set_item(1, 5, MenuState::kEnabled, "Exit", 2);
  kit.menu_set_item(2, 0, MenuState::kEnabled, "Options", 1);
  kit.menu_set_item(2, 1, MenuState::kEnabled, "Page Layout", 1);
  // "Processing " is 11 characters long, so position 12 is the O of "Options".
  kit.menu_set_item(2, 2, MenuState::kEnabled, "Processing Options", 12);
  kit.menu_set_item(3, 0, MenuState::kEnabled, "Help", 1);
  kit.menu_set_item(3, 1, MenuState::kEnabled, "About", 1);
  // Comes after the titles are set, because a title's place on the bar depends on the lengths of
  // those before it.
  kit.menu_layout();
  kit.menu_show();
}

TEST(KitMenus, BarLayoutAndPullDown) {
  MemoryKit kit;
  menus(kit);
  // Two blanks stand before each title, which puts "File" at column 3 and "Options" at column 9.
  EXPECT_EQ(kit.text(1, 1, 20), "  File  Options  Hel");
  EXPECT_EQ(kit.fg_at(1, 3), 4);  // the access letter
  kit.alt('f');
  // The frame's top is on row 2, so entry n is on row n + 2: the marked entry on row 4, the
  // separator on row 5 and the disabled entry on row 6.
  kit.at_this_point([](MemoryKit& k) {
    EXPECT_EQ(k.bg_at(1, 3), 0);  // the open title
    EXPECT_EQ(k.char_at(2, 2), cp437::kTopLeft);
    EXPECT_EQ(k.text(3, 3, 13), "  Input File ");
    EXPECT_EQ(k.bg_at(3, 6), 0);  // the first entry selected
    EXPECT_EQ(k.char_at(4, 3), cp437::kCheckMark);
    EXPECT_EQ(k.char_at(5, 2), cp437::kTeeRight);
    EXPECT_EQ(k.fg_at(6, 6), 8);  // disabled
    EXPECT_EQ(k.char_at(8, 2), cp437::kBottomLeft);
  });
  kit.press(KeyCode::kEsc);
  // One call plays the whole script, from opening the menu to Esc. Leaving without a choice
  // returns an empty string and leaves nothing for menu_check.
  EXPECT_EQ(kit.menu_inkey(), "");
  EXPECT_FALSE(kit.menu_check(2));
  EXPECT_EQ(kit.char_at(2, 2), ' ');  // closed again
}

TEST(KitMenus, KeysAndClicksChoose) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    // The menu and entry that must be chosen. In the File menu, Down goes from 1 to 2 and then
    // past 3 and 4 to 5; Up from 1 wraps to 5. The letter "o" belongs to the disabled entry 4, so
    // the menu stays open and Enter takes entry 1.
    int menu, entry;
  } cases[] = {
      {"Alt+F Enter", {Key::alt('F'), Key::of(KeyCode::kEnter)}, 1, 1},
      {"F10 Enter", {Key::of(KeyCode::kF10), Key::of(KeyCode::kEnter)}, 1, 1},
      {"down skips separator and disabled",
       {Key::alt('f'), Key::of(KeyCode::kDown), Key::of(KeyCode::kDown), Key::of(KeyCode::kEnter)},
       1,
       5},
      {"up wraps", {Key::alt('f'), Key::of(KeyCode::kUp), Key::of(KeyCode::kEnter)}, 1, 5},
      {"access letter", {Key::alt('f'), Key::chr('x')}, 1, 5},
      {"access letter not first", {Key::alt('o'), Key::chr('o')}, 2, 2},
      {"disabled access letter does nothing",
       {Key::alt('f'), Key::chr('o'), Key::of(KeyCode::kEnter)},
       1,
       1},
      {"right moves to the next menu",
       {Key::of(KeyCode::kF10), Key::of(KeyCode::kRight), Key::of(KeyCode::kEnter)},
       2,
       1},
      {"left wraps to the last menu",
       {Key::of(KeyCode::kF10), Key::of(KeyCode::kLeft), Key::of(KeyCode::kEnter)},
       3,
       1},
      {"Alt in an open menu switches", {Key::alt('f'), Key::alt('h'), Key::chr('a')}, 3, 1},
      {"click title then entry", {Key::click(1, 10), Key::click(4, 12)}, 2, 2},
      {"click on a separator does nothing",
       {Key::click(1, 4), Key::click(5, 6), Key::click(7, 6)},
       1,
       5},
  };
  for (const Case& c : cases) {
    MemoryKit kit;
    menus(kit);
    for (const Key& k : c.keys) kit.press(k);
    EXPECT_EQ(kit.menu_inkey(), "menu") << c.name;
    // Asking with 2 tells whether a choice is waiting and does not use it up. It has to come
    // first: once the menu and the entry have been read, nothing is pending and the menu reads as
    // 0.
    EXPECT_TRUE(kit.menu_check(2)) << c.name;
    EXPECT_EQ(kit.menu_check(0), c.menu) << c.name;
    EXPECT_EQ(kit.menu_check(1), c.entry) << c.name;
    EXPECT_FALSE(kit.menu_check(2)) << c.name;
    EXPECT_EQ(kit.menu_check(0), 0) << c.name;
    EXPECT_EQ(kit.menu_check(1), c.entry) << c.name;  // still the one last consumed
    EXPECT_EQ(kit.starved_reads(), 0) << c.name;
  }
}

TEST(KitMenus, OtherKeysComeBackAndNothingWaits) {
  MemoryKit kit;
  menus(kit);
  // With nothing in the script the poll returns at once and does not answer Esc, as a blocking
  // read would.
  EXPECT_EQ(kit.menu_inkey(), "");
  kit.type("a");
  kit.press(KeyCode::kLeft);
  kit.alt('z');
  kit.click(10, 10);
  EXPECT_EQ(kit.menu_inkey(), "a");
  // A key without a character comes back as a zero byte and a second byte, K for Left. The length
  // is given because a plain literal would end at the zero.
  EXPECT_EQ(kit.menu_inkey(), std::string("\0K", 2));
  // Alt+Z matches no title and the click is below the bar, so neither opens a menu nor comes back
  // as a key.
  EXPECT_EQ(kit.menu_inkey(), "");
  EXPECT_EQ(kit.menu_inkey(), "");
  EXPECT_EQ(kit.starved_reads(), 0);
}

TEST(KitMenus, ABarTooLongEndsTheProgram) {
  MemoryKit kit;
  kit.menu_init();
  // Eight titles of 9 letters, each with two blanks before it, need 88 columns, more than the
  // screen has.
  for (int m = 1; m <= 8; ++m) kit.menu_set_item(m, 0, MenuState::kEnabled, "Something", 1);
  kit.menu_layout();
  EXPECT_EQ(kit.end_message(), "Menu bar longer than screen!  Cannot function!");
  EXPECT_TRUE(kit.shows("Menu bar longer than screen!  Cannot function!"));
}

TEST(KitScript, AnEmptyScriptAnswersEscAndALoopThatIgnoresItIsCaught) {
  MemoryKit kit;
  small_window(kit);
  kit.snapshot();
  kit.press(KeyCode::kSpace);  // a script's blank
  kit.run_dialog(1, 0);
  EXPECT_EQ(kit.last_dialog_event(0), kEventSpace);
  ASSERT_EQ(kit.snapshots().size(), 1u);
  // The Space pressed the button without changing anything drawn, so the stored picture still
  // matches the screen.
  EXPECT_EQ(kit.snapshots()[0], kit.screen_text());

  // The script is used up, so this read is answered with Esc and counted as starved.
  kit.run_dialog(0, 0);
  EXPECT_EQ(kit.last_dialog_event(0), kEventEsc);
  EXPECT_EQ(kit.starved_reads(), 1);
  EXPECT_EQ(kit.menu_inkey(), "");  // the menu poll does not starve
  EXPECT_EQ(kit.starved_reads(), 1);
  // A caller that goes on after every Esc would never end: the kit stops it.
  EXPECT_THROW(for (int i = 0; i < 100; ++i) kit.run_dialog(0, 0), std::runtime_error);
}

}  // namespace
}  // namespace scrivlox
