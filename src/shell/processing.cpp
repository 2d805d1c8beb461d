#include "shell/processing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "analysis/line_loop.h"
#include "html/html_writer.h"
#include "platform/file_system.h"
#include "platform/signals.h"
#include "platform/staged_directory.h"
#include "platform/text.h"
#include "run/collisions.h"
#include "run/doc_writer.h"
#include "run/report_pages.h"
#include "shell/config_file.h"
#include "shell/program_run.h"
#include "shell/program_steps.h"
#include "xref/contents.h"
#include "xref/keywords.h"
#include "xref/xref_reports.h"
#include "xref/xref_store.h"

namespace scrivlox {

namespace {

// Every run alert is a box at rows 10 to 15, columns 10 to 70, its text wrapped.
constexpr Box kRunAlertBox{.top = 10, .left = 10, .bottom = 15, .right = 70};
constexpr Box kCompletedBox{.top = 10, .left = 20, .bottom = 15, .right = 60};

int run_alert(Context& ctx, const std::string& text, const std::string& b1 = "",
              const std::string& b2 = "") {
  return ctx.alert(PrintMode::kWrap, text, kRunAlertBox, b1, b2);
}

// An alert about a file: the screen shows the text, the conventional form "FILE: reason".
int file_alert(Context& ctx, const std::string& text, const std::string& file,
               const std::string& reason, const std::string& b1 = "", const std::string& b2 = "") {
  return ctx.alert(Problem{file, 0, text, ProblemKind::kAlert, reason}, PrintMode::kWrap,
                   kRunAlertBox, b1, b2);
}

// The name does not exist, or exists but cannot be read as a file.
std::string missing_text(const std::string& name) {
  if (file_exists(name) && !is_directory(name)) return "File " + name + " cannot be read.";
  return "File " + name + " does not exist.";
}

}  // namespace

int missing_source_alert(Context& ctx, const std::string& name, const std::string& b1,
                         const std::string& b2) {
  std::string reason = input_error(name);
  // A pipe is read only when given as a FILE of the command line, before the run begins.
  if (reason.empty() && is_pipe_as_written(resolve_name(name))) reason = "not a regular file";
  if (reason.empty()) reason = is_directory(name) ? std::strerror(EISDIR) : "cannot be read";
  return file_alert(ctx, missing_text(name), name, reason, b1, b2);
}

int binary_source_alert(Context& ctx, const std::string& name, const std::string& b1,
                        const std::string& b2) {
  std::string text = "File " + name + " appears to be a binary file.";
  Problem p{name, 0, text, ProblemKind::kBinaryFile};
  if (ctx.conventional_batch) p.reason = "binary file, skipped";
  return ctx.alert(p, PrintMode::kWrap, kRunAlertBox, b1, b2);
}

namespace {

// A MAK list's entry as a run opens it: one without a folder is found through the source path.
std::string mak_entry_name(const Options& o, const std::string& entry) {
  return last_separator(entry) == std::string::npos ? o.source_path + entry : entry;
}

}  // namespace

bool mak_entries(const Context& ctx, const std::string& list, std::vector<std::string>& entries) {
  InputFile in;
  if (!in.open(list)) return false;
  std::string entry;
  while (read_item(in, entry)) entries.push_back(mak_entry_name(ctx.opt, entry));
  return true;
}

namespace {

// The text after the last separator, up to the first "." of that text.
std::string base_name(const std::string& name) {
  std::size_t sep = last_separator(name);
  std::string file = sep == std::string::npos ? name : name.substr(sep + 1);
  return file.substr(0, file.find('.'));
}

// The source name with the extension of its file part replaced.
std::string indented_name(const std::string& name, const std::string& ext) {
  std::size_t sep = last_separator(name);
  std::size_t dot = name.find('.', sep == std::string::npos ? 0 : sep + 1);
  return name.substr(0, dot) + "." + trim(ext);
}

class Run {
 public:
  Run(Context& ctx, RunMode mode) : ctx_(ctx), o_(ctx.opt), r_(ctx.run), mode_(mode) {}
  ~Run() {
    if (text_writer_) ctx_.doc.remove(text_writer_.get());
    if (html_writer_) {
      ctx_.doc.remove(html_writer_.get());
      ctx_.on_alert = nullptr;
    }
    // The HTML pages only lent the run their documentation setting.
    if (!text_doc_) o_.doc_output = kOff;
  }

  void go() {
    // HTML pages are documentation output like the listing (INCLUDE files are followed, the
    // reports made), with or without a text listing beside them.
    if (!ctx_.html_dir.empty()) {
      text_doc_ = o_.doc_output != kOff;
      o_.doc_output = kOn;
      html_writer_ = std::make_unique<HtmlDocWriter>();
      ctx_.doc.add(html_writer_.get());
      HtmlDocWriter* pages = html_writer_.get();
      ctx_.on_alert = [pages](const std::string& text) { pages->run_message(text); };
    }
    ctx_.run = RunState(o_);
    list_sources();
    if (!open_store() || !check_output_is_no_source() || !open_output()) {
      stop_early();
      return;
    }
    load_keyword_list();
    bool completed = !ctx_.source_list.empty() ? list_loop()
                     : o_.mak_list             ? mak_loop()
                                               : single_file();
    if (completed && !failure() && ctx_.program) read_whole_program(ctx_);
    if (completed && !failure()) write_reports();
    if (!completed || failure()) {
      report_failure();
      stop_early();
      return;
    }
    finish();
  }

 private:
  bool open_store() {
    ctx_.store = std::make_unique<XrefStore>();
    work_file_ = ctx_.work_dir + kWorkFileName;
    // Under the language's rules names are case-blind, as the language reads them.
    StoreOpen so = ctx_.store->create(work_file_, r_.concordance_on,
                                      o_.statements == StatementRules::kLanguage);
    if (so == StoreOpen::kInUse) {
      run_alert(ctx_, std::string("The work file ") + kWorkFileName +
                          " is in use by another run in this directory.");
      return false;
    }
    if (so != StoreOpen::kOk) {
      run_alert(ctx_, std::string("The work file ") + kWorkFileName +
                          " cannot be created here: " + ctx_.store->error() + ".");
      return false;
    }
    // Only a file this run created and holds may go when the program is interrupted.
    work_file_guard_.emplace(InterruptSlot::kWorkFile,
                             ctx_.work_dir.empty() ? current_directory() + work_file_ : work_file_);
    files_.work_file = file_id(work_file_);
    return true;
  }

  // The input file, or the MAK list and every entry of it: the files no output may replace.
  // Each is found once per run: a copy compares its name with them as files.
  void list_sources() {
    std::vector<std::string> names(1, o_.input_name);
    if (!ctx_.source_list.empty()) {
      names = ctx_.source_list;
    } else if (o_.mak_list) {
      InputFile list;
      std::string entry;
      if (list.open(o_.input_name))
        while (read_item(list, entry)) names.push_back(entry_name(entry));
    }
    files_.sources = named_files(names);
  }

  // The documentation must never replace a file it documents.
  bool check_output_is_no_source() {
    if (!o_.doc_output || !text_doc_ || ctx_.doc_to_stdout) return true;
    // Nor the work file: the listing would be written into the store and deleted with it.
    Collision c = output_collision(OutputRole::kDocumentation, output_id(o_.output_name),
                                   std::nullopt, files_);
    if (c.clash == Clash::kSource) {
      run_alert(ctx_, "The documentation output " + o_.output_name + " is the source file " +
                          c.name + "; nothing is written.");
      return false;
    }
    if (c.clash == Clash::kWorkFile) {
      run_alert(ctx_, "The documentation output " + o_.output_name + " is the work file " +
                          kWorkFileName + "; nothing is written.");
      return false;
    }
    return true;
  }

  // The documentation output as the conventional form's messages name it.
  std::string output_shown() const {
    return ctx_.doc_to_stdout ? "standard output" : o_.output_name;
  }

  // The file an output name stands for: exactly that name in the conventional form.
  std::optional<FileId> output_id(const std::string& name) const {
    return ctx_.conventional_batch ? file_id_as_written(name) : file_id(name);
  }

  bool open_output() {
    if (!o_.doc_output || !text_doc_) return true;
    // In the conventional form a plain file is written under a temporary name beside it and
    // takes its name when the run has written it whole: an interrupted or failed run leaves
    // the file of before. A device or a pipe is written as it goes.
    if (ctx_.conventional_batch && !ctx_.doc_to_stdout && device_path(o_.output_name).empty())
      doc_target_ = replacement_target(o_.output_name);
    bool opened = doc_target_.empty()
                      ? r_.doc_out.open(o_.output_name, ctx_.doc_to_stdout, ctx_.conventional_batch)
                      : r_.doc_out.open_as_written(temporary_name_beside(doc_target_));
    if (!opened) {
      file_alert(ctx_,
                 "Output " + o_.output_name + " cannot be opened: " + r_.doc_out.error() + ".",
                 output_shown(), r_.doc_out.error());
      doc_target_.clear();
      return false;
    }
    if (!doc_target_.empty())
      doc_guard_.emplace(InterruptSlot::kTemporaryOutput, absolute_path(r_.doc_out.path()));
    text_writer_ = std::make_unique<TextDocWriter>(r_.doc_out, r_.line_length);
    ctx_.doc.add(text_writer_.get());
    if (!ctx_.doc_to_stdout)
      files_.documentation = output_id(doc_target_.empty() ? o_.output_name : doc_target_);
    return true;
  }

  // Closes the documentation; a file built under a temporary name takes its own when it was
  // written whole (keep) and goes otherwise. False when the documentation could not be written.
  bool close_output(bool keep) {
    const std::string temporary = r_.doc_out.path();
    bool written = r_.doc_out.close();
    if (doc_target_.empty()) return written;
    std::string target;
    target.swap(doc_target_);
    if (!written || !keep) {
      delete_file_as_written(temporary);
      doc_guard_.reset();
      return written;
    }
    std::string error;
    bool placed = put_in_place(temporary, target, error);
    doc_guard_.reset();
    if (!placed) {
      file_alert(ctx_, "Output " + o_.output_name + " could not be written: " + error + ".",
                 output_shown(), error);
      placement_failed_ = true;
    }
    return true;
  }

  void load_keyword_list() {
    if (!r_.concordance_on || o_.language <= 0) return;
    if (load_keywords(o_, *ctx_.keywords)) {
      r_.keywords_on = true;
      return;
    }
    run_alert(ctx_,
              "Keyword file " + o_.keyword_path + keyword_file_name(o_.language) +
                  " not found or empty; keywords are not told apart.",
              "OK");
  }

  std::string entry_name(const std::string& entry) const { return mak_entry_name(o_, entry); }

  bool failure() const {
    return r_.stopping || r_.doc_out.failed() || r_.indent_out.failed() || ctx_.store->failed();
  }

  // Reads the first bytes of the source; true when they look like text.
  bool probe_is_text() {
    unsigned char probe[2] = {0, 0};
    r_.probe_count = static_cast<int>(r_.source_in.read_raw(probe, 2));
    r_.probe_byte_1 = probe[0];
    r_.probe_byte_2 = probe[1];
    if (o_.binary_by_content) return !content_looks_binary(o_.input_name);
    return probe[0] < 128 && probe[1] < 128;
  }

  int missing_alert(const std::string& name, const std::string& b1, const std::string& b2 = "") {
    return missing_source_alert(ctx_, name, b1, b2);
  }

  enum class Entry { kProcess, kSkip, kStop };

  // Opens the entry of a list that input_name names: a missing one is an alert that may stop
  // the run, a binary one an alert that may skip it.
  Entry open_entry() {
    if (!file_exists(o_.input_name) || !r_.source_in.open(o_.input_name)) {
      return missing_alert(o_.input_name, "Process Next File", "Return to Main Menu") == 2
                 ? Entry::kStop
                 : Entry::kSkip;
    }
    r_.source_line = 1;
    if (!probe_is_text() && binary_skipped("Continue Processing", "Go to Next File", 1)) {
      r_.source_in.close();
      return Entry::kSkip;
    }
    return Entry::kProcess;
  }

  bool mak_loop() {
    const std::string list_name = o_.input_name;
    if (!r_.mak_in.open(list_name)) {
      missing_alert(list_name, "OK");
      return false;
    }
    bool completed = true;
    int index = 0;
    std::string entry;
    while (!failure() && read_item(r_.mak_in, entry)) {
      o_.input_name = entry_name(entry);
      const Entry entry_state = open_entry();
      if (entry_state == Entry::kStop) {
        completed = false;
        break;
      }
      if (entry_state == Entry::kSkip) continue;
      process_file(++index, 0);  // a MAK list's length is not known ahead
    }
    r_.mak_in.close();
    // The list's own name comes back, so that a second run reads the list again.
    o_.input_name = list_name;
    return completed;
  }

  // The conventional form's list of sources, read as a MAK list's entries are (each name as
  // given, since every name came from the command line or a tree walk).
  bool list_loop() {
    const int count = static_cast<int>(ctx_.source_list.size());
    bool completed = true;
    for (int i = 0; i < count && !failure(); ++i) {
      o_.input_name = ctx_.source_list[std::size_t(i)];
      const Entry entry_state = open_entry();
      if (entry_state == Entry::kStop) {
        completed = false;
        break;
      }
      if (entry_state == Entry::kSkip) continue;
      process_file(i + 1, count);
    }
    // The list's name comes back, as a MAK list's does, for the reports after the sources.
    o_.input_name = ctx_.source_list_name;
    return completed;
  }

  // A source that looks binary is a problem of that file: the alert asks whether to read it
  // all the same, and the answer `skip` (or any answer but 1 when skip is 1) passes it by. A
  // conventional batch run reports it and passes it by without asking.
  bool binary_skipped(const std::string& b1, const std::string& b2, int skip) {
    const int answer = binary_source_alert(ctx_, o_.input_name, b1, b2);
    if (ctx_.conventional_batch) return true;
    return skip == 1 ? answer != 1 : answer == skip;
  }

  bool single_file() {
    if (!file_exists(o_.input_name) || !r_.source_in.open(o_.input_name)) {
      missing_alert(o_.input_name, "OK");
      return false;
    }
    if (!probe_is_text() && binary_skipped("Continue Processing", "Go to Main Menu", 2)) {
      r_.source_in.close();
      return false;
    }
    process_file();
    return true;
  }

  // The alert for a copy that would replace a file of the run, "" when it would replace none.
  std::string copy_collision_text(const Collision& c) const {
    const std::string copy = "The indented copy of " + o_.input_name;
    switch (c.clash) {
      case Clash::kItself:
        return copy + " would replace the file itself; no copy is written.";
      case Clash::kSource:
        return copy + " would replace the source file " + c.name + "; no copy is written.";
      case Clash::kWorkFile:
        return copy + " would replace the work file " + kWorkFileName + "; no copy is written.";
      case Clash::kDocumentation:
        return copy + " would replace the documentation output; no copy is written.";
      case Clash::kCopy:
        return copy + " would replace the indented copy of " + c.name + "; no copy is written.";
      case Clash::kIncluded:
        return copy + " would replace the included file " + c.name + "; no copy is written.";
      case Clash::kNone:
        break;
    }
    return "";
  }

  // The conventional form's copy: beside the source where it was found, under exactly the
  // name given (CUSTOMER.PRG found as customer.prg gives CUSTOMER.SRC, never customer.src).
  static std::string exact_copy_path(const std::string& name) {
    const std::size_t sep = last_separator(name);
    if (sep == std::string::npos) return name;
    return resolve_name(name.substr(0, sep)) + "/" + name.substr(sep + 1);
  }

  void open_indented_copy() {
    if (!o_.make_indented) return;
    std::string name = indented_name(o_.input_name, o_.indent_ext);
    // The name is looked up once (a case variant that exists is the copy's file, as on DOS),
    // and each directory of copies is read once per run, not once per copy.
    copy_path_ = ctx_.conventional_batch ? exact_copy_path(name) : written_names_.resolve(name);
    std::string clash = copy_collision_text(output_collision(
        OutputRole::kIndentedCopy, file_id_as_written(copy_path_), file_id(o_.input_name), files_));
    if (!clash.empty()) {
      run_alert(ctx_, clash, "OK");
      return;
    }
    // The copy is written under a temporary name and takes its own when the file is done, so
    // a file of that name that the source includes is still read as it was.
    copy_name_ = name;
    std::string temporary = temporary_name_beside(copy_path_);
    if (!r_.indent_out.open_as_written(temporary)) {
      run_alert(ctx_,
                "The indented copy " + name + " cannot be written: " + r_.indent_out.error() + ".",
                "OK");
      return;
    }
    temporary_guard_.emplace(InterruptSlot::kTemporaryFile, r_.indent_out.path());
  }

  // Gives the finished copy its name, unless that name is a file the source included.
  void place_indented_copy() {
    if (!r_.indent_out.is_open()) return;
    std::string temporary = r_.indent_out.path();
    bool written = r_.indent_out.close();
    if (!written) {
      delete_temporary(temporary);
      run_alert(ctx_, "The indented copy " + copy_name_ +
                          " could not be written: " + r_.indent_out.error() + ".");
      r_.stopping = true;
      return;
    }
    Collision c = output_collision(OutputRole::kIndentedCopy, file_id_as_written(copy_path_),
                                   std::nullopt, RunFiles{}, r_.included_files);
    if (c.clash != Clash::kNone) {
      delete_temporary(temporary);
      run_alert(ctx_, copy_collision_text(c), "OK");
      return;
    }
    if (!rename_as_written(temporary, copy_path_)) {
      delete_temporary(temporary);
      run_alert(ctx_, "The indented copy " + copy_name_ + " could not be written.", "OK");
      return;
    }
    written_names_.created(copy_path_);
    temporary_guard_.reset();
    if (std::optional<FileId> id = file_id_as_written(copy_path_))
      files_.copies.push_back({*id, o_.input_name});
  }

  // The temporary file goes, and with it its registration for an interruption.
  void delete_temporary(const std::string& temporary) {
    delete_file(temporary);
    temporary_guard_.reset();
  }

  void process_file(int index = 1, int count = 1) {
    // The whole program's reading first: the observer may take the model it read.
    if (ctx_.program) program_source_started(ctx_, o_.input_name);
    ctx_.observer().source_started(o_.input_name, index, count);
    r_.subroutine_name = base_name(o_.input_name);
    ctx_.store->add_subroutine(r_.subroutine_name, o_.input_name, r_.subroutine_number,
                               r_.page_number + 1);
    open_indented_copy();
    r_.include_level = 1;
    r_.include_channel[0] = &r_.source_in;
    r_.include_name[0] = o_.input_name;
    r_.include_line[0] = 0;
    r_.current_channel = &r_.source_in;
    if (o_.doc_output) {
      ctx_.doc.file_started(o_.input_name, r_.subroutine_name);
      new_page(ctx_);
    }
    process_lines(ctx_);
    if (o_.doc_output) ctx_.doc.file_ended();
    r_.source_in.close();
    place_indented_copy();
  }

  void write_reports() {
    if (!o_.doc_output) return;
    if (o_.global_vars) print_xref(ctx_, *ctx_.store, *ctx_.keywords, ReportKind::kGlobalVariables);
    if (o_.global_keys) print_xref(ctx_, *ctx_.store, *ctx_.keywords, ReportKind::kGlobalKeywords);
    print_contents_and_call_reports(ctx_);
  }

  void report_failure() {
    if (r_.doc_out.failed()) {
      file_alert(ctx_,
                 "Output " + o_.output_name + " could not be written: " + r_.doc_out.error() +
                     "; the documentation is incomplete.",
                 output_shown(), r_.doc_out.error());
    } else if (ctx_.store && ctx_.store->failed()) {
      run_alert(ctx_, std::string("The work file ") + kWorkFileName +
                          " could not be written: " + ctx_.store->error() + ".");
    }
  }

  void close_all() {
    r_.mak_in.close();
    r_.source_in.close();
    if (r_.indent_out.is_open()) {
      std::string temporary = r_.indent_out.path();
      r_.indent_out.close();
      delete_temporary(temporary);
    }
    if (ctx_.store) ctx_.store->close_and_delete();
    ctx_.store.reset();
    work_file_guard_.reset();
  }

  void stop_early() {
    close_output(false);
    close_all();
  }

  void finish() {
    bool written = close_output(true);
    close_all();
    if (placement_failed_) return;
    if (!written) {
      file_alert(ctx_,
                 "Output " + o_.output_name + " could not be written: " + r_.doc_out.error() +
                     "; the documentation is incomplete.",
                 output_shown(), r_.doc_out.error());
      return;
    }
    if (html_writer_ && !write_site()) return;
    if (mode_ == RunMode::kMenu)
      ctx_.kit->show_alert(PrintMode::kWrap, "Processing Completed", kCompletedBox, "OK", "", "");
  }

  // How the pages read each file into its model: as the run read it.
  ModelSettings model_settings() const {
    ModelSettings m;
    m.rules =
        o_.statements == StatementRules::kLanguage ? ModelRules::kLanguage : ModelRules::kLines;
    m.keywords = r_.keywords_on ? ctx_.keywords.get() : nullptr;
    if (!m.keywords) {
      // The names stay as the listing reads them, without a list; the calls are told from the
      // language's functions as the program's index tells them, so that TRIM( is no call.
      if (!function_words_) function_words_ = load_function_words(o_);
      m.functions = function_words_.get();
    }
    m.follow_includes = o_.process_includes != kOff;
    m.binary_by_content = o_.binary_by_content;
    m.indent_width = o_.indent_width;
    m.source_path = o_.source_path;
    return m;
  }

  // What the index says of the run.
  std::vector<std::pair<std::string, std::string>> site_facts() {
    HeadingClock clock;
    const ClockTime t = clock.now();
    char made[64];
    std::snprintf(made, sizeof made, "%04d-%02d-%02d %02d:%02d:%02d %s", t.year, t.month, t.day,
                  t.hour, t.minute, t.second,
                  clock.fixed() ? "UTC (SOURCE_DATE_EPOCH)" : "local time");
    auto both = [](int16_t local, int16_t global) -> std::string {
      if (local != kOff && global != kOff) return "per routine and program-wide";
      if (local != kOff) return "per routine";
      return global != kOff ? "program-wide" : "none";
    };
    std::string keywords = "none told apart: no keyword list";
    if (r_.keywords_on) keywords = keyword_file_name(o_.language);
    const bool language = o_.statements == StatementRules::kLanguage;
    return {
        {"Made", made},
        {"By", std::string("scrivlox ") + SCRIVLOX_VERSION},
        {"Statement rules", language
                                ? "the language's (continued lines, comments, strings, TEXT blocks)"
                                : "the lines' (each line one statement)"},
        {"Extensions", ctx_.html_extensions},
        {"Code page", ctx_.html_encoding},
        {"INCLUDE files", o_.process_includes != kOff ? "read and shown inline" : "not read"},
        {"Variable cross-references", both(o_.local_vars, o_.global_vars)},
        {"Keyword cross-references", both(o_.local_keys, o_.global_keys)},
        {"Keyword list", keywords},
    };
  }

  bool write_site() {
    ctx_.on_alert = nullptr;  // from here on an alert is about the pages themselves
    SiteSettings s;
    s.directory = ctx_.html_dir;
    // The heading pattern is the paged text's own: the pages name the run's input.
    s.title = o_.input_name;
    s.about = site_facts();
    if (!ctx_.html_pictures) s.dot_program.clear();
    s.threads = ctx_.jobs;
    s.local_vars = o_.local_vars != kOff;
    s.local_keys = o_.local_keys != kOff;
    s.global_vars = o_.global_vars != kOff;
    s.global_keys = o_.global_keys != kOff;
    if ((o_.local_keys != kOff || o_.global_keys != kOff) && !r_.keywords_on && o_.language <= 0)
      run_alert(ctx_,
                "No keyword list is loaded: the keyword cross-references of the pages are "
                "empty.");
    for (const NamedFile& f : files_.sources) s.protected_files.push_back(f.name);
    for (const NamedFile& f : r_.included_files) s.protected_files.push_back(f.name);
    std::string error;
    if (ctx_.conventional_batch
            ? write_staged_site(s, error)
            : html_writer_->write(model_settings(), ctx_.html_encoding, s, error))
      return true;
    run_alert(ctx_, "The HTML pages in " + ctx_.html_dir + " could not be written: " + error + ".");
    return false;
  }

  // The conventional form's site: built in a directory beside the one named, which then
  // takes the pages whole, in place of those an earlier run wrote.
  bool write_staged_site(SiteSettings& s, std::string& error) {
    StagedDirectory staged;
    if (!staged.create(ctx_.html_dir, error)) return false;
    s.directory = staged.path();
    if (!html_writer_->write(model_settings(), ctx_.html_encoding, s, error)) return false;
    std::vector<FileId> keep;
    for (const NamedFile& f : files_.sources) keep.push_back(f.id);
    for (const NamedFile& f : r_.included_files) keep.push_back(f.id);
    return staged.commit(keep, error);
  }

  Context& ctx_;
  Options& o_;
  RunState& r_;
  RunMode mode_;
  std::string work_file_;
  RunFiles files_;
  std::string copy_name_;  // the indented copy as the run names it, for the alerts
  std::string copy_path_;  // the same after the name lookup: the file written
  WrittenNames written_names_;
  std::optional<DeleteOnInterrupt> work_file_guard_;
  std::optional<DeleteOnInterrupt> temporary_guard_;
  std::string doc_target_;  // the file the documentation replaces when it is whole, or ""
  std::optional<DeleteOnInterrupt> doc_guard_;
  bool placement_failed_ = false;
  std::unique_ptr<TextDocWriter> text_writer_;
  std::unique_ptr<HtmlDocWriter> html_writer_;
  // The words that tell the language's functions from calls when the run has no keyword list.
  mutable std::unique_ptr<KeywordTable> function_words_;
  bool text_doc_ = true;  // a text listing is written (false when only HTML pages are)
};

}  // namespace

void run_processing(Context& ctx, RunMode mode) { Run(ctx, mode).go(); }

}  // namespace scrivlox
