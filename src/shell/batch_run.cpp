#include "shell/batch_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/dos.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
#include "platform/private_dir.h"
#include "platform/signals.h"
#include "platform/source_tree.h"
#include "shell/call_graph_json.h"
#include "shell/model_check.h"
#include "shell/processing.h"
#include "shell/program_run.h"
#include "xref/model_export.h"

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
std::vector<std::string> sources_of(Context& ctx, const ConventionalResult& conv,
                                    const std::string& stdin_shown) {
  std::vector<std::string> sources;
  for (const std::string& input : conv.inputs) {
    if (input == "-" || !is_directory(input)) {
      sources.push_back(input == "-" ? stdin_shown : input);
      continue;
    }
    TreeWalk walk = walk_tree(resolve_name(input), conv.extensions);
    for (const TreeWalk::Unreadable& u : walk.unreadable)
      ctx.alert(Problem{u.path, 0, "Directory " + u.path + " cannot be read: " + u.error + ".",
                        ProblemKind::kAlert, u.error},
                PrintMode::kWrap, kRunAlertBox);
    if (walk.files.empty() && walk.unreadable.empty()) {
      const std::string none = "no source files (" + joined_extensions(conv.extensions) + ")";
      ctx.alert(Problem{input, 0, "Directory " + input + " holds " + none + ".",
                        ProblemKind::kAlert, none},
                PrintMode::kWrap, kRunAlertBox);
    }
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
  const std::string shown = name == "-" ? "standard output" : name;
  auto failed = [&](const std::string& text, const std::string& reason) {
    ctx.alert(Problem{shown, 0, what + name + text + reason + ".", ProblemKind::kAlert, reason},
              PrintMode::kWrap, kRunAlertBox);
  };
  if (name != "-") {
    for (const std::string& s : sources) {
      std::optional<FileId> source = file_id(s);
      if (source && source == file_id_as_written(name)) {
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
  // The file of exactly that name, built under a temporary name beside it: an interrupted run
  // leaves the tags file of before. Standard output, a device or a pipe is written as it is.
  const std::string target = name == "-" ? "" : replacement_target(name);
  OutputFile out;
  if (!(target.empty() ? out.open(name, true, true)
                       : out.open_as_written(temporary_name_beside(target)))) {
    failed(" cannot be opened: ", out.error());
    return;
  }
  std::optional<DeleteOnInterrupt> guard;
  if (!target.empty()) guard.emplace(InterruptSlot::kTemporaryOutput, absolute_path(out.path()));
  out.write(text);
  const std::string temporary = out.path();
  if (!out.close()) {
    if (!target.empty()) delete_file_as_written(temporary);
    failed(" could not be written: ", out.error());
    return;
  }
  std::string error;
  if (!target.empty() && !put_in_place(temporary, target, error))
    failed(" could not be written: ", error);
}

Problem refusal(const std::string& name, const std::string& reason) {
  return Problem{name, 0, name + ": " + reason, ProblemKind::kAlert, reason};
}

// Two names of one file: the same path once made absolute and plain, or one existing file.
bool same_output(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  if (fs::path(absolute_path(a)).lexically_normal() ==
      fs::path(absolute_path(b)).lexically_normal())
    return true;
  std::optional<FileId> ia = file_id_as_written(a);
  return ia && ia == file_id_as_written(b);
}

// The outputs a conventional run names as files (standard output and devices aside).
struct NamedOutput {
  std::string name;
  bool directory;
  bool plain_file_only = false;  // a database: no device or pipe can stand in for it
};
std::vector<NamedOutput> named_outputs(const ConventionalResult& conv) {
  std::vector<NamedOutput> outputs;
  const std::string& doc = conv.output;
  if (!doc.empty() && doc != "-" && upper(doc) != "NONE" && device_path(doc).empty())
    outputs.push_back({doc, false});
  for (const std::string* tags : {&conv.tags_file, &conv.etags_file})
    if (!tags->empty() && *tags != "-") outputs.push_back({*tags, false});
  if (!conv.html_dir.empty()) outputs.push_back({conv.html_dir, true});
  if (!conv.export_file.empty()) outputs.push_back({conv.export_file, false, true});
  return outputs;
}

// An output file that is one of the sources: refused before the run writes anything.
std::vector<Problem> outputs_over_sources(const ConventionalResult& conv,
                                          const std::vector<std::string>& sources) {
  std::vector<Problem> found;
  for (const NamedOutput& out : named_outputs(conv)) {
    std::optional<FileId> id = file_id_as_written(out.name);
    if (!id || out.directory) continue;
    for (const std::string& source : sources) {
      if (id == file_id(source)) {
        found.push_back(refusal(out.name, "output names the source file " + source));
        break;
      }
    }
  }
  return found;
}

std::vector<std::string> sources_and(std::vector<std::string> sources,
                                     const std::vector<std::string>& more) {
  sources.insert(sources.end(), more.begin(), more.end());
  return sources;
}

ProblemKind problem_kind_of(IndexProblemKind kind) {
  switch (kind) {
    case IndexProblemKind::kShadowedRoutine:
      return ProblemKind::kShadowedRoutine;
    case IndexProblemKind::kMergedVariables:
      return ProblemKind::kMergedVariables;
    case IndexProblemKind::kCutCall:
      return ProblemKind::kCutCall;
  }
  return ProblemKind::kCutCall;
}

// The names the language reads as one, as problems of the check mode.
void report_significance(const ProgramRun& program, BatchWatcher& watcher, const ReportPaths& paths,
                         int jobs) {
  for (const IndexProblem& p : significance_problems(program.index, jobs)) {
    const FileModel& model = program.index.model(p.file);
    const bool included = p.span.file > 0 && p.span.file < model.files.size();
    const std::string& file = included ? model.files[p.span.file].path : program.sources[p.file];
    Problem found{paths.shown(file, included), p.span.line, p.message, problem_kind_of(p.kind)};
    if (p.span.column > 0) {
      found.column = p.span.column;
      found.end_column = p.span.column + std::max(p.span.length, 1);
    }
    watcher.problem(found);
  }
}

void write_export(Context& ctx, const ProgramRun& program, const std::string& name,
                  const std::vector<std::string>& sources, const ReportPaths& paths) {
  for (const std::string& s : sources) {
    std::optional<FileId> source = file_id(s);
    if (source && source == file_id_as_written(name)) {
      run_alert(ctx, "The database " + name + " is the source file " + s + "; nothing is written.");
      return;
    }
  }
  std::string error;
  if (!export_model(program.index, name, error, paths))
    run_alert(ctx, "The database " + name + " could not be written: " + error + ".");
}

}  // namespace

std::vector<Problem> conventional_refusals(const ConventionalResult& conv) {
  std::vector<Problem> found;
  for (const std::string& input : conv.inputs) {
    if (input == "-") continue;  // standard input, read when the run begins
    std::string error = input_error(input);
    if (error.empty()) continue;
    // "-s IND" gives -s no value and IND is a FILE.
    if (input == conv.word_after_bare_indented)
      error += " (an extension goes right after the option: -s" + input + ")";
    found.push_back(refusal(input, error));
  }
  const std::vector<NamedOutput> outputs = named_outputs(conv);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const NamedOutput& out = outputs[i];
    std::string error = output_error(out.name, out.directory);
    if (error.empty() && out.plain_file_only && replacement_target(out.name).empty())
      error =
          dangling_link(out.name) ? "a symbolic link that leads to no file" : "not a regular file";
    for (std::size_t k = 0; error.empty() && k < i; ++k)
      if (same_output(out.name, outputs[k].name)) error = "named for two outputs";
    if (!error.empty()) found.push_back(refusal(out.name, error));
  }
  if (found.empty()) found = outputs_over_sources(conv, conv.inputs);
  return found;
}

BatchWatcher::BatchWatcher(const Settings& settings, Sink err, Sink out)
    : s_(settings), err_(std::move(err)), out_(std::move(out)) {
  if (s_.progress_columns > 0)
    progress_ = std::make_unique<ProgressLine>(err_, s_.progress_columns);
}

void BatchWatcher::read_models(const ModelSettings& settings, bool check) {
  from_models_ = check;
  model_settings_ = settings;
}

void BatchWatcher::problem(const Problem& p) {
  const bool finding = p.kind == ProblemKind::kStructure || p.kind == ProblemKind::kQuote ||
                       p.kind == ProblemKind::kOpenStructure ||
                       p.kind == ProblemKind::kMissingInclude;
  if (from_models_ && finding) return;
  // A finding of the source begun or of an INCLUDE file it reads; an alert about a source.
  Problem named = p;
  named.file = s_.paths.shown(p.file, finding && p.file != source_);
  report(named);
}

void BatchWatcher::report(const Problem& p) {
  tally_.count(p);
  if (progress_) progress_->interrupt();
  // Without the check mode only what keeps the documentation from being whole is shown: the
  // alerts, binary files passed by, INCLUDE files not found.
  if (!s_.check) {
    if (p.kind == ProblemKind::kAlert || p.kind == ProblemKind::kBinaryFile)
      err_(problem_line(p));
    else if (p.kind == ProblemKind::kMissingInclude)
      err_("scrivlox: " + problem_line(p));
    return;
  }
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

void BatchWatcher::source_started(const std::string& name, int index, int count) {
  // A source the run reads itself: its model gives what the check and the tags files take.
  const bool wanted = from_models_ || s_.collect_routines;
  // The program's reading of the source, where there is one read as this one would be read:
  // the keywords it knows change no problem and no routine.
  if (wanted && program_ && program_->read_as_started && !program_->read_failed &&
      !program_->sources.empty() && program_->sources.back() == name &&
      program_->models.size() == program_->sources.size()) {
    const ModelSettings& p = program_->reading;
    const ModelSettings& m = model_settings_;
    if (p.rules == m.rules && p.follow_includes == m.follow_includes &&
        p.binary_by_content == m.binary_by_content && p.indent_width == m.indent_width &&
        p.source_path == m.source_path && p.literals == m.literals) {
      source_read(name, index, count, program_->models.back());
      return;
    }
  }
  if (wanted && !ahead_ && !ahead_sources_.empty() && !program_)
    ahead_ = std::make_unique<ModelsAhead>(std::move(ahead_sources_), model_settings_, ahead_jobs_);
  FileModel model;
  std::string error;
  if (wanted && !(ahead_ ? ahead_->load(name, model, error)
                         : load_file_model(name, model_settings_, model, error)))
    model = FileModel{};
  source_read(name, index, count, model);
}

void BatchWatcher::read_ahead(std::vector<std::string> sources, int jobs) {
  ahead_sources_ = std::move(sources);
  ahead_jobs_ = jobs;
}

void BatchWatcher::source_read(const std::string& name, int, int count, const FileModel& model) {
  ++tally_.files;
  sources_read_.push_back(name);
  source_ = name;
  if (from_models_)
    for (const Problem& p : check_problems(model, s_.paths)) report(p);
  if (s_.collect_routines) {
    // The routines of one file come together: its name is looked up once for them all.
    std::string named, resolved;
    for (TagEntry& e : routine_tags(model)) {
      // The name the file has on this system: an INCLUDE may have named it in another case.
      // Standard input and a pipe keep the name they are shown by.
      if (!has_stand_in(e.file)) {
        if (e.file != named) {
          named = e.file;
          resolved = resolve_name(e.file);
        }
        e.file = resolved;
      }
      routines_.push_back(std::move(e));
    }
  }
  if (!progress_) return;
  progress_->set_total_files(count);
  progress_->file_started(name);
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
  // A binary file is passed by: the run could not read all it was given. So is an INCLUDE file
  // that is not there, for documentation; the check counts it as a problem of the source.
  auto found_any = [&](ProblemKind kind) {
    return tally_.by_kind[static_cast<std::size_t>(kind)] > 0;
  };
  if (found_any(ProblemKind::kAlert) || found_any(ProblemKind::kBinaryFile)) return kStatusFailed;
  if (!s_.check && found_any(ProblemKind::kMissingInclude)) return kStatusFailed;
  int found = 0;
  for (int n : tally_.by_kind) found += n;
  return s_.check && found > 0 ? kStatusProblems : kStatusDone;
}

namespace {

// A run whose every output comes from the models (the check, the tags files, the database,
// the call graph), with no listing, copy or site to write, reads its sources (or its MAK
// list's entries) into models on every processor.
bool run_from_models(const Context& ctx, const ConventionalResult& conv) {
  const bool from_models = conv.check || !conv.tags_file.empty() || !conv.etags_file.empty() ||
                           !conv.export_file.empty() || conv.calls_json;
  const bool call_reports = conv.calls && !conv.calls_json;  // they follow the listing
  return from_models && !call_reports && conv.html_dir.empty() && ctx.opt.doc_output == kOff &&
         ctx.opt.make_indented == kOff;
}

ModelSettings model_settings(const Context& ctx) {
  ModelSettings s;
  s.rules =
      ctx.opt.statements == StatementRules::kLanguage ? ModelRules::kLanguage : ModelRules::kLines;
  s.follow_includes = ctx.opt.process_includes != kOff;
  s.binary_by_content = ctx.opt.binary_by_content;
  s.indent_width = ctx.opt.indent_width;
  s.source_path = ctx.opt.source_path;
  // The check and the tags files take the problems and the routines alone: a reading for them
  // leaves the names and calls out, which are most of a model's time and memory.
  s.names = false;
  return s;
}

// The sources read into models, each reported in the run's order as the run reports it: a
// source that cannot be read or looks binary by its alert, the others by their problems and,
// for the tags files, their routines.
void read_check_models(Context& ctx, BatchWatcher& watcher, const std::vector<std::string>& sources,
                       const ModelSettings& settings, int jobs) {
  const int count = int(sources.size());
  bool stopped = false;
  read_models_in_order(
      sources, settings, jobs > 0 ? jobs : processor_count(), [&](std::size_t i, ReadSource& r) {
        const std::string& name = sources[i];
        if (stopped) return;
        if (!r.read) {
          stopped =
              missing_source_alert(ctx, name, "Process Next File", "Return to Main Menu") == 2;
          return;
        }
        if (r.model.binary) {
          binary_source_alert(ctx, name, "Continue Processing", "Go to Next File");
          return;
        }
        watcher.source_read(name, int(i) + 1, count, r.model);
        if (ctx.program) {
          ctx.program->sources.push_back(name);
          ctx.program->models.push_back(std::move(r.model));
        }
      });
  if (ctx.program && !stopped) {
    ProgramRun& program = *ctx.program;
    program.index = build_program_index(program.models, program.settings);
    program.built = true;
  }
}

}  // namespace

int run_conventional_batch(Context& ctx, const ConventionalResult& conv) {
  // A write to standard output that fails is kept (the first reason), reported at the end and
  // ends the run with status 3: a report that never arrived is no success.
  std::string out_error;
  auto to = [&out_error](std::FILE* f) {
    return [f, &out_error](const std::string& s) {
      if (std::fwrite(s.data(), 1, s.size(), f) != s.size() || std::fflush(f) != 0)
        if (f == stdout && out_error.empty()) out_error = std::strerror(errno);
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
  settings.paths = ReportPaths{ctx.opt.source_path, ctx.start_dir, conv.mak};
  settings.stdin_name = conv.reindent.stdin_name.empty() ? "-" : conv.reindent.stdin_name;
  BatchWatcher watcher(settings, to(stderr), to(stdout));
  ctx.set_observer(&watcher);
  ctx.observer_prints_alerts = true;
  // -i follows INCLUDE files in every output of the models, with or without a listing: the
  // database and the call graph hold what the pages and the check hold.
  ctx.includes_without_output = conv.check || !conv.export_file.empty() || conv.calls_json;

  std::vector<std::string> sources;
  std::vector<Problem> refusals = conventional_refusals(conv);
  // The work file in a directory of the run's own: parallel runs in one directory never meet,
  // and a read-only directory can be checked. Standard input and each pipe (a FIFO, or the
  // /dev/fd/N of <(...)) are read once, in the order given, and kept there too, each read as a
  // file under the name it is shown by.
  PrivateDirectory work_dir;
  const bool work_dir_made = work_dir.create();
  std::optional<DeleteOnInterrupt> work_dir_guard;
  if (work_dir_made) work_dir_guard.emplace(InterruptSlot::kWorkDirectory, work_dir.path());
  std::optional<DeleteOnInterrupt> stdin_guard;
  const std::string& stdin_shown = settings.stdin_name;
  int pipes_read = 0;
  for (const std::string& input : conv.inputs) {
    if (!refusals.empty() || !work_dir_made) break;
    const bool standard_input = input == "-";
    if (!standard_input && (has_stand_in(input) || !is_pipe_as_written(resolve_name(input))))
      continue;
    // The work directory is removed at every end, interrupted or not, and the copies with it.
    const std::string copy =
        work_dir.path() +
        (standard_input ? std::string("standard-input") : "pipe-" + std::to_string(++pipes_read));
    if (standard_input) stdin_guard.emplace(InterruptSlot::kStandardInputCopy, copy);
    std::string bytes, error;
    OutputFile out;
    const bool read = standard_input
                          ? read_standard_input(bytes, error)
                          : read_file_as_written(resolve_name(input), bytes, error, true);
    if (!read || !(out.open_as_written(copy) && (out.write(bytes), out.close()))) {
      if (error.empty()) error = out.error();
      refusals.push_back(refusal(standard_input ? "standard input" : input, error));
    } else {
      add_stand_in(standard_input ? stdin_shown : input, copy);
      if (standard_input && ctx.opt.input_name == "-") ctx.opt.input_name = stdin_shown;
    }
  }
  for (const Problem& p : refusals) ctx.alert(p, PrintMode::kWrap, kRunAlertBox);
  if (!refusals.empty()) {
    // Nothing is read and nothing written.
  } else if (conv.source_list) {
    sources = sources_of(ctx, conv, stdin_shown);
    ctx.source_list = sources;
    for (const std::string& input : conv.inputs)
      ctx.source_list_name += (ctx.source_list_name.empty() ? "" : " ") + input;
    // The sources a tree stands for are known now, before anything is written.
    const std::vector<Problem> over = outputs_over_sources(conv, sources);
    for (const Problem& p : over) ctx.alert(p, PrintMode::kWrap, kRunAlertBox);
    if (!over.empty()) sources.clear();
  } else {
    sources.assign(1, ctx.opt.input_name);
  }
  // The whole program is read at the run's end for the call reports, the database, the call
  // graph and the check of names the language reads as one.
  ProgramRun program;
  program.reports = conv.calls && !conv.calls_json;
  program.settings.significant = conv.significant;
  if (conv.calls || !conv.export_file.empty() || (conv.check && conv.significant != 0))
    ctx.program = &program;
  if (!sources.empty() && run_from_models(ctx, conv)) {
    // The program's models tell the language's functions from its routines by the keyword list
    // that --calls and a run with a listing read them with: SUBSTR( or PRINTSTATUS( calls no
    // routine, and reaches none by its first characters.
    ModelSettings settings = model_settings(ctx);
    // The models go on to the program's index as well, which reads their names and calls.
    if (ctx.program) {
      settings.keywords = program_model_settings(ctx).keywords;
      settings.names = true;
    }
    watcher.read_models(settings, true);
    // A MAK list's entries are read as the list names them; the list itself stays among the
    // sources that no output may replace.
    std::vector<std::string> entries;
    if (conv.mak && !mak_entries(ctx, sources.front(), entries))
      missing_source_alert(ctx, sources.front(), "OK");
    read_check_models(ctx, watcher, conv.mak ? entries : sources, settings, conv.jobs);
  } else if (!sources.empty()) {
    watcher.read_models(model_settings(ctx), conv.check);
    // The run begins its sources one at a time as it writes the listing: their models are read
    // ahead of it on every processor.
    std::vector<std::string> ahead;
    if (conv.source_list) ahead = sources;
    if (conv.mak) mak_entries(ctx, sources.front(), ahead);
    const int jobs = conv.jobs > 0 ? conv.jobs : processor_count();
    if (ahead.size() < 2 || jobs < 2) ahead.clear();
    if (ctx.program) {
      program.read_as_started = true;
      program.ahead_sources = std::move(ahead);
      program.ahead_jobs = jobs;
      watcher.share_program(&program);
    } else {
      watcher.read_ahead(std::move(ahead), jobs);
    }
    if (work_dir_made) {
      ctx.work_dir = work_dir.path();
      run_processing(ctx, RunMode::kBatch);
      ctx.work_dir.clear();
    } else {
      run_alert(ctx, std::string("The work file ") + kWorkFileName +
                         " cannot be created: " + work_dir.error() + ".");
    }
  }
  ctx.program = nullptr;
  if (program.built) {
    if (conv.check)
      report_significance(program, watcher, settings.paths,
                          conv.jobs > 0 ? conv.jobs : processor_count());
    if (!conv.export_file.empty())
      write_export(ctx, program, conv.export_file, sources_and(sources, watcher.sources_read()),
                   settings.paths);
    if (conv.calls_json) {
      to(stdout)(call_graph_json(program.index, settings.paths));
    }
  }
  // A run that read nothing leaves a tags file from before as it was.
  if (!watcher.sources_read().empty()) {
    sources.insert(sources.end(), watcher.sources_read().begin(), watcher.sources_read().end());
    if (!conv.tags_file.empty()) write_tags(ctx, watcher, conv.tags_file, false, sources);
    if (!conv.etags_file.empty()) write_tags(ctx, watcher, conv.etags_file, true, sources);
  }
  watcher.finish();
  clear_stand_ins();
  int status = watcher.exit_status();
  if (!out_error.empty()) {
    std::fprintf(stderr, "scrivlox: standard output: %s\n", out_error.c_str());
    status = kStatusFailed;
  }
  ctx.set_observer(&ctx);
  ctx.observer_prints_alerts = false;
  return status;
}

}  // namespace scrivlox
