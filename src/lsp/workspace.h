// The sources the server knows and their models: every source under the workspace folders,
// read from disk, and the documents the editor has open, whose text wins over the disk's while
// they stay open. Each file's model is read again alone whenever its text changes; the
// program-wide index over all of them is built again when a question needs it after a change.
// The workspace never writes a file.
//
// Positions: a model counts lines from 1 and bytes from 1; the editor lines from 0 and columns
// in the session's units of its UTF-8 text. An open document's columns are counted in the
// editor's own text, a file's from disk in its bytes through the code page; since each byte is
// one character (source_text.h), the two agree.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/model_reader.h"
#include "lsp/protocol.h"
#include "lsp/source_text.h"
#include "model/file_model.h"
#include "model/program_index.h"
#include "xref/keywords.h"

namespace scrivlox::lsp {

struct SourceFile {
  std::string uri;
  std::string path;
  bool open = false;                     // the editor's text is the file's text
  bool in_folder = false;                // found under a workspace folder (or watched there)
  int64_t version = 0;                   // the editor's version while open
  std::string text;                      // the editor's UTF-8 text while open
  std::vector<std::size_t> line_starts;  // of `text`
  std::string error;                     // why the file could not be read ("" when it was)
};

// A place in a model's terms: a line from 1 and a byte column from 1.
struct BytePlace {
  int32_t line = 1;
  int32_t column = 1;
};

class Workspace {
 public:
  Workspace();

  // Settings that change how files are read; true when they differ from the ones in force
  // (then every model must be read again). `problems` names what could not be applied.
  bool configure(const ServerSettings& settings, const std::string& data_dir,
                 std::vector<std::string>& problems);
  const ServerSettings& settings() const { return settings_; }
  const SourceCharset& charset() const { return charset_; }
  const ModelSettings& model_settings() const { return model_settings_; }
  // The keyword list the model settings point into, for readings on other threads.
  std::shared_ptr<const KeywordTable> keywords() const { return keywords_; }
  void set_encoding(PositionEncoding e) { encoding_ = e; }
  PositionEncoding encoding() const { return encoding_; }

  // The file's id, or -1.
  int32_t find(const std::string& uri) const;
  const SourceFile& file(int32_t id) const { return files_[id]; }
  const FileModel& model(int32_t id) const { return models_[id]; }
  int32_t size() const { return int32_t(files_.size()); }

  int32_t open(const std::string& uri, std::string text, int64_t version);
  // -1 when the document is not open.
  int32_t change(const std::string& uri, const std::vector<ContentChange>& changes,
                 int64_t version);
  // The editor lets go: a file under a folder falls back to its disk text, any other leaves.
  void close(const std::string& uri);
  // A file found on disk (indexing or a watched change), with the model read from its bytes;
  // an open document keeps the editor's text.
  void put_from_disk(const std::string& path, FileModel model, std::string error);
  // The file is gone from disk: it leaves, unless the editor has it open.
  void remove_from_disk(const std::string& uri);
  // Every file under the folder leaves but the open ones.
  void remove_folder(const std::string& folder_path);

  // Reads the model of a file from its bytes.
  FileModel read_model(const std::string& path, const std::string& bytes) const;

  // The program-wide index over the current models.
  const ProgramIndex& index();

  // Positions.
  Position to_position(int32_t id, int32_t line, int32_t column) const;
  Range to_range(int32_t id, const Span& span) const;
  // A whole line's range, or lines first..last.
  Range line_range(int32_t id, int32_t first, int32_t last) const;
  BytePlace to_place(int32_t id, Position p) const;

 private:
  void reread(int32_t id);
  std::string_view line_bytes(int32_t id, int32_t line) const;
  int32_t add(const std::string& uri, const std::string& path);

  ServerSettings settings_;
  std::string data_dir_;
  SourceCharset charset_;
  std::shared_ptr<const KeywordTable> keywords_;
  bool configured_ = false;
  ModelSettings model_settings_;
  PositionEncoding encoding_ = PositionEncoding::kUtf16;

  // files_[i] and models_[i] go together; models_ is the vector the index reads.
  std::vector<SourceFile> files_;
  std::vector<FileModel> models_;
  std::unordered_map<std::string, int32_t> by_uri_;
  std::unique_ptr<ProgramIndex> index_;  // null when a model changed since it was built
};

}  // namespace scrivlox::lsp
