// The chooser keeps its window, its field and its text between attempts: every rejected
// attempt ends in an alert and the focus goes back to the field. Only Esc, a taken file or the
// end of the pick list leave it. Long names are welcome: any non-empty file part is a valid
// specification and the field scrolls. Names without a directory are looked up in
// source_path; a directory part, relative or absolute, is used as typed.
#include "ui/file_chooser.h"

#include <vector>

#include "platform/dos.h"

namespace scrivlox {

namespace {

constexpr int kSpecField = 1;
constexpr int kOkButton = 1;
constexpr int kSpecVisible = 23;
constexpr int kSpecMaximum = 255;

// The chooser's alerts.
constexpr Box kInvalidBox{.top = 10, .left = 15, .bottom = 12, .right = 62};
constexpr Box kFileAlertBox{.top = 10, .left = 10, .bottom = 15, .right = 70};
constexpr Box kNoFileBox{.top = 10, .left = 25, .bottom = 12, .right = 55};

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

enum class Attempt { kRetry, kTaken, kLeft };

Attempt try_spec(WindowKit& kit, const Options& opt, int mode, const std::string& spec,
                 std::string& name) {
  std::size_t cut = last_separator(spec);
  std::string dir = cut == std::string::npos ? "" : spec.substr(0, cut + 1);
  std::string file = cut == std::string::npos ? spec : spec.substr(cut + 1);
  if (file.empty()) {
    kit.show_alert(PrintMode::kCentre, dir + file + "  isn't a valid file specification.",
                   kInvalidBox, "OK", "", "");
    return Attempt::kRetry;
  }
  std::string place = dir.empty() ? opt.source_path : dir;
  std::string full = place + file;
  bool wild = has_wildcards(full);
  std::vector<std::string> matches = find_files(full);

  if (matches.empty()) {
    if (mode == kChooseOutput && !wild) {
      name = full;
      return Attempt::kTaken;
    }
    kit.show_alert(PrintMode::kWrap,
                   "Input file: " + full + " not found.  Enter a new filename or check your path.",
                   kFileAlertBox, "OK", "", "");
    return Attempt::kRetry;
  }
  if (matches.size() == 1 && !wild) {
    if (mode != kChooseOutput ||
        kit.show_alert(PrintMode::kWrap,
                       "Output file already exists.  Do you want to overwrite it?", kFileAlertBox,
                       "Yes", "No", "") == 1) {
      name = full;
      return Attempt::kTaken;
    }
    return Attempt::kRetry;
  }
  int choice = kit.list_box(matches);
  if (choice >= 1 && choice <= int(matches.size())) {
    name = place + matches[choice - 1];
    return Attempt::kTaken;
  }
  kit.show_alert(PrintMode::kCentre, "No File Selected", kNoFileBox, "OK", "", "");
  return Attempt::kLeft;
}

}  // namespace

bool pick_file(WindowKit& kit, const Options& opt, int mode, std::string& name) {
  int handle = kit.next_window_handle();
  if (handle == 0) return false;
  kit.open_window(handle, {.interior = {.top = 8, .left = 20, .bottom = 15, .right = 60},
                           .text = {Color::kBlack, Color::kGrey},
                           .fill = {Color::kBlack, Color::kGrey},
                           .highlight = Color::kWhite,
                           .border = Border::kSingle});
  kit.window_locate(2, 1);
  kit.window_print(PrintMode::kCentre, "Enter a file specification:");
  kit.draw_box(3, 4, 5, 38);
  kit.open_edit_field(kSpecField, "*.*", 4, 5, kWindowColors, kSpecVisible, kSpecMaximum);
  kit.draw_separator(7);
  kit.open_button(kOkButton, ButtonState::kDefault, "OK", 8, 17, 8, 22, ButtonKind::kCommand);

  int button = 0, field = kSpecField;
  Attempt result = Attempt::kRetry;
  while (result == Attempt::kRetry) {
    kit.run_dialog(button, field);
    int event = kit.last_dialog_event(kEventKind);
    if (event == kEventEsc) {
      result = Attempt::kLeft;
    } else if (event == kEventField) {
      button = 0, field = kSpecField;
    } else if (event == kEventTab || event == kEventBackTab) {
      if (field)
        button = kOkButton, field = 0;
      else
        button = 0, field = kSpecField;
    } else if ((event == kEventButton && kit.last_dialog_event(kEventButtonId) == kOkButton) ||
               event == kEventEnter || event == kEventSpace) {
      result = try_spec(kit, opt, mode, kit.edit_field_text(kSpecField), name);
      button = 0, field = kSpecField;
    }
  }
  // After the pick list the window is already gone (the list closes every window).
  kit.close_window(handle);
  return result == Attempt::kTaken;
}

void choose_file(WindowKit& kit, const Options& opt, int mode, std::string& name) {
  pick_file(kit, opt, mode, name);
}

}  // namespace scrivlox
