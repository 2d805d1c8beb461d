// The site model filled as the run goes, and the calls linked to their routines at its end.
#include <unordered_map>

#include "html/line_tokens.h"
#include "html/site_model.h"
#include "platform/text.h"

namespace scrivlox {

namespace {
// How far back a statement's first line is looked for: further than any statement is continued.
constexpr std::size_t kLookBack = 1 << 16;
}  // namespace

void SiteBuilder::begin_file(const std::string& name, const std::string& main_program) {
  if (in_file_) end_file();
  site_.files.emplace_back();
  site_.files.back().name = name;
  in_file_ = true;
  block_ = 0;
  routine(main_program);
  site_.routines.back().main_program = true;
}

void SiteBuilder::begin_include(const std::string& name) {
  SiteFile* f = current();
  if (!f) return;
  f->includes.push_back({name, block_, uint32_t(f->lines.size()), uint32_t(f->lines.size())});
  block_ = uint32_t(f->includes.size());
}

void SiteBuilder::end_include() {
  SiteFile* f = current();
  if (!f || block_ == 0) return;
  IncludeBlock& b = f->includes[block_ - 1];
  b.end_line = uint32_t(f->lines.size());
  block_ = b.parent;
}

void SiteBuilder::routine(const std::string& name) {
  SiteFile* f = current();
  if (!f) return;
  close_routine();
  routine_ = uint32_t(site_.routines.size());
  uint32_t at = uint32_t(f->lines.size());
  site_.routines.push_back({name, uint32_t(site_.files.size() - 1), at, at, false});
  f->routines.push_back(routine_);
}

uint32_t SiteBuilder::find_line(std::string_view file, int32_t number, std::size_t limit) const {
  const SiteFile& f = site_.files.back();
  const std::size_t stop = f.lines.size() > limit ? f.lines.size() - limit : 0;
  for (std::size_t i = f.lines.size(); i-- > stop;) {
    const SiteLine& l = f.lines[i];
    if (l.number == number && f.source_of(l) == file) return uint32_t(i);
  }
  return kNoLine;
}

void SiteBuilder::routine_at(const std::string& name, std::string_view file, int32_t number) {
  SiteFile* f = current();
  const uint32_t at = f ? find_line(file, number, kLookBack) : kNoLine;
  if (at == kNoLine) {
    routine(name);
    return;
  }
  if (routine_ != kNoRoutine) site_.routines[routine_].end_line = at;
  routine_ = uint32_t(site_.routines.size());
  site_.routines.push_back({name, uint32_t(site_.files.size() - 1), at, at, false});
  f->routines.push_back(routine_);
  // The statement's lines, the first and its continuations, are the new routine's.
  for (std::size_t i = at; i < f->lines.size(); ++i) f->lines[i].routine = routine_;
}

void SiteBuilder::mark_line(std::string_view file, int32_t number, std::string_view marks) {
  SiteFile* f = current();
  if (!f) return;
  const uint32_t at = find_line(file, number, kLookBack);
  if (at == kNoLine) return;
  SiteLine& l = f->lines[at];
  l.marks_start = uint32_t(f->marks.size());
  l.marks_size = uint32_t(marks.size());
  f->marks.append(marks);
}

void SiteBuilder::close_routine() {
  if (routine_ == kNoRoutine) return;
  site_.routines[routine_].end_line =
      uint32_t(site_.files[site_.routines[routine_].file].lines.size());
  routine_ = kNoRoutine;
}

void SiteBuilder::line(int32_t number, std::string_view marks, std::string_view text) {
  SiteFile* f = current();
  if (!f) return;
  SiteLine l;
  l.text_start = uint32_t(f->text.size());
  l.text_size = uint32_t(text.size());
  l.marks_start = uint32_t(f->marks.size());
  l.marks_size = uint32_t(marks.size());
  l.number = number;
  l.block = block_;
  l.routine = routine_;
  f->text.append(text);
  f->marks.append(marks);
  f->lines.push_back(l);
}

void SiteBuilder::message(const std::string& file, int32_t number, const std::string& text) {
  SiteFile* f = current();
  if (f && number > 0) {
    // Mostly the line just read; an open structure names the line that opened it.
    for (std::size_t i = f->lines.size(); i-- > 0;) {
      const SiteLine& l = f->lines[i];
      if (l.number == number && f->source_of(l) == file) {
        f->messages.push_back(uint32_t(site_.messages.size()));
        site_.messages.push_back({uint32_t(site_.files.size() - 1), uint32_t(i), text});
        return;
      }
    }
  }
  if (f && file == f->name) {
    f->messages.push_back(uint32_t(site_.messages.size()));
    site_.messages.push_back({uint32_t(site_.files.size() - 1), kNoLine, text});
    return;
  }
  site_.run_messages.push_back(file.empty() ? text : file + ": " + text);
}

void SiteBuilder::end_file() {
  if (!in_file_) return;
  while (block_ != 0) end_include();
  close_routine();
  in_file_ = false;
}

Site& SiteBuilder::finish(StatementRules rules) {
  end_file();
  site_.language = rules == StatementRules::kLanguage;
  if (site_.language)
    for (SiteFile& f : site_.files) find_line_roles(f);
  // The routines by upper-case name, in run order.
  std::unordered_map<std::string, std::vector<uint32_t>> by_name;
  for (uint32_t r = 0; r < site_.routines.size(); ++r)
    by_name[upper(site_.routines[r].name)].push_back(r);
  std::vector<CallCandidate> candidates;
  for (uint32_t fi = 0; fi < site_.files.size(); ++fi) {
    SiteFile& f = site_.files[fi];
    LineTokens tokens(f);
    for (uint32_t li = 0; li < f.lines.size(); ++li) {
      tokens.calls(li, candidates);
      for (CallCandidate& c : candidates) {
        auto it = by_name.find(c.name);
        if (it == by_name.end()) continue;
        uint32_t callee = it->second.front();
        for (uint32_t r : it->second)
          if (site_.routines[r].file == fi) {
            callee = r;
            break;
          }
        f.calls.push_back(uint32_t(site_.calls.size()));
        site_.calls.push_back(
            {fi, li, c.span.start, c.span.size, f.lines[li].routine, callee, std::move(c.name)});
      }
    }
  }
  return site_;
}

}  // namespace scrivlox
