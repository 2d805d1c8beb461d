#include "xref/tags_file.h"

#include <algorithm>
#include <filesystem>

#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr char kCtrlZ = 26;

bool writable(const TagEntry& e) {
  auto bad = [](const std::string& s) { return s.find_first_of("\t\r\n") != std::string::npos; };
  return !e.name.empty() && e.line > 0 && !bad(e.name) && !bad(e.file);
}

std::string tag_file_name(const std::string& file, const TagPlaces& places) {
  namespace fs = std::filesystem;
  fs::path p = fs::path(file);
  if (p.is_relative()) p = fs::path(places.start_dir) / p;
  p = p.lexically_normal();
  fs::path rel = p.lexically_relative(fs::path(places.tags_dir).lexically_normal());
  if (!rel.empty() && *rel.begin() != "..") return rel.string();
  return p.string();
}

// Where line `line` (from 1) of the bytes starts and ends, lines ending as the line reader
// ends them: CR LF, LF or a lone CR; Ctrl-Z ends the file. False past the last line.
bool find_line(const std::string& bytes, int32_t line, std::size_t& start, std::size_t& end) {
  const std::string ends("\r\n\x1a", 3);
  std::size_t pos = 0;
  for (int32_t n = 1; pos < bytes.size() && bytes[pos] != kCtrlZ; ++n) {
    std::size_t stop = std::min(bytes.find_first_of(ends, pos), bytes.size());
    if (n == line) {
      start = pos;
      end = stop;
      return true;
    }
    if (stop == bytes.size() || bytes[stop] == kCtrlZ) return false;
    pos = stop + 1;
    if (bytes[stop] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
  return false;
}

}  // namespace

std::vector<TagEntry> routine_tags(const FileModel& model) {
  // Where each file's lines start: the bytes of the lines before and their line ends.
  std::vector<std::vector<int64_t>> starts(model.files.size());
  for (std::size_t f = 0; f < model.files.size(); ++f) {
    int64_t at = 0;
    starts[f].reserve(model.files[f].lines.size());
    for (const ModelLine& l : model.files[f].lines) {
      starts[f].push_back(at);
      at += int64_t(l.text.size()) + (l.end == LineEnd::kCrLf   ? 2
                                      : l.end == LineEnd::kNone ? 0
                                                                : 1);
    }
  }
  std::vector<TagEntry> out;
  for (std::size_t i = 1; i < model.routines.size(); ++i) {
    const Routine& r = model.routines[i];
    const ModelFile& file = model.files[r.file];
    TagEntry e{r.name, file.path, r.first_line, r.kind == RoutineKind::kFunction ? 'f' : 'p'};
    if (r.first_line >= 1 && std::size_t(r.first_line) <= file.lines.size()) {
      e.text = file.lines[std::size_t(r.first_line - 1)].text;
      e.offset = line_start_offset(model, r.file, starts[r.file][std::size_t(r.first_line - 1)]);
    }
    out.push_back(std::move(e));
  }
  return out;
}

char routine_kind(const std::string& first_word) {
  // The scanner takes any piece of "PROCEDURE FUNCTION" of four letters or more.
  constexpr std::size_t kFunctionAt = 10;
  return std::string("PROCEDURE FUNCTION").find(first_word) < kFunctionAt ? 'p' : 'f';
}

std::string ctags_text(const std::vector<TagEntry>& entries, const TagPlaces& places,
                       const std::string& version) {
  std::vector<std::string> lines;
  for (const TagEntry& e : entries) {
    if (!writable(e)) continue;
    lines.push_back(e.name + "\t" + tag_file_name(e.file, places) + "\t" + std::to_string(e.line) +
                    ";\"\t" + e.kind + "\n");
  }
  // Byte order of the whole line is the order of name, then file, then line number text:
  // the TAB after each field sorts before every character a field can hold.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  std::string out =
      "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
      "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
      "!_TAG_PROGRAM_NAME\tscrivlox\t//\n"
      "!_TAG_PROGRAM_VERSION\t" +
      version + "\t//\n";
  for (const std::string& l : lines) out += l;
  return out;
}

namespace {

// Where the name stands whole in its line (not the E of PROCEDURE in PROCEDURE E, nor the C of
// FUNCTION in HIDDEN FUNCTION C); its first place where it never stands whole.
std::size_t name_in(const std::string& text, const std::string& name) {
  auto word = [](char c) {
    return is_ascii_letter(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9') || c == '_';
  };
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !word(text[at - 1])) && (end >= text.size() || !word(text[end]))) return at;
  }
  return text.find(name);
}

}  // namespace

std::string etags_text(const std::vector<TagEntry>& entries, const TagPlaces& places,
                       const FileReader& read) {
  // Files in the order the run met them, each with its entries in line order.
  std::vector<std::string> files;
  for (const TagEntry& e : entries)
    if (writable(e) && std::find(files.begin(), files.end(), e.file) == files.end())
      files.push_back(e.file);
  std::string out;
  for (const std::string& file : files) {
    std::vector<const TagEntry*> mine;
    for (const TagEntry& e : entries)
      if (writable(e) && e.file == file) mine.push_back(&e);
    // The model gave each line and its place; a file is read only for entries without them.
    const bool placed =
        std::all_of(mine.begin(), mine.end(), [](const TagEntry* e) { return e->offset >= 0; });
    std::string bytes;
    if (!placed && !read(file, bytes)) continue;
    std::stable_sort(mine.begin(), mine.end(),
                     [](const TagEntry* a, const TagEntry* b) { return a->line < b->line; });
    mine.erase(std::unique(mine.begin(), mine.end(),
                           [](const TagEntry* a, const TagEntry* b) {
                             return a->line == b->line && a->name == b->name;
                           }),
               mine.end());
    std::string section;
    for (const TagEntry* e : mine) {
      std::size_t start = 0, end = 0;
      std::string text;
      if (placed) {
        start = std::size_t(e->offset);
        text = e->text;
      } else {
        if (!find_line(bytes, e->line, start, end)) continue;
        text = bytes.substr(start, end - start);
      }
      std::size_t at = name_in(text, e->name);
      if (at != std::string::npos) text.resize(at + e->name.size());
      // DEL and Ctrl-A separate the fields of an entry.
      text = text.substr(0, text.find_first_of("\x7f\x01"));
      section += text + "\x7f" + e->name + "\x01" + std::to_string(e->line) + "," +
                 std::to_string(start) + "\n";
    }
    out += "\f\n" + tag_file_name(file, places) + "," + std::to_string(section.size()) + "\n" +
           section;
  }
  return out;
}

}  // namespace scrivlox
