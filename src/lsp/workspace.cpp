/*
 * Holds the sources by id, each with its model, and converts places between the two. Editor text
 * arrives through open and change, is turned into code page bytes and read into a model by reread;
 * files from disk arrive with their model already read. Whatever alters a model or the set of
 * files drops the index, which index() builds again on demand. Ids are plain positions in two
 * parallel vectors, so a removal can give a file another id.
 */
#include "lsp/workspace.h"

#include "lsp/uri.h"
#include "platform/dos.h"
#include "run/options.h"

namespace scrivlox::lsp {

namespace {

int dialect_language(const std::string& dialect) {
  if (dialect == "foxpro") return 1;
  if (dialect == "dbase4") return 2;
  if (dialect == "foxbase") return 3;
  if (dialect == "dbase3") return 4;
  return 0;
}

// CRLF counts as one line end: "a\r\nb" gives 0 and 3. Text that ends in a line end gets a start
// for the empty line after it, equal to the text's size.
std::vector<std::size_t> line_starts_of(const std::string& text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') starts.push_back(i + 1);
  }
  return starts;
}

// A stray continuation byte (0x80 to 0xBF) counts as length 1, so a walk over damaged text still
// moves on.
std::size_t utf8_length(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

Workspace::Workspace() {
  model_settings_.rules = ModelRules::kLanguage;
  model_settings_.follow_includes = false;
  model_settings_.binary_by_content = true;
  // Semantic tokens colour them, and rename looks inside the strings.
  model_settings_.literals = true;
}

bool Workspace::configure(const ServerSettings& settings, const std::string& data_dir,
                          std::vector<std::string>& problems) {
  // Compared before settings_ is overwritten below. After a fallback settings_ holds "cp437", so a
  // repeated request for the unusable encoding counts as a change and is tried again.
  bool changed = !configured_ || settings.statements != settings_.statements ||
                 settings.dialect != settings_.dialect || settings.encoding != settings_.encoding ||
                 data_dir != data_dir_ ||
                 settings.significant_length != settings_.significant_length;
  settings_ = settings;
  data_dir_ = data_dir;
  if (!changed) return false;
  configured_ = true;
  std::string error;
  if (!charset_.open(settings.encoding, error)) {
    problems.push_back("encoding " + settings.encoding + ": " + error + "; cp437 is used");
    charset_.open("CP437", error);
    settings_.encoding = "cp437";
  }
  // A new table each time, never the old one refilled: a reading on another thread may still hold
  // the old one through keywords().
  auto table = std::make_shared<KeywordTable>();
  if (int language = dialect_language(settings.dialect)) {
    Options opt;
    opt.language = int16_t(language);
    opt.keyword_path = data_dir;
    if (!load_keywords(opt, *table))
      problems.push_back("the keyword list " + data_dir + keyword_file_name(language) +
                         " cannot be read; no name is taken for a keyword");
  }
  keywords_ = table;
  model_settings_.rules =
      settings.statements == "lines" ? ModelRules::kLines : ModelRules::kLanguage;
  // A raw pointer into the table keywords_ owns, so it must be set again whenever keywords_ is
  // replaced. Without keywords it is null.
  model_settings_.keywords = keywords_->words.empty() ? nullptr : keywords_.get();
  // Only open documents have their text here; the caller has to read the others again and hand
  // them to put_from_disk.
  for (int32_t id = 0; id < size(); ++id)
    if (files_[id].open) reread(id);
  index_.reset();
  return true;
}

int32_t Workspace::find(const std::string& uri) const {
  auto it = by_uri_.find(uri);
  return it == by_uri_.end() ? -1 : it->second;
}

int32_t Workspace::add(const std::string& uri, const std::string& path) {
  int32_t id = find(uri);
  if (id >= 0) return id;
  id = size();
  // Both vectors grow together to keep ids valid in each. Growth can move the elements, so a
  // SourceFile reference must be taken after add, as open does.
  files_.push_back(SourceFile{});
  models_.push_back(FileModel{});
  files_[id].uri = uri;
  files_[id].path = path;
  by_uri_[uri] = id;
  return id;
}

FileModel Workspace::read_model(const std::string& path, const std::string& bytes) const {
  return read_file_model(path, bytes, model_settings_);
}

void Workspace::reread(int32_t id) {
  SourceFile& f = files_[id];
  // A document whose URI names no file has an empty path, and its model goes by the URI instead.
  models_[id] = read_model(f.path.empty() ? f.uri : f.path, charset_.to_bytes(f.text));
  index_.reset();
}

int32_t Workspace::open(const std::string& uri, std::string text, int64_t version) {
  std::string path;
  if (!uri_to_path(uri, path)) path.clear();
  int32_t id = add(uri, path);
  SourceFile& f = files_[id];
  f.open = true;
  f.version = version;
  f.text = std::move(text);
  f.line_starts = line_starts_of(f.text);
  f.error.clear();
  reread(id);
  return id;
}

int32_t Workspace::change(const std::string& uri, const std::vector<ContentChange>& changes,
                          int64_t version) {
  int32_t id = find(uri);
  if (id < 0 || !files_[id].open) return -1;
  SourceFile& f = files_[id];
  // Each change applies to the text the one before it left, so their order matters.
  for (const ContentChange& c : changes) apply_change(f.text, c, encoding_);
  f.line_starts = line_starts_of(f.text);
  f.version = version;
  reread(id);
  return id;
}

void Workspace::close(const std::string& uri) {
  int32_t id = find(uri);
  if (id < 0) return;
  SourceFile& f = files_[id];
  // Cleared before any call to remove_from_disk, which keeps a file that is still open. After that
  // call `f` may name another file or none, hence the immediate returns.
  f.open = false;
  f.text.clear();
  f.line_starts.clear();
  if (!f.in_folder) {
    remove_from_disk(uri);
    return;
  }
  std::string bytes;
  if (!read_whole_file(f.path, bytes)) {
    remove_from_disk(uri);
    return;
  }
  models_[id] = read_model(f.path, bytes);
  index_.reset();
}

void Workspace::put_from_disk(const std::string& path, FileModel model, std::string error) {
  int32_t id = add(path_to_uri(path), path);
  SourceFile& f = files_[id];
  // Set even for an open document, so that close later falls back to the disk text instead of
  // dropping the file.
  f.in_folder = true;
  if (f.open) return;
  f.error = std::move(error);
  models_[id] = std::move(model);
  index_.reset();
}

void Workspace::remove_from_disk(const std::string& uri) {
  int32_t id = find(uri);
  if (id < 0) return;
  if (files_[id].open) {
    files_[id].in_folder = false;
    return;
  }
  // The last file takes the place of the one that leaves.
  int32_t last = size() - 1;
  by_uri_.erase(uri);
  // With four files, removing id 1 moves file 3 into its place and maps that file's URI to 1. The
  // last file itself needs no move.
  if (id != last) {
    files_[id] = std::move(files_[last]);
    models_[id] = std::move(models_[last]);
    by_uri_[files_[id].uri] = id;
  }
  files_.pop_back();
  models_.pop_back();
  index_.reset();
}

void Workspace::remove_folder(const std::string& folder_path) {
  std::string prefix = folder_path;
  // The slash keeps "/src" from matching "/src2/a.prg".
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<std::string> leaving;
  for (const SourceFile& f : files_)
    if (f.in_folder && f.path.compare(0, prefix.size(), prefix) == 0) leaving.push_back(f.uri);
  // The URIs are gathered first because each removal reorders files_, and ids would go stale. Open
  // files only lose in_folder here and leave when closed.
  for (const std::string& uri : leaving) remove_from_disk(uri);
}

// The reference is good only until the next change to a model, the files or the reading settings.
const ProgramIndex& Workspace::index() {
  if (!index_) {
    IndexSettings s;
    s.significant = settings_.significant_length;
    index_ = std::make_unique<ProgramIndex>(build_program_index(models_, s));
  }
  return *index_;
}

std::string_view Workspace::line_bytes(int32_t id, int32_t line) const {
  const FileModel& m = models_[id];
  if (m.files.empty() || line < 1 || line > int32_t(m.files[0].lines.size())) return {};
  return m.files[0].lines[line - 1].text;
}

Position Workspace::to_position(int32_t id, int32_t line, int32_t column) const {
  Position p;
  p.line = line > 0 ? line - 1 : 0;
  if (column <= 1) return p;
  const SourceFile& f = files_[id];
  std::size_t chars = std::size_t(column - 1);
  if (f.open && std::size_t(p.line) < f.line_starts.size()) {
    // The editor's own text: the first `chars` characters of the line.
    std::size_t at = f.line_starts[p.line];
    std::size_t end =
        std::size_t(p.line) + 1 < f.line_starts.size() ? f.line_starts[p.line + 1] : f.text.size();
    int32_t units = 0;
    for (std::size_t k = 0; k < chars && at < end; ++k) {
      unsigned char lead = f.text[at];
      if (lead == '\n' || lead == '\r') break;
      std::size_t n = utf8_length(lead);
      // A four-byte character takes two UTF-16 units, a surrogate pair. Column 3 after "é€" is
      // character 5 in UTF-8 (2 + 3) and 2 in UTF-16.
      units += encoding_ == PositionEncoding::kUtf8 ? int32_t(n) : (n == 4 ? 2 : 1);
      at += n;
    }
    p.character = units;
    return p;
  }
  p.character = charset_.units(line_bytes(id, line), chars, encoding_);
  return p;
}

Range Workspace::to_range(int32_t id, const Span& span) const {
  Range r;
  r.start = to_position(id, span.line, span.column);
  r.end = to_position(id, span.line, span.column + span.length);
  return r;
}

Range Workspace::line_range(int32_t id, int32_t first, int32_t last) const {
  Range r;
  r.start = to_position(id, first, 1);
  int32_t length = int32_t(line_bytes(id, last).size());
  // One past the last byte, so the range covers the line without its line end.
  r.end = to_position(id, last, length + 1);
  return r;
}

BytePlace Workspace::to_place(int32_t id, Position p) const {
  BytePlace place{p.line + 1, 1};
  const SourceFile& f = files_[id];
  if (f.open && std::size_t(p.line) < f.line_starts.size()) {
    std::size_t at = f.line_starts[p.line];
    int32_t units = 0, chars = 0;
    while (at < f.text.size() && f.text[at] != '\n' && f.text[at] != '\r') {
      std::size_t n = utf8_length(f.text[at]);
      units += encoding_ == PositionEncoding::kUtf8 ? int32_t(n) : (n == 4 ? 2 : 1);
      // A position inside a character falls back to its start: in UTF-8 units, character 1 of "é"
      // gives column 1, and character 2 gives column 2.
      if (units > p.character) break;
      at += n;
      ++chars;
    }
    place.column = chars + 1;
    return place;
  }
  place.column = int32_t(charset_.bytes_of(line_bytes(id, place.line), p.character, encoding_)) + 1;
  return place;
}

}  // namespace scrivlox::lsp
