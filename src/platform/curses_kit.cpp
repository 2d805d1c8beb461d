/*
 * Shows the screen model's cells on a terminal through ncurses and turns terminal input into Key
 * values. Drawing goes one way: a change sets pending_, and present() later paints the whole
 * visible screen, at intervals while the program is busy and before each wait for a key. Input
 * goes the other way: read_key() fetches one event and translate() maps it. Both directions rely
 * on first_row() and top_line(), so that a click lands on the row that is shown there.
 * make_curses_kit() has to set the locale and start ncurses before it builds the kit, because the
 * constructor asks for the character set and the colours.
 */
#include "platform/curses_kit.h"

#include <langinfo.h>
#include <ncurses.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "platform/screen_model.h"
#include "platform/signals.h"

namespace scrivlox {

namespace {

using Clock = std::chrono::steady_clock;

// How long ncurses waits after an Esc for the rest of a function-key sequence, and how long
// we then wait for the letter of an Alt combination; together they keep a lone Esc quick.
constexpr int kEscDelayMs = 40;
constexpr int kAltFollowMs = 15;
constexpr int kIdleWaitMs = 100;  // menu_inkey: an idle shell sleeps in the terminal read
// progress_due() answers true at most once in this time.
constexpr auto kProgressInterval = std::chrono::milliseconds(200);
// While the program draws without reading keys (a run), the screen is shown this often.
constexpr auto kShowInterval = std::chrono::milliseconds(200);

// Code page 437 in Unicode; code 0 shows as a blank.
constexpr char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Without a UTF-8 terminal: line drawing through the terminal's alternate character set
// (named by the VT100 letters of its corners, lines and tees), the rest as near as ASCII gets.
chtype plain_char(unsigned char ch) {
  // Each string gathers the single, double and mixed forms of one shape, since the alternate
  // character set has just one of each: 0xDA and 0xC9 both become 'l', the upper left corner.
  static const struct {
    const char* codes;
    char acs;
  } kLines[] = {
      {"\xDA\xC9\xD5\xD6", 'l'}, {"\xBF\xBB\xB7\xB8", 'k'}, {"\xC0\xC8\xD3\xD4", 'm'},
      {"\xD9\xBC\xBD\xBE", 'j'}, {"\xB3\xBA", 'x'},         {"\xC4\xCD", 'q'},
      {"\xC3\xC7\xC6\xCC", 't'}, {"\xB4\xB6\xB5\xB9", 'u'}, {"\xC2\xCB\xD1\xD2", 'w'},
      {"\xC1\xCA\xCF\xD0", 'v'}, {"\xC5\xCE\xD7\xD8", 'n'},
  };
  // strchr also finds the terminating null, so without the test of ch code 0 would match the first
  // entry and show as a corner instead of a blank.
  for (const auto& l : kLines)
    if (std::strchr(l.codes, ch) && ch) return NCURSES_ACS(l.acs);
  static const struct {
    unsigned char code;
    char ascii;
  } kNear[] = {{0, ' '}, {7, '*'}, {16, '>'}, {17, '<'}, {24, '^'}, {25, 'v'}, {251, 'v'}};
  for (const auto& n : kNear)
    if (n.code == ch) return chtype(n.ascii);
  // Whatever is left outside printable ASCII, accented letters included, shows as a question mark.
  return ch >= 32 && ch < 127 ? chtype(ch) : chtype('?');
}

// The terminal's colour for a text-mode colour's low three bits (blue, green, red).
constexpr short kColorOf[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void restore_terminal() { endwin(); }

class CursesKit : public ScreenModel {
 public:
  // Takes ownership of the screen. It must be the current one, with start_color() already called,
  // since that call sets COLORS.
  explicit CursesKit(SCREEN* screen) : screen_(screen) {
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    sixteen_ = has_colors() && COLORS >= 16;
    set_interrupt_restore(restore_terminal);
  }
  // The interrupt hook goes first, so that it is no longer registered when the screen is freed.
  // endwin() has to come before delscreen().
  ~CursesKit() override {
    set_interrupt_restore(nullptr);
    endwin();
    delscreen(screen_);
  }

  // The mask asks for the left button only, as a press or a click; translate() checks for the same
  // two.
  void mouse_show() override {
    ScreenModel::mouse_show();
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED, nullptr);
  }
  void mouse_hide() override {
    ScreenModel::mouse_hide();
    mousemask(0, nullptr);
  }

  // Besides timing the progress display, this shows drawing that screen_changed() held back, so a
  // long run that keeps calling it does not leave the screen stale.
  bool progress_due() override {
    auto now = Clock::now();
    if (pending_ && now - shown_at_ >= kShowInterval) present();
    if (now - progress_at_ < kProgressInterval) return false;
    progress_at_ = now;
    return true;
  }

 protected:
  Key read_key(bool wait) override;
  // With changes every 10 ms only about one in 20 repaints; the others stay pending until a later
  // change, progress_due() or read_key() shows them.
  void screen_changed() override {
    pending_ = true;
    if (Clock::now() - shown_at_ >= kShowInterval) present();
  }
  // endwin() comes first so that the message lands on the normal screen. std::exit() does not
  // destroy local objects, so the terminal cannot be left to the destructor.
  void end_program(const std::string& message) override {
    endwin();
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(1);
  }

 private:
  // A terminal of one row less than the screen, the size most terminals open with, shows it
  // too: the last row is blank unless a window reaches down there.
  bool too_small() const { return LINES < kScreenRows - 1 || COLS < kScreenCols; }
  // The screen row shown on the terminal's first line, and that line: in a terminal of one row
  // less, row 1 while row 25 is blank, and row 2 while something is drawn there, so that all
  // of it shows; otherwise row 1, in the middle of a larger terminal.
  int first_row();
  int top_line() const { return LINES >= kScreenRows ? (LINES - kScreenRows) / 2 : 0; }
  void present();
  void attributes(const Cell& c, attr_t& attr, short& pair);
  Key translate(int status, wint_t ch);

  SCREEN* screen_;
  bool utf8_ = true;
  bool sixteen_ = false;
  bool pending_ = true;
  bool clear_first_ = true;
  // The visibility last given to curs_set(); -1 differs from both 0 and 1, so the first present()
  // sets it in any case.
  int cursor_shown_ = -1;
  Clock::time_point shown_at_{};
  Clock::time_point progress_at_{};
  // The colour pairs set up so far, by terminal foreground and background. Pair 0 is the
  // terminal's default, so numbering starts at 1.
  std::map<std::pair<short, short>, short> pairs_;
  short next_pair_ = 1;
};

// Maps a cell's colours to curses. Foreground 14 has the low bits 6, which is COLOR_YELLOW (3):
// with sixteen colours it becomes 11, with eight it stays 3 and turns bold. A bright background
// has no such substitute and shows as its dark form.
void CursesKit::attributes(const Cell& c, attr_t& attr, short& pair) {
  attr = A_NORMAL;
  pair = 0;
  if (!has_colors()) {
    if (c.fg >= 8) attr |= A_BOLD;
    return;
  }
  short fg = kColorOf[c.fg & 7], bg = kColorOf[c.bg & 7];
  if (sixteen_) {
    if (c.fg >= 8) fg = short(fg + 8);
    if (c.bg >= 8) bg = short(bg + 8);
  } else if (c.fg >= 8) {
    attr |= A_BOLD;
  }
  // A pair is set up when its colours are first met and then reused. Once the numbers run out,
  // pair stays 0 and the cell shows in the default colours.
  auto key = std::make_pair(fg, bg);
  auto it = pairs_.find(key);
  if (it != pairs_.end()) {
    pair = it->second;
  } else if (next_pair_ < COLOR_PAIRS && next_pair_ < 32767) {
    init_pair(next_pair_, fg, bg);
    pair = pairs_[key] = next_pair_++;
  }
}

// The last row counts as empty when its first cell is a space or code 0 and the rest compare equal
// to that cell. The answer can change with each drawing, so it is worked out anew for each repaint
// and each click.
int CursesKit::first_row() {
  if (LINES >= kScreenRows) return 1;
  const Cell& blank = visible(kScreenRows, 1);
  bool empty = blank.ch == ' ' || blank.ch == 0;
  for (int c = 2; c <= kScreenCols && empty; ++c) empty = visible(kScreenRows, c) == blank;
  return empty ? 1 : 2;
}

void CursesKit::present() {
  pending_ = false;
  shown_at_ = Clock::now();
  // Set at the start and after a resize: clear() makes the next refresh() redraw the terminal
  // completely, which removes remains of the old position.
  if (clear_first_) {
    clear();
    clear_first_ = false;
  }
  if (too_small()) {
    erase();
    curs_set(0);
    // Records that the cursor is hidden, so that the next normal repaint knows to turn it on
    // again.
    cursor_shown_ = 0;
    char line[128];
    std::snprintf(line, sizeof line, "SCRIVLOX needs a terminal of at least %d x %d.", kScreenCols,
                  kScreenRows - 1);
    mvaddnstr(0, 0, line, COLS);
    std::snprintf(line, sizeof line, "This one is %d x %d: please make it larger.", COLS, LINES);
    mvaddnstr(1, 0, line, COLS);
    refresh();
    return;
  }
  // A larger terminal shows the screen in its middle.
  const int first = first_row();
  const int top = top_line() - (first - 1), left = (COLS - kScreenCols) / 2;
  const int last = std::min(kScreenRows, first + LINES - 1);
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = visible(r, c);
      attr_t attr;
      short pair;
      attributes(cell, attr, pair);
      if (utf8_) {
        // setcchar() takes a null-terminated wide string, hence the second element.
        wchar_t text[2] = {wchar_t(kCp437[cell.ch]), 0};
        cchar_t cc;
        setcchar(&cc, text, attr, pair, nullptr);
        mvadd_wch(top + r - 1, left + c - 1, &cc);
      } else {
        mvaddch(top + r - 1, left + c - 1, plain_char(cell.ch) | attr | COLOR_PAIR(pair));
      }
    }
  }
  int row, col;
  bool show = cursor(row, col);
  if (int(show) != cursor_shown_) {
    curs_set(show ? 1 : 0);
    cursor_shown_ = show;
  }
  // The move comes after all drawing, because refresh() leaves the terminal's cursor where the
  // last curses operation put it.
  if (show) move(top + row - 1, left + col - 1);
  refresh();
}

// Turns one result of get_wch() into a Key. The status has to be looked at first, since a function
// key and a character may share a number. Input without a meaning here gives an empty Key, which
// read_key() skips.
Key CursesKit::translate(int status, wint_t ch) {
  if (status == KEY_CODE_YES) {
    switch (ch) {
      case KEY_ENTER:
        return Key::of(KeyCode::kEnter);
      case KEY_BTAB:
        return Key::of(KeyCode::kBackTab);
      case KEY_BACKSPACE:
        return Key::of(KeyCode::kBackspace);
      case KEY_DC:
        return Key::of(KeyCode::kDel);
      case KEY_LEFT:
        return Key::of(KeyCode::kLeft);
      case KEY_RIGHT:
        return Key::of(KeyCode::kRight);
      case KEY_UP:
        return Key::of(KeyCode::kUp);
      case KEY_DOWN:
        return Key::of(KeyCode::kDown);
      case KEY_HOME:
      // Some terminals report Home as Find or as the upper left key of the keypad; End and the
      // page keys have similar doubles below.
      case KEY_FIND:
      case KEY_A1:
        return Key::of(KeyCode::kHome);
      case KEY_END:
      case KEY_SELECT:
      case KEY_C1:
        return Key::of(KeyCode::kEnd);
      case KEY_PPAGE:
      case KEY_A3:
        return Key::of(KeyCode::kPageUp);
      case KEY_NPAGE:
      case KEY_C3:
        return Key::of(KeyCode::kPageDown);
      case KEY_F(10):
        return Key::of(KeyCode::kF10);
      case KEY_RESIZE:
        clear_first_ = true;
        return Key::of(KeyCode::kResize);
      case KEY_MOUSE: {
        MEVENT ev;
        if (getmouse(&ev) != OK || !(ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED))) return Key{};
        int row = ev.y - top_line() + first_row();
        int col = ev.x - (COLS - kScreenCols) / 2 + 1;
        if (row < 1 || row > kScreenRows || col < 1 || col > kScreenCols) return Key{};
        return Key::click(row, col);
      }
      default:
        return Key{};
    }
  }
  switch (ch) {
    case '\r':
    case '\n':
      return Key::of(KeyCode::kEnter);
    case '\t':
      return Key::of(KeyCode::kTab);
    case 8:
    case 127:
      return Key::of(KeyCode::kBackspace);
    case 27: {
      // Alt arrives as Esc followed at once by the key.
      timeout(kAltFollowMs);
      wint_t next;
      int s = get_wch(&next);
      if (s == OK && next >= 32 && next < 127) return Key::alt(char(next));
      if (s != ERR) unget_wch(wchar_t(next));
      return Key::of(KeyCode::kEsc);
    }
    default:
      break;
  }
  if (ch >= 32 && ch < 127) return Key::chr(char(ch));
  // Finds the code page 437 byte of a typed character: U+00E9 is entry 130. The search starts at
  // 128, as ASCII is done above and the glyphs of the control codes are not taken as typed text.
  for (int b = 128; b < 256; ++b)
    if (kCp437[b] == char32_t(ch)) return Key::chr(char(b));
  return Key{};
}

// Returns the next usable key. Without wait, the limit covers the whole call: if a meaningless key
// arrives after 30 ms, the next read gets the remaining 70, and an empty Key means that the time
// is up.
Key CursesKit::read_key(bool wait) {
  auto start = Clock::now();
  for (;;) {
    if (pending_) present();
    int left_ms = kIdleWaitMs;
    if (!wait) {
      left_ms -=
          int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
      if (left_ms <= 0) return Key{};
    }
    // Set before each read, because translate() leaves its short Alt timeout behind.
    timeout(wait ? -1 : left_ms);
    wint_t ch;
    int status = get_wch(&ch);
    if (status == ERR) {
      if (!wait) return Key{};
      continue;
    }
    if (status == KEY_CODE_YES && ch == KEY_MOUSE && !mouse_on()) continue;
    Key k = translate(status, ch);
    if (k.code == KeyCode::kResize) {
      pending_ = true;
      // While the terminal is too small the caller hears nothing of the resize; the loop goes
      // round and present() shows the notice.
      if (too_small()) continue;
      return k;
    }
    // Keys typed while the notice is up are dropped, so that they do not act on a dialog the user
    // cannot see.
    if (too_small() || k.code == KeyCode::kNone) continue;
    return k;
  }
}

}  // namespace

std::unique_ptr<WindowKit> make_curses_kit() {
  // Only the terminal side follows the locale: it decides how characters reach the screen.
  std::setlocale(LC_CTYPE, "");
  // newterm() returns null when the terminal cannot be used, where initscr() would end the
  // program.
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) return nullptr;
  set_term(screen);
  cbreak();
  noecho();
  // Keeps Enter as a carriage return on input; translate() accepts both that and a newline.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  // No waiting to tell a click from a press, so a press is reported at once.
  mouseinterval(0);
  curs_set(0);
  if (has_colors()) start_color();
  return std::make_unique<CursesKit>(screen);
}

}  // namespace scrivlox
