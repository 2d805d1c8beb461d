/*
 * Gathers the sources a run names, turns them into models and indexes their calls. A source may be
 * read as soon as it is named; the end of the run then only builds the index, or reads everything
 * afresh if that reading failed or fell short. Printing the contents looks at the built index to
 * decide whether call reports follow.
 */
#include "shell/program_run.h"

#include "shell/context.h"
#include "shell/program_steps.h"
#include "xref/call_reports.h"
#include "xref/contents.h"

namespace scrivlox {

namespace {

constexpr int kFoxProLanguage = 1;  // as -b 1 or -b foxpro chooses it

}  // namespace

bool build_program(ProgramRun& program, const ModelSettings& settings, std::string& error) {
  // Models left by a reading that broke off are dropped, or their sources would stand twice.
  program.models.clear();
  program.models.reserve(program.sources.size());
  for (const std::string& source : program.sources) {
    FileModel model;
    std::string reason;
    if (!load_file_model(source, settings, model, reason)) {
      error = "File " + source + " cannot be read: " + reason + ".";
      return false;
    }
    program.models.push_back(std::move(model));
  }
  program.index = build_program_index(program.models, program.settings);
  program.built = true;
  return true;
}

void program_source_started(Context& ctx, const std::string& name) {
  ProgramRun& program = *ctx.program;
  program.sources.push_back(name);
  if (!program.read_as_started || program.read_failed) return;
  // The settings are worked out once, at the first source, and serve all later ones.
  if (!program.reading_known) {
    program.reading = program_model_settings(ctx);
    program.reading_known = true;
  }
  if (!program.ahead && !program.ahead_sources.empty())
    program.ahead = std::make_unique<ModelsAhead>(std::move(program.ahead_sources), program.reading,
                                                  program.ahead_jobs);
  FileModel model;
  std::string reason;
  if (!(program.ahead ? program.ahead->load(name, model, reason)
                      : load_file_model(name, program.reading, model, reason))) {
    // Later sources are still named but not read here, so the final step reads the whole list
    // again.
    program.read_failed = true;
    return;
  }
  program.models.push_back(std::move(model));
}

ModelSettings program_model_settings(Context& ctx) {
  const Options& o = ctx.opt;
  ModelSettings settings;
  settings.rules =
      o.statements == StatementRules::kLanguage ? ModelRules::kLanguage : ModelRules::kLines;
  settings.keywords = ctx.run.keywords_on ? ctx.keywords.get() : nullptr;
  if (!settings.keywords) {
    // The run's state owns this list, since the settings take only the pointer that get() gives.
    ctx.program->keywords = load_function_words(o);
    settings.keywords = ctx.program->keywords.get();
  }
  settings.follow_includes = o.process_includes && (o.doc_output || ctx.includes_without_output);
  settings.binary_by_content = o.binary_by_content;
  settings.indent_width = o.indent_width;
  settings.source_path = o.source_path;
  return settings;
}

std::unique_ptr<KeywordTable> load_function_words(const Options& options) {
  // A copy, so that the run's own options keep their language.
  Options foxpro = options;
  foxpro.language = kFoxProLanguage;
  auto words = std::make_unique<KeywordTable>();
  if (!load_keywords(foxpro, *words)) return nullptr;
  return words;
}

void read_whole_program(Context& ctx) {
  ProgramRun& program = *ctx.program;
  // Equal counts mean one model for each named source.
  if (program.read_as_started && !program.read_failed &&
      program.models.size() == program.sources.size()) {
    // Every source was read as the run began it.
    program.index = build_program_index(program.models, program.settings);
    program.built = true;
    return;
  }
  const ModelSettings settings = program_model_settings(ctx);
  std::string error;
  if (!build_program(*ctx.program, settings, error))
    ctx.alert(PrintMode::kWrap, error, Box{.top = 10, .left = 10, .bottom = 15, .right = 70});
}

void print_contents_and_call_reports(Context& ctx) {
  XrefStore* store = ctx.store.get();
  // After a failed build there is no index to report on, so the contents stand alone.
  if (!ctx.program || !ctx.program->reports || !ctx.program->built) {
    print_contents(ctx, store);
    return;
  }
  // The call reports follow the contents, which list them with their first pages.
  RunState& r = ctx.run;
  const std::vector<CallReport> reports = call_reports(ctx.program->index, r.line_length);
  // The contents' length depends on how many reports they list, hence the count passed. With
  // page_number 4 and two pages of contents, the first report is listed at 7; if it takes three
  // pages, the next is at 10.
  int32_t page = r.page_number + 1 + contents_pages(ctx, store, reports.size());
  std::vector<ContentsMore> more;
  for (const CallReport& report : reports) {
    more.push_back({report.title, page});
    page += call_report_pages(report, r.page_length);
  }
  print_contents(ctx, store, more);
  print_call_reports(ctx, reports);
}

}  // namespace scrivlox
