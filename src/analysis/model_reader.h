// Reads one source file (with its INCLUDE files) into its model: a pure function of the file's
// bytes, the bytes of the INCLUDE files it is handed, and the settings. Nothing is printed,
// written or recorded anywhere else; the same bytes and settings give the same model on any
// thread, so the files of a run are read in parallel and a file is read again alone after an
// edit.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/file_model.h"

namespace scrivlox {

struct KeywordTable;

struct ModelSettings {
  ModelRules rules = ModelRules::kLanguage;
  // The dialect's keyword list; null when none is loaded (then no name is a keyword).
  const KeywordTable* keywords = nullptr;
  // The list that tells the language's own functions from the program's routines in
  // name(...), where it is not `keywords` (a run whose names are read without a list still
  // knows that TRIM( calls no routine); null: `keywords`. It marks no name as a keyword.
  const KeywordTable* functions = nullptr;
  // INCLUDE files are read into the model (and a missing one is a problem).
  bool follow_includes = false;
  // A file is judged binary by its first 4 KB (true) or by its first two bytes (false).
  bool binary_by_content = true;
  // Under the language's rules: the strings and comments go into FileModel::literals (for
  // colouring code); a reading that does not ask pays nothing for them.
  bool literals = false;
  // The names of each statement, the calls and the routines' parameters. A reading that needs
  // only the lines and the statements (the formatter's) leaves them out and pays nothing for
  // them.
  bool names = true;
  // The listing's width of one structure level (its marks are this many blanks behind each
  // marker letter); 0 or less for none. The depths do not depend on it.
  int indent_width = 3;
  // Where load_file_model looks for an INCLUDE file named without a folder (the run's source
  // path, "" for the current directory); a name with a folder is read as written.
  std::string source_path;
};

// Finds the file an INCLUDE statement of `from` names, as the code names it (letter case
// ignored, relative to the including file's folder), and reads it: false when there is none.
using IncludeLoader = std::function<bool(const std::string& name, const std::string& from,
                                         std::string& found_path, std::string& bytes)>;

// The model of the source `path` whose bytes are `bytes`.
FileModel read_file_model(const std::string& path, std::string_view bytes,
                          const ModelSettings& settings, const IncludeLoader& includes = {});

// Reads `path` from disk first; false with `error` (the system's reason) when it cannot be read.
bool load_file_model(const std::string& path, const ModelSettings& settings, FileModel& model,
                     std::string& error);

}  // namespace scrivlox
