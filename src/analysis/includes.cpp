#include "analysis/includes.h"

#include <algorithm>

#include "analysis/line_loop.h"
#include "analysis/structure_tracker.h"
#include "platform/text.h"

namespace scrivlox {

namespace {
constexpr const char* kIncludeMarker = "## ";
constexpr std::size_t kIncludeMarkerWidth = 3;
}  // namespace

bool find_included_name(std::string_view text, std::size_t& start, std::size_t& length) {
  std::size_t dollar = text.find('$');
  if (dollar == std::string_view::npos) return false;
  std::size_t open = text.find('\'', dollar + 1);
  if (open == std::string_view::npos) return false;
  std::size_t close = text.find('\'', open + 1);
  if (close == std::string_view::npos) return false;
  start = open + 1;
  std::size_t end = close;
  while (start < end && text[start] == ' ') ++start;
  while (end > start && text[end - 1] == ' ') --end;
  length = end - start;
  return true;
}

std::string included_name(const AnalysisContext& ctx, const std::string& text) {
  std::size_t start = 0, length = 0;
  if (!find_included_name(text, start, length)) return "";
  std::string name = text.substr(start, length);
  if (last_separator(name) == std::string::npos) name = ctx.opt.source_path + name;
  return name;
}

void include_test(AnalysisContext& ctx, const std::string& text, const std::string& first_word,
                  std::size_t leading) {
  if (std::string_view(first_word) != "INCLUDE" || !ctx.opt.process_includes) return;
  if (!ctx.opt.doc_output && !ctx.includes_without_output) return;
  std::string name = included_name(ctx, text);
  if (name.empty()) return;
  InputFile probe;
  if (file_exists(name) && probe.open(name)) {
    probe.close();
    include_file(ctx, name);
    return;
  }
  // The listing goes on as it always has; the run's observer hears of the file, placed at the
  // first byte of its name.
  const std::size_t quote = text.find('\'', text.find('$'));
  const std::string written = trim(text.substr(quote + 1, text.find('\'', quote + 1) - quote - 1));
  Problem p{current_file(ctx), current_physical_line(ctx),
            "INCLUDE file " + written + " cannot be found or read", ProblemKind::kMissingInclude};
  p.column = int32_t(leading + quote + 2);
  ctx.observer().problem(p);
}

void include_file(AnalysisContext& ctx, const std::string& name) {
  RunState& r = ctx.run;
  if (r.include_level >= kMaxIncludeLevel) return;
  // Nor is a file that this run is writing: the listing of the documentation read back as a
  // source would grow faster than it is read, without end.
  for (const OutputFile* out : {&r.doc_out, &r.indent_out})
    if (out->is_open() && same_file(name, out->path())) return;
  // A name that exists but cannot be read as a file (a directory, no permission) is skipped.
  InputFile channel;
  if (!channel.open(name)) return;
  // Known by the file, found once: an indented copy must not replace any of them.
  if (std::optional<FileId> id = file_id(name)) {
    auto known = [&](const NamedFile& f) { return f.id == *id; };
    if (std::none_of(r.included_files.begin(), r.included_files.end(), known))
      r.included_files.push_back({*id, name});
  }
  ++r.include_level;
  const std::size_t i = std::size_t(r.include_level - 1);
  r.include_channel[i] = &channel;
  r.include_name[i] = name;
  r.include_line[i] = 0;
  r.structures.marks.insert(0, kIncludeMarker);
  r.current_channel = &channel;
  ctx.doc.include_started(name);
  process_lines(ctx);
  ctx.doc.include_ended();
  channel.close();
  r.include_channel[i] = nullptr;
  r.structures.marks.erase(0, kIncludeMarkerWidth);
  --r.include_level;
  r.current_channel = r.include_channel[std::size_t(r.include_level - 1)];
}

}  // namespace scrivlox
