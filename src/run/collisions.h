// Whether an output of the run would replace a file the run needs: the documentation must not
// be a source or the work file; an indented copy must not be its own source, another source
// of the run (a MAK list may name it after this one), the work file, the documentation, the
// copy of another source or a file the run has included. Files are compared as files (device and
// inode), so links and case variants of a name count as the same file; the caller finds the files
// once per run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace scrivlox {

struct NamedFile {
  FileId id;
  std::string name;  // as the run names it, for the alert
};

// The files of a run that no output may replace. A file that does not exist is left out.
struct RunFiles {
  std::vector<NamedFile> sources;  // the input file, or the MAK list and every entry of it
  std::optional<FileId> work_file;
  std::optional<FileId> documentation;  // only when it is written to a file
  // The indented copies the run has written so far, each named by its source: main.prg and
  // main.mpr would both have main.SRC, and the second must not replace the first.
  std::vector<NamedFile> copies;
};

enum class OutputRole { kDocumentation, kIndentedCopy };

enum class Clash { kNone, kItself, kSource, kWorkFile, kDocumentation, kCopy, kIncluded };

struct Collision {
  Clash clash = Clash::kNone;
  // the source or included file replaced, for kSource and kIncluded; the source whose copy
  // would be replaced, for kCopy
  std::string name;
};

// The first file the output would replace, in the order: its own source, the sources, the
// work file, the documentation, the copies written, the included files. own_source and included
// count for an indented copy only; an output that does not exist yet replaces nothing.
Collision output_collision(OutputRole role, const std::optional<FileId>& output,
                           const std::optional<FileId>& own_source, const RunFiles& files,
                           std::span<const NamedFile> included = {});

// The files of a list of names, in its order, without those that do not exist.
std::vector<NamedFile> named_files(const std::vector<std::string>& names);

}  // namespace scrivlox
