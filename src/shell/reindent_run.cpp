#include "shell/reindent_run.h"

#include <algorithm>
#include <map>
#include <thread>

#include "format/unified_diff.h"
#include "html/parallel_parts.h"
#include "platform/dos.h"
#include "platform/file_replace.h"
#include "platform/file_system.h"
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

// One file of the run, in the order of the command line and the walks.
struct Item {
  std::string name;        // what it is reported under
  std::string path;        // where it is read and written; "" for standard input
  std::string walk_error;  // a directory that could not be read: nothing to format
};

// What formatting one file gave, made on any thread and taken in order. Only what its report
// needs is kept: the texts go as soon as the file is written or its diff made.
struct Outcome {
  std::string bytes;  // the source, kept for standard output when it is refused there
  std::string read_error;
  FormatResult result;      // its text kept only for standard output
  std::string diff;         // with --diff
  std::string write_error;  // in place: why the file could not be replaced
};

// The items taken a directory at a time in turn, each directory's in their order: files
// replaced side by side in one directory wait for each other, as a new name and a rename lock
// it.
std::vector<std::size_t> by_turns_of_directories(const std::vector<Item>& items) {
  // Each item's directory, numbered in the order first met, and its place among that
  // directory's items; taken by place, then by directory.
  std::map<std::string, std::size_t> directory_index;
  std::vector<std::size_t> counts, directory(items.size()), place(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& path = items[i].path;
    const std::size_t slash = path.rfind('/');
    const auto [at, added] = directory_index.try_emplace(
        slash == std::string::npos ? std::string() : path.substr(0, slash), counts.size());
    if (added) counts.push_back(0);
    directory[i] = at->second;
    place[i] = counts[at->second]++;
  }
  std::vector<std::size_t> take(items.size());
  for (std::size_t i = 0; i < take.size(); ++i) take[i] = i;
  std::sort(take.begin(), take.end(), [&](std::size_t a, std::size_t b) {
    return place[a] != place[b] ? place[a] < place[b] : directory[a] < directory[b];
  });
  return take;
}

class Reindenter {
 public:
  Reindenter(const ReindentJob& job, const ReindentSinks& sinks) : job_(job), sinks_(sinks) {}

  int run() {
    std::vector<Item> items;
    for (const std::string& input : job_.inputs) {
      if (input == "-") {
        items.push_back({job_.stdin_name, "", ""});
      } else if (is_directory(input)) {
        TreeWalk walk = walk_tree(resolve_name(input), job_.extensions);
        for (const TreeWalk::Unreadable& u : walk.unreadable)
          items.push_back({u.path, "", "directory cannot be read: " + u.error});
        // As for the check: a directory without a source is a run that could not do its job.
        if (walk.files.empty() && walk.unreadable.empty())
          items.push_back({input, "", "no source files (" + extension_names() + ")"});
        for (const std::string& f : walk.files) items.push_back({f, f, ""});
      } else {
        items.push_back({input, input, ""});
      }
    }
    // Files are formatted (and replaced, and their diffs made) on every processor, each alone;
    // what became of them is reported in their order, in this thread.
    std::vector<Outcome> outcomes(items.size());
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const std::vector<std::size_t> take = by_turns_of_directories(items);
    work_then_report_in_order(
        items.size(), threads, [&](std::size_t i) { format_item(items[i], outcomes[i]); },
        [&](std::size_t i) {
          finish_item(items[i], outcomes[i]);
          outcomes[i] = Outcome{};
        },
        job_.mode == ReindentJob::Mode::kInPlace ? &take : nullptr);
    if (failed_) return kStatusFailed;
    return would_change_ ? kStatusWouldChange : kStatusDone;
  }

 private:
  void format_item(const Item& item, Outcome& o) const {
    if (!item.walk_error.empty()) return;
    const bool ok = item.path.empty()
                        ? sinks_.read_stdin(o.bytes, o.read_error)
                        : read_file_as_written(item.path, o.bytes, o.read_error,
                                               job_.mode != ReindentJob::Mode::kInPlace);
    if (!ok) {
      if (o.read_error.empty()) o.read_error = "cannot be read";
      return;
    }
    o.result = format_text(item.name, o.bytes, job_.format);
    FormatResult& r = o.result;
    r.edits = std::vector<TextEdit>();
    // A file is replaced where it was formatted, so that the writes, which wait on the disk
    // more than on the processor, go on side by side; what they gave is reported in order.
    if (job_.mode == ReindentJob::Mode::kInPlace && !r.refused && r.changed &&
        !replace_file_contents(item.path, r.text, o.write_error) && o.write_error.empty())
      o.write_error = "cannot be written";
    if (job_.mode == ReindentJob::Mode::kDiff && !r.refused && r.changed)
      o.diff = unified_diff(o.bytes, r.text, item.name);
    if (job_.mode != ReindentJob::Mode::kPrint) {
      o.bytes = std::string();
      r.text = std::string();
    }
  }

  std::string extension_names() const {
    std::string out;
    for (const std::string& e : job_.extensions) out += (out.empty() ? "." : ", .") + e;
    return out;
  }

  void fail(const std::string& message) {
    sinks_.err(message + "\n");
    failed_ = true;
  }

  void out(std::string_view text) {
    std::string error;
    if (!sinks_.out(text, error) && !out_failed_) {
      out_failed_ = true;
      fail("scrivlox: standard output: " + error);
    }
  }

  void finish_item(const Item& item, const Outcome& o) {
    const std::string& name = item.name;
    if (!item.walk_error.empty()) {
      fail("scrivlox: " + name + ": " + item.walk_error);
      return;
    }
    if (!o.read_error.empty()) {
      fail("scrivlox: " + (item.path.empty() ? std::string("standard input") : name) +
           ": cannot be read: " + o.read_error);
      return;
    }
    const FormatResult& r = o.result;
    if (r.refused) {
      fail(name + ":" + (r.line > 0 ? std::to_string(r.line) + ":" : "") +
           " not formatted: " + r.reason);
      // An editor that pipes its text through the formatter gets it back as it was.
      if (job_.mode == ReindentJob::Mode::kPrint) out(o.bytes);
      return;
    }
    switch (job_.mode) {
      case ReindentJob::Mode::kPrint:
        out(r.text);
        break;
      case ReindentJob::Mode::kInPlace: {
        if (r.changed && !o.write_error.empty())
          fail("scrivlox: " + name + ": not formatted in place: " + o.write_error +
               "; left as it is");
        break;
      }
      case ReindentJob::Mode::kDiff:
        if (!r.changed) break;
        would_change_ = true;
        out(o.diff);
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
    return "--in-place, --diff, --keyword-case, --expand-keywords, "
           "--indent-tabs, --tab-size and --trim are for --reindent";
  if ((q.in_place ? 1 : 0) + (q.diff ? 1 : 0) + (conv.check ? 1 : 0) > 1)
    return "--reindent takes one of --in-place, --diff and --check";
  if (conv.inputs.empty()) return "--reindent needs a FILE, a directory, or - for standard input";
  bool standard_input = false;
  for (const std::string& input : conv.inputs) standard_input = standard_input || input == "-";
  if (standard_input && conv.inputs.size() > 1)
    return "standard input (-) is formatted alone, without other FILEs";
  if (standard_input && q.in_place) return "standard input (-) cannot be formatted in place";
  for (const std::string& input : conv.inputs)
    if (q.in_place && input != "-" && is_pipe_as_written(resolve_name(input)))
      return input + " is a pipe, which cannot be formatted in place";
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
  if (q.tab_size > 0) job.format.tab_size = q.tab_size;
  job.format.keyword_case = q.keyword_case;
  job.format.expand_keywords = q.expand_keywords;
  job.format.trim = q.trim;
  KeywordTable keywords;
  if (o.language != 0 && load_keywords(o, keywords)) job.format.keywords = &keywords;
  ReindentSinks sinks;
  sinks.out = [](std::string_view text, std::string& error) {
    return write_standard_output(text, error);
  };
  sinks.err = [](const std::string& text) { std::fputs(text.c_str(), stderr); };
  sinks.read_stdin = read_standard_input;
  return run_reindent(job, sinks);
}

}  // namespace scrivlox
