#include "shell/batch_run.h"

#include "platform/dos.h"
#include "platform/private_dir.h"
#include "platform/signals.h"
#include "platform/source_tree.h"
#include "shell/processing.h"

namespace scrivlox {

namespace {

constexpr int kStderr = 2;

// Every run alert is a box at rows 10 to 15, columns 10 to 70, its text wrapped.
constexpr Box kRunAlertBox{.top = 10, .left = 10, .bottom = 15, .right = 70};
void run_alert(Context& ctx, const std::string& text) {
  ctx.alert(PrintMode::kWrap, text, kRunAlertBox);
}

std::string joined_extensions(const std::vector<std::string>& extensions) {
  std::string out;
  for (const std::string& e : extensions) out += (out.empty() ? "." : ", .") + e;
  return out;
}

// The FILEs in order, each directory replaced by the sources beneath it. A directory that
// cannot be read, or holds no source, is an alert: the run cannot do all it was asked.
std::vector<std::string> sources_of(Context& ctx, const ConventionalResult& conv) {
  std::vector<std::string> sources;
  for (const std::string& input : conv.inputs) {
    if (!is_directory(input)) {
      sources.push_back(input);
      continue;
    }
    TreeWalk walk = walk_tree(resolve_name(input), conv.extensions);
    for (const TreeWalk::Unreadable& u : walk.unreadable)
      run_alert(ctx, "Directory " + u.path + " cannot be read: " + u.error + ".");
    if (walk.files.empty() && walk.unreadable.empty())
      run_alert(ctx, "Directory " + input + " holds no source files (" +
                         joined_extensions(conv.extensions) + ").");
    sources.insert(sources.end(), walk.files.begin(), walk.files.end());
  }
  return sources;
}

// The folder a file named so would be in: absolute, ending in "/".
std::string folder_of(const std::string& start_dir, const std::string& name) {
  std::string path = resolve_name(name);
  if (path.empty() || path[0] != '/') path = start_dir + path;
  return path.substr(0, path.rfind('/') + 1);
}

void write_tags(Context& ctx, const BatchWatcher& watcher, const std::string& name, bool etags,
                const std::vector<std::string>& sources) {
  const std::string what = etags ? "The Emacs tags file " : "The tags file ";
  if (name != "-") {
    for (const std::string& s : sources) {
      if (same_file(s, name)) {
        run_alert(ctx, what + name + " is the source file " + s + "; nothing is written.");
        return;
      }
    }
  }
  TagPlaces places{ctx.start_dir, name == "-" ? ctx.start_dir : folder_of(ctx.start_dir, name)};
  std::string text = etags ? etags_text(watcher.routines(), places,
                                        [](const std::string& f, std::string& bytes) {
                                          return read_whole_file(f, bytes);
                                        })
                           : ctags_text(watcher.routines(), places, SCRIVLOX_VERSION);
  OutputFile out;
  if (!out.open(name, true)) {
    run_alert(ctx, what + name + " cannot be opened: " + out.error() + ".");
    return;
  }
  out.write(text);
  if (!out.close()) run_alert(ctx, what + name + " could not be written: " + out.error() + ".");
}

}  // namespace

BatchWatcher::BatchWatcher(const Settings& settings, Sink err, Sink out)
    : s_(settings), err_(std::move(err)), out_(std::move(out)) {
  if (s_.progress_columns > 0)
    progress_ = std::make_unique<ProgressLine>(err_, s_.progress_columns);
}

void BatchWatcher::problem(const Problem& p) {
  tally_.count(p);
  if (progress_) progress_->interrupt();
  // Without the check mode only alerts are shown, and the kit shows them.
  if (!s_.check) return;
  switch (s_.format) {
    case CheckFormat::kGcc:
      err_(problem_line(p));
      break;
    case CheckFormat::kJson:
      out_(json_problem_line(p));
      break;
    case CheckFormat::kSarif:
      sarif_problems_.push_back(p);
      break;
  }
}

void BatchWatcher::line_reached(int32_t) {
  if (progress_) progress_->line_read();
}

void BatchWatcher::source_started(const std::string& name, int, int count) {
  ++tally_.files;
  sources_read_.push_back(name);
  if (!progress_) return;
  progress_->set_total_files(count);
  progress_->file_started(name);
}

void BatchWatcher::subroutine_started(const std::string& name, const std::string& first_word,
                                      const std::string& file, int32_t line) {
  // The name the file has on this system: an INCLUDE may have named it in another case.
  if (s_.collect_routines)
    routines_.push_back({name, resolve_name(file), line, routine_kind(first_word)});
}

void BatchWatcher::finish() {
  if (finished_) return;
  finished_ = true;
  if (progress_) progress_->finish();
  if (!s_.check) return;
  if (s_.format == CheckFormat::kSarif) {
    SarifRun run = s_.sarif;
    run.execution_successful = exit_status() != kStatusFailed;
    out_(sarif_log(sarif_problems_, run));
  }
  if (s_.format == CheckFormat::kGcc && s_.summary) err_(check_summary(tally_));
}

int BatchWatcher::exit_status() const {
  if (tally_.by_kind[static_cast<std::size_t>(ProblemKind::kAlert)] > 0) return kStatusFailed;
  int found = 0;
  for (int n : tally_.by_kind) found += n;
  return s_.check && found > 0 ? kStatusProblems : kStatusDone;
}

int run_conventional_batch(Context& ctx, const ConventionalResult& conv) {
  auto to = [](std::FILE* f) {
    return [f](const std::string& s) {
      std::fwrite(s.data(), 1, s.size(), f);
      std::fflush(f);
    };
  };
  const int columns = terminal_columns(kStderr);
  BatchWatcher::Settings settings;
  settings.check = conv.check;
  settings.format = conv.format;
  settings.progress_columns = conv.quiet ? 0 : columns;
  settings.summary = columns > 0;
  settings.collect_routines = !conv.tags_file.empty() || !conv.etags_file.empty();
  settings.sarif = SarifRun{SCRIVLOX_VERSION, ctx.start_dir, true};
  BatchWatcher watcher(settings, to(stderr), to(stdout));
  ctx.set_observer(&watcher);
  ctx.observer_prints_alerts = conv.check;
  ctx.includes_without_output = conv.check;

  std::vector<std::string> sources;
  if (conv.source_list) {
    sources = sources_of(ctx, conv);
    ctx.source_list = sources;
    for (const std::string& input : conv.inputs)
      ctx.source_list_name += (ctx.source_list_name.empty() ? "" : " ") + input;
  } else {
    sources.assign(1, ctx.opt.input_name);
  }
  // One input that cannot be read: the run could not begin, and leaves no empty output.
  if (!conv.source_list) {
    InputFile probe;
    if (!probe.open(ctx.opt.input_name)) {
      const std::string& name = ctx.opt.input_name;
      run_alert(ctx, file_exists(name) && !is_directory(name)
                         ? "File " + name + " cannot be read."
                         : "File " + name + " does not exist.");
      sources.clear();
    }
  }
  // The work file in a directory of the run's own: parallel runs in one directory never meet,
  // and a read-only directory can be checked.
  PrivateDirectory work_dir;
  if (!sources.empty()) {
    if (work_dir.create()) {
      DeleteOnInterrupt guard(InterruptSlot::kWorkDirectory, work_dir.path());
      ctx.work_dir = work_dir.path();
      run_processing(ctx, RunMode::kBatch);
      ctx.work_dir.clear();
    } else {
      run_alert(ctx, std::string("The work file ") + kWorkFileName +
                         " cannot be created: " + work_dir.error() + ".");
    }
  }
  // A run that read nothing leaves a tags file from before as it was.
  if (!watcher.sources_read().empty()) {
    sources.insert(sources.end(), watcher.sources_read().begin(), watcher.sources_read().end());
    if (!conv.tags_file.empty()) write_tags(ctx, watcher, conv.tags_file, false, sources);
    if (!conv.etags_file.empty()) write_tags(ctx, watcher, conv.etags_file, true, sources);
  }
  watcher.finish();
  const int status = watcher.exit_status();
  ctx.set_observer(&ctx);
  ctx.observer_prints_alerts = false;
  return status;
}

}  // namespace scrivlox
