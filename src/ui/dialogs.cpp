// The four settings dialogs share one frame (window 1 over rows 5..20, columns 5..75) and one
// of two focus loops: the edit-field loop of Page Layout and Path Definitions, where Accept and
// Cancel are buttons 1 and 2 and the focus starts in field 1, and the button loop of Output
// Device and File Processing, where the focus starts on button 1. Options is written only when
// the user accepts (or, in the output dialog, makes a device choice); every other way out
// leaves it as it was.
#include "ui/dialogs.h"

#include <vector>

#include "platform/text.h"
#include "run/numeric.h"
#include "ui/file_chooser.h"
#include "ui/help_viewer.h"

namespace scrivlox {

namespace {

constexpr int kFrameHandle = 1;
constexpr Colors kFieldColors{Color::kLightBlue, Color::kGrey};

// The edit-field dialogs: Accept and Cancel.
constexpr int kAccept = 1;
constexpr int kCancel = 2;

// Long paths are allowed; the field scrolls past its 60 visible columns.
constexpr int kPathFieldMaximum = 255;

void open_frame(WindowKit& kit, int heading_col, const std::string& heading) {
  kit.open_window(kFrameHandle, {.interior = {.top = 5, .left = 5, .bottom = 20, .right = 75},
                                 .text = {Color::kWhite, Color::kBlue},
                                 .fill = {Color::kWhite, Color::kBlue},
                                 .highlight = Color::kYellow,
                                 .border = Border::kDouble});
  kit.window_locate(0, heading_col);
  kit.window_print(PrintMode::kLine, heading);
}

void label(WindowKit& kit, int row, int col, const std::string& text) {
  kit.window_locate(row, col);
  kit.window_print(PrintMode::kWrap, text);
}

void edit_field(WindowKit& kit, int id, const std::string& text, int row, int col, int visible,
                int maximum) {
  kit.open_edit_field(id, text, row, col, kFieldColors, visible, maximum);
}

void accept_cancel(WindowKit& kit, int row) {
  kit.open_button(kAccept, ButtonState::kDefault, "Accept", row, 5, row, 15, ButtonKind::kCommand);
  kit.open_button(kCancel, ButtonState::kNormal, "Cancel", row, 50, row, 60, ButtonKind::kCommand);
}

// Focus loop of the dialogs with edit fields 1..fields: true when the user accepts.
bool edit_dialog_loop(WindowKit& kit, int fields) {
  int button = 0, field = 1;
  for (;;) {
    kit.run_dialog(button, field);
    switch (kit.last_dialog_event(kEventKind)) {
      case kEventButton: {
        int id = kit.last_dialog_event(kEventButtonId);
        if (id == kAccept) return true;
        if (id == kCancel) return false;
        break;
      }
      case kEventField: {
        int id = kit.last_dialog_event(kEventFieldId);
        if (id >= 1 && id <= fields) button = 0, field = id;
        break;
      }
      case kEventEnter:
        if (button == kAccept) return true;
        if (button == kCancel) return false;
        break;  // Enter in a field does not accept
      case kEventTab:
        if (field == fields)
          button = kAccept, field = 0;
        else if (field > 0)
          ++field;
        else if (button == kAccept)
          button = kCancel;
        else
          button = 0, field = 1;
        break;
      case kEventBackTab:
        if (field == 1)
          button = kCancel, field = 0;
        else if (field > 1)
          --field;
        else if (button == kCancel)
          button = kAccept;
        else
          button = 0, field = fields;
        break;
      case kEventEsc:
        return false;
      default:
        break;
    }
  }
}

// What the button dialogs do with one event, besides moving the focus.
enum class Act { kNone, kClick, kSpace, kEnter, kClose };

// One pass of the button focus loop over buttons 1..count. The focus follows a click, Tab and
// Shift+Tab; the result says how the focused button was acted on.
Act button_dialog_step(WindowKit& kit, int& focus, int count) {
  kit.run_dialog(focus, 0);
  switch (kit.last_dialog_event(kEventKind)) {
    case kEventButton: {
      int id = kit.last_dialog_event(kEventButtonId);
      if (id < 1 || id > count) return Act::kNone;
      focus = id;
      return Act::kClick;
    }
    case kEventTab:
      focus = focus == count ? 1 : focus + 1;
      return Act::kNone;
    case kEventBackTab:
      focus = focus == 1 ? count : focus - 1;
      return Act::kNone;
    case kEventEsc:
      return Act::kClose;
    case kEventEnter:
      return Act::kEnter;
    case kEventSpace:
      return Act::kSpace;
    default:
      return Act::kNone;
  }
}

}  // namespace

void page_layout_dialog(WindowKit& kit, Options& o) {
  open_frame(kit, 25, " Page Layout Options ");
  label(kit, 2, 5, "Number of Spaces to Indent:");
  label(kit, 4, 5, "Number of Characters Per Line:");
  label(kit, 6, 5, "Number of Lines Per Page:");
  label(kit, 8, 5, "Page Header String:");
  edit_field(kit, 1, signed_number(o.indent_width), 2, 37, 5, 5);
  edit_field(kit, 2, signed_number(o.line_length), 4, 37, 5, 5);
  edit_field(kit, 3, signed_number(o.page_length), 6, 37, 5, 5);
  edit_field(kit, 4, o.page_header, 9, 5, 60, 132);
  accept_cancel(kit, 11);
  if (edit_dialog_loop(kit, 4)) {
    o.indent_width = numeric_value(kit.edit_field_text(1));
    o.line_length = numeric_value(kit.edit_field_text(2));
    o.page_length = numeric_value(kit.edit_field_text(3));
    o.page_header = kit.edit_field_text(4);
  }
  kit.close_window(kFrameHandle);
}

void path_definitions_dialog(WindowKit& kit, Options& o, HelpTopics& help) {
  open_frame(kit, 27, " Path Definitions ");
  label(kit, 2, 5, "Path for Configuration File:");
  label(kit, 4, 5, "Path for Keyword Files:");
  label(kit, 6, 5, "Path for Help Files:");
  label(kit, 8, 5, "Path for Source Code Files:");
  label(kit, 10, 5, "Extension for Output Source Files:");
  edit_field(kit, 1, o.config_path, 3, 5, 60, kPathFieldMaximum);
  edit_field(kit, 2, o.keyword_path, 5, 5, 60, kPathFieldMaximum);
  edit_field(kit, 3, o.help_path, 7, 5, 60, kPathFieldMaximum);
  edit_field(kit, 4, o.source_path, 9, 5, 60, kPathFieldMaximum);
  edit_field(kit, 5, o.indent_ext, 11, 5, 5, 5);
  accept_cancel(kit, 14);
  bool accepted = edit_dialog_loop(kit, 5);
  std::vector<std::string> text;
  if (accepted)
    for (int id = 1; id <= 5; ++id) text.push_back(kit.edit_field_text(id));
  // The window goes before a reload, whose alert may need the screen.
  kit.close_window(kFrameHandle);
  if (!accepted) return;
  o.config_path = text[0];
  o.keyword_path = text[1];
  if (text[2] != o.help_path) {
    o.help_path = text[2];
    show_help(kit, help, o, 0);
  }
  o.source_path = text[3];
  o.indent_ext = text[4];
}

void output_device_dialog(WindowKit& kit, Options& o) {
  enum { kNone = 1, kFile = 2, kPrinter = 3, kCancelDevice = 4 };
  open_frame(kit, 23, " Output Device Selection ");
  label(kit, 7, 10, "Output Device for Documentation File");
  kit.open_button(kNone, ButtonState::kOff, "None", 8, 5, 8, 15, ButtonKind::kOption);
  kit.open_button(kFile, ButtonState::kOff, "File", 8, 20, 8, 30, ButtonKind::kOption);
  kit.open_button(kPrinter, ButtonState::kOff, "Printer", 8, 35, 8, 45, ButtonKind::kOption);
  label(kit, 9, 10, "Output to: " + o.output_name);
  kit.open_button(kCancelDevice, ButtonState::kNormal, "Cancel", 11, 30, 11, 40,
                  ButtonKind::kCommand);

  // "NONE" from the command line counts as "None" too.
  int selected = kFile;
  if (o.output_name.empty() || upper(o.output_name) == "NONE")
    selected = kNone;
  else if (o.output_name.size() == 4)
    selected = kPrinter;
  kit.set_button_state(selected, ButtonState::kOn);

  int focus = 1;
  for (;;) {
    Act act = button_dialog_step(kit, focus, kCancelDevice);
    if (act == Act::kClose) break;
    if (focus == kCancelDevice) {
      if (act == Act::kClick || act == Act::kEnter) break;
      continue;
    }
    if (act != Act::kClick && act != Act::kSpace) continue;
    kit.set_button_state(selected, ButtonState::kOff);
    kit.set_button_state(focus, ButtonState::kOn);
    std::string copy = o.output_name;
    if (focus == kNone) {
      o.output_name = "None";
      o.doc_output = kOff;
    } else if (focus == kFile) {
      // Leaving the chooser without a file keeps the output as it was.
      if (pick_file(kit, o, kChooseOutput, copy)) {
        o.output_name = copy;
        o.doc_output = kOn;
      }
    } else {
      choose_printer(kit, copy);
      if (!copy.empty()) {
        o.output_name = copy;
        o.doc_output = kOn;
      }
    }
    break;  // one choice per opening
  }
  kit.close_window(kFrameHandle);
}

void choose_printer(WindowKit& kit, std::string& name) {
  static const std::vector<std::string> kPorts = {"LPT1", "LPT2", "LPT3", "LPT4",
                                                  "COM1", "COM2", "COM3", "COM4"};
  int choice = kit.list_box(kPorts);
  name = choice >= 1 && choice <= int(kPorts.size()) ? kPorts[choice - 1] : "";
}

void processing_options_dialog(WindowKit& kit, Options& o) {
  enum {
    kIncludeBox = 5,
    kFirstLanguage = 6,
    kLastLanguage = 10,
    kLinesRules = 11,
    kLanguageRules = 12,
    kAcceptOptions = 13,
    kCancelOptions = 14
  };
  open_frame(kit, 23, " File Processing Options ");
  label(kit, 2, 5, "Local Concordance:");
  label(kit, 2, 35, "Global Concordance:");
  kit.open_button(1, ButtonState::kOff, "Variables", 3, 5, 3, 20, ButtonKind::kCheckBox);
  kit.open_button(2, ButtonState::kOff, "Variables", 3, 35, 3, 50, ButtonKind::kCheckBox);
  kit.open_button(3, ButtonState::kOff, "Keywords", 4, 5, 4, 20, ButtonKind::kCheckBox);
  kit.open_button(4, ButtonState::kOff, "Keywords", 4, 35, 4, 50, ButtonKind::kCheckBox);
  // The INCLUDE box is taken away again at once; it keeps its place in the focus order, so
  // Space there still flips the flag, with nothing drawn.
  kit.open_button(kIncludeBox, ButtonState::kOff, "Process INCLUDE Files", 6, 5, 6, 50,
                  ButtonKind::kCheckBox);
  kit.close_button(kIncludeBox);
  label(kit, 8, 10, "Language to use for Keywords");
  kit.open_button(6, ButtonState::kOff, "None", 9, 5, 9, 12, ButtonKind::kOption);
  kit.open_button(7, ButtonState::kOff, "FoxPro", 9, 15, 9, 25, ButtonKind::kOption);
  kit.open_button(8, ButtonState::kOff, "dBase IV", 9, 28, 9, 38, ButtonKind::kOption);
  kit.open_button(9, ButtonState::kOff, "FoxBase+", 9, 42, 9, 52, ButtonKind::kOption);
  kit.open_button(10, ButtonState::kOff, "dBase III", 9, 56, 9, 66, ButtonKind::kOption);
  label(kit, 11, 10, "Statements Read by the Rules of");
  kit.open_button(kLinesRules, ButtonState::kOff, "Lines", 12, 5, 12, 15, ButtonKind::kOption);
  kit.open_button(kLanguageRules, ButtonState::kOff, "Language", 12, 20, 12, 32,
                  ButtonKind::kOption);
  kit.open_button(kAcceptOptions, ButtonState::kDefault, "Accept", 14, 5, 14, 15,
                  ButtonKind::kCommand);
  kit.open_button(kCancelOptions, ButtonState::kNormal, "Cancel", 14, 50, 14, 60,
                  ButtonKind::kCommand);

  int16_t flags[5] = {o.local_vars, o.global_vars, o.local_keys, o.global_keys, o.process_includes};
  // A language outside 0..4 selects no button and is stored back unchanged.
  int selected = o.language + kFirstLanguage;
  kit.set_button_state(selected, ButtonState::kOn);
  int rules = o.statements == StatementRules::kLanguage ? kLanguageRules : kLinesRules;
  kit.set_button_state(rules, ButtonState::kOn);
  for (int id = 1; id <= kIncludeBox; ++id)
    if (flags[id - 1] != 0) kit.set_button_state(id, ButtonState::kOn);

  int focus = 1;
  for (;;) {
    Act act = button_dialog_step(kit, focus, kCancelOptions);
    if (act == Act::kClose) break;
    if (focus >= kAcceptOptions) {
      if (act != Act::kClick && act != Act::kEnter) continue;
      if (focus == kAcceptOptions) {
        o.local_vars = flags[0];
        o.global_vars = flags[1];
        o.local_keys = flags[2];
        o.global_keys = flags[3];
        o.process_includes = flags[4];
        o.language = int16_t(selected - kFirstLanguage);
        o.statements = rules == kLanguageRules ? StatementRules::kLanguage : StatementRules::kLines;
      }
      break;
    }
    if (act != Act::kClick && act != Act::kSpace) continue;
    if (focus <= kIncludeBox) {
      flags[focus - 1] = int16_t(~flags[focus - 1]);
      kit.toggle_button(focus);
    } else if (focus <= kLastLanguage) {
      kit.set_button_state(selected, ButtonState::kOff);
      kit.set_button_state(focus, ButtonState::kOn);
      selected = focus;
    } else {
      kit.set_button_state(rules, ButtonState::kOff);
      kit.set_button_state(focus, ButtonState::kOn);
      rules = focus;
    }
  }
  kit.close_window(kFrameHandle);
}

}  // namespace scrivlox
