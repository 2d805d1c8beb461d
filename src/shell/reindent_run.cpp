#include "shell/reindent_run.h"

#include "format/unified_diff.h"
#include "platform/dos.h"
#include "platform/file_replace.h"
#include "platform/signals.h"
#include "platform/source_tree.h"
#include "xref/keywords.h"

namespace scrivlox {

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusWouldChange = 1;
constexpr int kStatusFailed = 3;
// The dialect whose functions --keyword-case knows when -b names none: FoxPro's list holds
// the others' words.
constexpr int16_t kDefaultDialect = 1;

class Reindenter {
 public:
  Reindenter(const ReindentJob& job, const ReindentSinks& sinks) : job_(job), sinks_(sinks) {}

  int run() {
    for (const std::string& input : job_.inputs) {
      if (input == "-") {
        std::string bytes, error;
        if (!sinks_.read_stdin(bytes, error)) {
          fail("scrivlox: standard input cannot be read: " + error);
          continue;
        }
        format_one(job_.stdin_name, "", bytes);
      } else if (is_directory(input)) {
        TreeWalk walk = walk_tree(resolve_name(input), job_.extensions);
        for (const TreeWalk::Unreadable& u : walk.unreadable)
          fail("scrivlox: " + u.path + ": directory cannot be read: " + u.error);
        for (const std::string& f : walk.files) read_and_format(f);
      } else {
        read_and_format(input);
      }
    }
    if (failed_) return kStatusFailed;
    return would_change_ ? kStatusWouldChange : kStatusDone;
  }

 private:
  void fail(const std::string& message) {
    sinks_.err(message + "\n");
    failed_ = true;
  }

  void out(std::string_view text) {
    if (!sinks_.out(text) && !out_failed_) {
      out_failed_ = true;
      fail("scrivlox: standard output cannot be written");
    }
  }

  void read_and_format(const std::string& path) {
    std::string bytes, error;
    if (!read_file_as_written(path, bytes, error)) {
      fail("scrivlox: " + path + ": cannot be read: " + error);
      return;
    }
    format_one(path, path, bytes);
  }

  // name: what the file is reported under; path: where it is written ("" for standard input).
  void format_one(const std::string& name, const std::string& path, const std::string& bytes) {
    const FormatResult r = format_text(name, bytes, job_.format);
    if (r.refused) {
      fail(name + ":" + (r.line > 0 ? std::to_string(r.line) + ":" : "") +
           " not formatted: " + r.reason);
      // An editor that pipes its text through the formatter gets it back as it was.
      if (job_.mode == ReindentJob::Mode::kPrint) out(bytes);
      return;
    }
    switch (job_.mode) {
      case ReindentJob::Mode::kPrint:
        out(r.text);
        break;
      case ReindentJob::Mode::kInPlace: {
        if (!r.changed) break;
        std::string error;
        if (!replace_file_contents(path, r.text, error))
          fail("scrivlox: " + name + ": not formatted in place: " + error + "; left as it is");
        break;
      }
      case ReindentJob::Mode::kDiff:
        if (!r.changed) break;
        would_change_ = true;
        out(unified_diff(bytes, r.text, name));
        break;
      case ReindentJob::Mode::kCheck:
        if (!r.changed) break;
        would_change_ = true;
        sinks_.err(name + ": would be re-indented\n");
        break;
    }
  }

  const ReindentJob& job_;
  const ReindentSinks& sinks_;
  bool failed_ = false, would_change_ = false, out_failed_ = false;
};

}  // namespace

int run_reindent(const ReindentJob& job, const ReindentSinks& sinks) {
  return Reindenter(job, sinks).run();
}

std::string reindent_usage_problem(const ConventionalResult& conv) {
  const ReindentRequest& q = conv.reindent;
  if (!q.on)
    return "--in-place, --diff, --stdin-filename, --keyword-case, --expand-keywords, "
           "--indent-tabs and --trim are for --reindent";
  if ((q.in_place ? 1 : 0) + (q.diff ? 1 : 0) + (conv.check ? 1 : 0) > 1)
    return "--reindent takes one of --in-place, --diff and --check";
  if (conv.inputs.empty()) return "--reindent needs a FILE, a directory, or - for standard input";
  bool standard_input = false;
  for (const std::string& input : conv.inputs) standard_input = standard_input || input == "-";
  if (standard_input && conv.inputs.size() > 1)
    return "standard input (-) is formatted alone, without other FILEs";
  if (standard_input && q.in_place) return "standard input (-) cannot be formatted in place";
  if (!q.stdin_name.empty() && !standard_input)
    return "--stdin-filename names standard input, which needs - as the FILE";
  if (!q.in_place && !q.diff && !conv.check &&
      (conv.inputs.size() > 1 || is_directory(conv.inputs[0])))
    return "--reindent writes one FILE to standard output; --in-place, --diff or --check take "
           "several and directories";
  return "";
}

int run_reindent_command(Context& ctx, const ConventionalResult& conv) {
  install_signal_handlers();
  const ReindentRequest& q = conv.reindent;
  ReindentJob job;
  job.mode = q.in_place   ? ReindentJob::Mode::kInPlace
             : q.diff     ? ReindentJob::Mode::kDiff
             : conv.check ? ReindentJob::Mode::kCheck
                          : ReindentJob::Mode::kPrint;
  job.inputs = conv.inputs;
  job.extensions = conv.extensions;
  if (!q.stdin_name.empty()) job.stdin_name = q.stdin_name;
  Options o = ctx.opt;
  o.language = kDefaultDialect;
  for (const ConventionalSetting& s : conv.settings) {
    if (s.option == 'n') job.format.indent_width = s.number;
    if (s.option == 'b') o.language = s.number;
  }
  job.format.indent_tabs = q.indent_tabs;
  job.format.keyword_case = q.keyword_case;
  job.format.expand_keywords = q.expand_keywords;
  job.format.trim = q.trim;
  KeywordTable keywords;
  if (o.language != 0 && load_keywords(o, keywords)) job.format.keywords = &keywords;
  ReindentSinks sinks;
  sinks.out = [](std::string_view text) {
    std::string error;
    return write_standard_output(text, error);
  };
  sinks.err = [](const std::string& text) { std::fputs(text.c_str(), stderr); };
  sinks.read_stdin = read_standard_input;
  return run_reindent(job, sinks);
}

}  // namespace scrivlox
