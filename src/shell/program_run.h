// The run over the whole program: the models of every source the run read and the index of
// their calls, for the call reports, the checks of names the language reads as one, the
// database and the call graph. The processing run names its sources as it reads them; at its
// end each is read into its model and the index is built over them all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/model_reader.h"
#include "model/program_index.h"
#include "shell/model_check.h"
#include "xref/keywords.h"

namespace scrivlox {

struct ProgramRun {
  bool reports = false;  // --calls: the call reports after the table of contents
  IndexSettings settings;
  std::vector<std::string> sources;  // as the run read them, in order
  std::vector<FileModel> models;
  ProgramIndex index;
  bool built = false;
  // The keyword list the models are read with when the run loads none: a call name(...) of a
  // function of the language is no call of a routine.
  std::unique_ptr<KeywordTable> keywords;
  // Each source is read into its model as the run begins it (read_whole_program then reads
  // none again), so that the check and the tags files of the same run take that one reading.
  bool read_as_started = false;
  bool reading_known = false;  // `reading` holds the settings of the run
  ModelSettings reading;
  bool read_failed = false;  // a source could not be read as begun: all are read at the end
  // The sources the run will begin, in order, read ahead of it on `ahead_jobs` threads once the
  // first is begun and the settings are known (none: each is read as it is begun).
  std::vector<std::string> ahead_sources;
  int ahead_jobs = 1;
  std::unique_ptr<ModelsAhead> ahead;
};

// The settings the program's sources are read with in the run of `ctx`.
struct Context;
ModelSettings program_model_settings(Context& ctx);

// The words that tell the language's functions from the program's routines in a run without a
// keyword list of its own: FoxPro's, the widest list. Null when the list cannot be read.
std::unique_ptr<KeywordTable> load_function_words(const Options& options);

// Reads every source into its model and builds the index; false with `error` (the file and
// the system's reason) when a source cannot be read again.
bool build_program(ProgramRun& program, const ModelSettings& settings, std::string& error);

}  // namespace scrivlox
