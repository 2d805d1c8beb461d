#include "shell/startup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
#include "shell/reindent_run.h"
#include "ui/help_viewer.h"

namespace scrivlox {

namespace {

// A standard descriptor that the program was started without (">&-") would be taken by the
// first file the run opens, and the documentation meant for standard output would be written
// into it. Each one closed is held by /dev/null opened the other way round, so that reading or
// writing it fails as it would have, and the failure is reported.
void hold_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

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
  hold_closed_standard_descriptors();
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
    conv = parse_conventional(argc, argv, isatty(STDIN_FILENO) && isatty(STDOUT_FILENO));
    if (conv.exit_now) {
      std::fputs(conv.message.c_str(), conv.status == 0 ? stdout : stderr);
      if (conv.status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::fprintf(stderr, "scrivlox: standard output: %s\n", std::strerror(errno));
        return kStatusFailed;
      }
      return conv.status;
    }
    if (!source_date_epoch_valid()) {
      std::fprintf(stderr,
                   "scrivlox: SOURCE_DATE_EPOCH: invalid value '%s' (a whole number of seconds "
                   "since 1970-01-01 00:00 UTC)\n",
                   std::getenv("SOURCE_DATE_EPOCH"));
      return 2;
    }
    if (conv.reindent.on) return run_reindent_command(ctx, conv);
    // The menu's FILE must be there; a batch run reports the same in its own format.
    if (!conv.batch) {
      const std::vector<Problem> refusals = conventional_refusals(conv);
      for (const Problem& p : refusals) std::fputs(problem_line(p).c_str(), stderr);
      if (!refusals.empty()) return kStatusFailed;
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
