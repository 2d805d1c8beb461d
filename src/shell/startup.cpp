#include "shell/startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/curses_kit.h"
#include "platform/headless_kit.h"
#include "platform/signals.h"
#include "shell/batch_run.h"
#include "shell/command_line.h"
#include "shell/conventional.h"
#include "shell/main_menu.h"
#include "shell/processing.h"
#include "shell/program_places.h"
#include "ui/help_viewer.h"

namespace scrivlox {

namespace {

bool terminal_available() {
  const char* term = std::getenv("TERM");
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && term && *term &&
         std::strcmp(term, "dumb") != 0;
}

}  // namespace

void set_defaults(Context& ctx) {
  ctx.opt = Options{};
  ctx.opt.indent_ext = "SRC";
  ProgramPlaces places = program_places(ctx.program_dir, user_config_home());
  ctx.user_config_dir = places.installed ? places.config_dir : "";
  ctx.opt.config_path = places.config_dir;
  ctx.opt.keyword_path = places.data_dir;
  ctx.opt.help_path = places.data_dir;
  ctx.opt.source_path = ctx.start_dir;
}

int run_program(int argc, char** argv) {
  Context ctx;
  ctx.command_tail = command_tail_from(argc, argv);
  ctx.program_dir = program_directory(argc > 0 ? argv[0] : nullptr);
  ctx.start_dir = current_directory();

  bool dos_form = argc < 2 || is_dos_form(argc, argv);
  if (dos_form && ctx.command_tail.find("/?") != std::string::npos) {
    std::fputs(syntax_text().c_str(), stdout);
    return 0;
  }
  set_defaults(ctx);

  // The conventional form sets the same options; its check mode and standard output as the
  // documentation target keep the run headless.
  ConventionalResult conv;
  if (!dos_form) {
    conv = parse_conventional(argc, argv);
    if (conv.exit_now) {
      std::fputs(conv.message.c_str(), conv.status == 0 ? stdout : stderr);
      return conv.status;
    }
  }

  bool headless = conv.force_headless || !terminal_available();
  std::unique_ptr<WindowKit> terminal;
  HeadlessKit quiet;
  if (!headless) terminal = make_curses_kit();
  ctx.kit = terminal ? terminal.get() : &quiet;
  install_signal_handlers();

  ctx.kit->screen_init();
  ctx.kit->clear_screen();
  status_panel(ctx, PanelGroup::kFrameAndValues);
  ctx.kit->menu_init();
  ctx.kit->toolkit_init();
  ctx.kit->mouse_show();
  define_menu_bar(ctx);
  if (dos_form) {
    parse_command_line(ctx);
  } else {
    apply_conventional(ctx, conv);
  }
  status_panel(ctx, PanelGroup::kValues);

  if (conv.batch) {
    terminal.reset();
    return run_conventional_batch(ctx, conv);
  }
  if (ctx.command_tail == kBatchMarker) {
    run_processing(ctx, RunMode::kBatch);
    ctx.kit->clear_screen();
    ctx.kit->mouse_hide();
    terminal.reset();
    return 0;
  }
  if (ctx.kit->headless()) {
    terminal.reset();
    std::fputs(
        "scrivlox: the menu shell needs a terminal of at least 80 x 24; for a batch run give /G "
        "(or --batch)\n",
        stderr);
    return 2;
  }
  show_help(*ctx.kit, *ctx.help, ctx.opt, 0);
  for (;;) {
    ctx.kit->menu_inkey();
    while (ctx.kit->menu_check(kChoicePending)) {
      if (menu_command(ctx)) return 0;
    }
  }
}

}  // namespace scrivlox
