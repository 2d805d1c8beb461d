// The site made from the models of a run's files: each page's lines laid out with the INCLUDE
// files inline, every record of a model placed at its line of the page, and the calls resolved
// by the program-wide index.
#include <algorithm>
#include <utility>

#include "html/site_model.h"
#include "model/program_index.h"

namespace scrivlox {

namespace {

class PageLayout {
 public:
  PageLayout(const FileModel& m, SiteFile& f) : m_(m), f_(f), page_of_(m.files.size()) {
    std::size_t lines = 0, text = 0, marks = 0;
    for (const ModelFile& mf : m.files)
      for (const ModelLine& ml : mf.lines) {
        ++lines;
        text += ml.text.size();
        marks += ml.marks.size();
      }
    f.lines.reserve(lines);
    f.text.reserve(text);
    f.marks.reserve(marks);
    children_.resize(m.files.size());
    for (uint16_t k = 1; k < m.files.size(); ++k)
      if (m.files[k].included_from < m.files.size())
        children_[m.files[k].included_from].push_back(k);
    if (!m.files.empty()) lay_out(0, 0);
  }

  // The line of the page of physical line `line` of model file `file`; kNoLine for none.
  uint32_t at(uint16_t file, int32_t line) const {
    if (file >= page_of_.size() || line < 1 || std::size_t(line) > page_of_[file].size())
      return kNoLine;
    return page_of_[file][std::size_t(line - 1)];
  }
  uint32_t at(const Span& s) const { return at(s.file, s.line); }

  // The line of the page of each physical line of each model file, taken from the layout.
  std::vector<std::vector<uint32_t>> take() { return std::move(page_of_); }

 private:
  void lay_out(uint16_t k, uint32_t block) {
    const ModelFile& mf = m_.files[k];
    page_of_[k].assign(mf.lines.size(), kNoLine);
    std::size_t next_child = 0;
    for (std::size_t n = 0; n < mf.lines.size(); ++n) {
      const ModelLine& ml = mf.lines[n];
      SiteLine l;
      l.text_start = uint32_t(f_.text.size());
      l.text_size = uint32_t(ml.text.size());
      l.marks_start = uint32_t(f_.marks.size());
      l.marks_size = uint32_t(ml.marks.size());
      l.number = int32_t(n + 1);
      l.block = block;
      l.role = ml.role;
      f_.text += ml.text;
      f_.marks += ml.marks;
      page_of_[k][n] = uint32_t(f_.lines.size());
      f_.lines.push_back(l);
      // The INCLUDE files this line brings in follow it.
      const std::vector<uint16_t>& kids = children_[k];
      while (next_child < kids.size() && m_.files[kids[next_child]].included_at <= int32_t(n + 1)) {
        const uint16_t c = kids[next_child++];
        f_.includes.push_back({m_.files[c].path, block, uint32_t(f_.lines.size()), 0});
        const uint32_t inner = uint32_t(f_.includes.size());
        lay_out(c, inner);
        f_.includes[inner - 1].end_line = uint32_t(f_.lines.size());
      }
    }
  }

  const FileModel& m_;
  SiteFile& f_;
  std::vector<std::vector<uint32_t>> page_of_;
  std::vector<std::vector<uint16_t>> children_;
};

// The page of one line of a model file, by the layout that SitePage keeps.
uint32_t page_line(const std::vector<std::vector<uint32_t>>& page_of, const Span& s) {
  if (s.file >= page_of.size() || s.line < 1 || std::size_t(s.line) > page_of[s.file].size())
    return kNoLine;
  return page_of[s.file][std::size_t(s.line - 1)];
}

// A span of the model as a piece of its page line, cut to the line's text; a span on no line
// of the page, or with no column, is left out.
void place_piece(const PageLayout& page, const SiteFile& f, const Span& span, uint8_t flags,
                 std::vector<std::pair<uint32_t, SiteName>>& placed) {
  const uint32_t li = page.at(span);
  if (li == kNoLine || span.column < 1) return;
  const uint32_t start = uint32_t(span.column - 1);
  const uint32_t room = f.lines[li].text_size > start ? f.lines[li].text_size - start : 0;
  const uint32_t size = std::min<uint32_t>(uint32_t(std::max(span.length, 0)), room);
  if (size > 0) placed.push_back({li, {start, size, flags}});
}

// The placed pieces in line order, then by place, into `pieces`, with `from` giving each line's
// first piece and one more entry at the end; `placed` is emptied for the next use.
void group_by_line(std::vector<std::pair<uint32_t, SiteName>>& placed, std::size_t lines,
                   std::vector<SiteName>& pieces, std::vector<uint32_t>& from) {
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.start < b.second.start;
  });
  from.assign(lines + 1, 0);
  pieces.reserve(placed.size());
  for (const auto& [li, n] : placed) {
    ++from[li + 1];
    pieces.push_back(n);
  }
  for (std::size_t li = 0; li < lines; ++li) from[li + 1] += from[li];
  placed.clear();
  placed.shrink_to_fit();
}

}  // namespace

SitePage lay_out_page(FileModel& m) {
  SitePage out;
  SiteFile& f = out.file;
  f.name = m.files.empty() ? std::string() : m.files[0].path;
  PageLayout page(m, f);
  // Routines: the file's own, its main program first.
  for (const Routine& r : m.routines) {
    SiteRoutine sr;
    sr.name = r.name;
    sr.main_program = r.kind == RoutineKind::kMain;
    const uint32_t first = page.at(r.file, r.first_line);
    const uint32_t last = r.last_line >= r.first_line ? page.at(r.file, r.last_line) : kNoLine;
    if (first != kNoLine && last != kNoLine && last >= first) {
      sr.first_line = first;
      sr.end_line = last + 1;
    } else {
      sr.first_line = sr.end_line = first == kNoLine ? uint32_t(f.lines.size()) : first;
    }
    const uint32_t id = uint32_t(out.routines.size());
    for (uint32_t li = sr.first_line; li < sr.end_line; ++li) f.lines[li].routine = id;
    out.routines.push_back(std::move(sr));
  }
  for (const ModelProblem& p : m.problems)
    out.messages.push_back({0, p.span.line > 0 ? page.at(p.span) : kNoLine, p.message});
  // Names, then strings and comments, in line order and then by place.
  std::vector<std::pair<uint32_t, SiteName>> placed;
  placed.reserve(m.names.size());
  for (const NameUse& u : m.names) place_piece(page, f, u.span, u.flags, placed);
  group_by_line(placed, f.lines.size(), f.names, f.name_from);
  for (const Literal& l : m.literals)
    place_piece(page, f, l.span, uint8_t(l.comment ? 1 : 0), placed);
  group_by_line(placed, f.lines.size(), f.literals, f.literal_from);
  for (const Structure& s : m.structures) {
    const uint32_t open = page.at(s.opener);
    const uint32_t close = s.closer.line > 0 ? page.at(s.closer) : kNoLine;
    if (open == kNoLine || close == kNoLine || s.opener.column < 1 || s.closer.column < 1) continue;
    f.lines[open].pair = close;
    f.lines[open].pair_start = uint32_t(s.opener.column - 1);
    f.lines[open].pair_size = uint32_t(std::max(s.opener.length, 0));
    f.lines[close].pair = open;
    f.lines[close].pair_start = uint32_t(s.closer.column - 1);
    f.lines[close].pair_size = uint32_t(std::max(s.closer.length, 0));
  }
  out.page_of = page.take();
  // What the page has taken, the model no longer holds: the program-wide index reads its files'
  // paths, routines and calls, and its statements and lines only to tell a file that uses
  // Visual FoxPro's own statements (which keeps them).
  std::vector<NameUse>().swap(m.names);
  std::vector<Literal>().swap(m.literals);
  std::vector<Structure>().swap(m.structures);
  std::vector<ModelProblem>().swap(m.problems);
  if (!uses_visual_foxpro(m)) {
    std::vector<Statement>().swap(m.statements);
    for (ModelFile& mf : m.files) std::vector<ModelLine>().swap(mf.lines);
  } else {
    for (ModelFile& mf : m.files)
      for (ModelLine& ml : mf.lines) ml.marks = {};
  }
  return out;
}

Site build_site(std::vector<FileModel> models, std::vector<std::string> run_messages) {
  std::vector<SitePage> pages;
  pages.reserve(models.size());
  for (FileModel& m : models) pages.push_back(lay_out_page(m));
  return build_site(std::move(models), std::move(pages), std::move(run_messages));
}

Site build_site(std::vector<FileModel> models, std::vector<SitePage> pages,
                std::vector<std::string> run_messages) {
  Site site;
  site.run_messages = std::move(run_messages);
  site.language = !models.empty() && models[0].rules == ModelRules::kLanguage;
  const ProgramIndex index = build_program_index(models, {});
  std::vector<std::vector<std::vector<uint32_t>>> layouts;
  layouts.reserve(models.size());
  site.files.reserve(pages.size());
  for (uint32_t fi = 0; fi < pages.size(); ++fi) {
    SitePage& page = pages[fi];
    // Routine ids as the index gives them: a file's consecutive, its main program first.
    const uint32_t base = uint32_t(site.routines.size());
    for (SiteLine& l : page.file.lines)
      if (l.routine != kNoRoutine) l.routine += base;
    for (SiteRoutine& r : page.routines) {
      r.file = fi;
      page.file.routines.push_back(uint32_t(site.routines.size()));
      site.routines.push_back(std::move(r));
    }
    for (SiteMessage& msg : page.messages) {
      msg.file = fi;
      page.file.messages.push_back(uint32_t(site.messages.size()));
      site.messages.push_back(std::move(msg));
    }
    site.files.push_back(std::move(page.file));
    layouts.push_back(std::move(page.page_of));
  }
  std::vector<SitePage>().swap(pages);
  // The calls, in the index's order (by file, then as the model has them).
  std::vector<uint32_t> site_call(index.calls.size(), UINT32_MAX);
  for (uint32_t c = 0; c < index.calls.size(); ++c) {
    const IndexedCall& ic = index.calls[c];
    const Call& call = models[std::size_t(ic.file)].calls[std::size_t(ic.call)];
    if (call.kind == CallKind::kInclude) continue;
    site_call[c] = uint32_t(site.calls.size());
    CallSite cs;
    cs.file = uint32_t(ic.file);
    cs.caller = uint32_t(ic.caller);
    cs.name = call.resolvable ? call.target : call.text;
    cs.set_procedure = ic.set_procedure;
    for (int32_t r : ic.candidates) cs.candidates.push_back(uint32_t(r));
    switch (ic.resolution) {
      case CallResolution::kResolved:
        cs.link = CallLink::kOne;
        break;
      case CallResolution::kAmbiguous:
        cs.link = CallLink::kAmbiguous;
        break;
      case CallResolution::kUnresolved:
        cs.link = CallLink::kUnresolved;
        break;
      case CallResolution::kNotResolvable:
        cs.link = CallLink::kNotResolvable;
        break;
    }
    if (!cs.candidates.empty()) cs.callee = cs.candidates[0];
    const SiteFile& f = site.files[cs.file];
    cs.line = page_line(layouts[cs.file], call.span);
    if (cs.line != kNoLine && call.span.column >= 1) {
      cs.start = uint32_t(call.span.column - 1);
      const uint32_t text = f.lines[cs.line].text_size;
      cs.size = cs.start < text
                    ? std::min<uint32_t>(uint32_t(std::max(call.span.length, 0)), text - cs.start)
                    : 0;
      if (cs.size == 0) cs.line = kNoLine;
    } else {
      cs.line = kNoLine;
    }
    site.files[cs.file].calls.push_back(uint32_t(site.calls.size()));
    site.calls.push_back(std::move(cs));
  }
  for (int32_t root : index.main_programs) {
    site.trees.emplace_back();
    for (const TreeLine& t : call_tree(index, root))
      site.trees.back().push_back(
          {uint32_t(t.depth), t.routine < 0 ? kNoRoutine : uint32_t(t.routine),
           t.call < 0 ? UINT32_MAX : site_call[std::size_t(t.call)], t.mark});
  }
  for (int32_t r : uncalled_routines(index)) site.uncalled.push_back(uint32_t(r));
  for (const UnresolvedTarget& u : unresolved_targets(index)) {
    site.unresolved.push_back({u.target, {}});
    for (int32_t c : u.calls)
      if (site_call[std::size_t(c)] != UINT32_MAX)
        site.unresolved.back().calls.push_back(site_call[std::size_t(c)]);
  }
  // Each file's calls in line order (the index keeps the model's order, which is the same for
  // the lines of one file; an INCLUDE file's calls stand where its lines stand).
  for (SiteFile& f : site.files)
    std::stable_sort(f.calls.begin(), f.calls.end(), [&](uint32_t a, uint32_t b) {
      const CallSite& x = site.calls[a];
      const CallSite& y = site.calls[b];
      return x.line != y.line ? x.line < y.line : x.start < y.start;
    });
  return site;
}

}  // namespace scrivlox
