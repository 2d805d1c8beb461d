// The one decision about outputs that would replace the run's own files.
#include "run/collisions.h"

namespace scrivlox {

// Compares the output's file id with one group of the run's files after another and returns at the
// first match, so the order of the checks decides which clash is reported. A file listed under two
// roles is reported under the earlier one.
Collision output_collision(OutputRole role, const std::optional<FileId>& output,
                           const std::optional<FileId>& own_source, const RunFiles& files,
                           std::span<const NamedFile> included) {
  if (!output) return {};
  const bool copy = role == OutputRole::kIndentedCopy;
  if (copy && own_source && *output == *own_source) return {Clash::kItself, ""};
  for (const NamedFile& s : files.sources)
    if (s.id == *output) return {Clash::kSource, s.name};
  if (files.work_file && *output == *files.work_file) return {Clash::kWorkFile, ""};
  // Documentation stops here: compared with files.documentation, it could be found to clash with
  // itself.
  if (!copy) return {};
  if (files.documentation && *output == *files.documentation) return {Clash::kDocumentation, ""};
  for (const NamedFile& c : files.copies)
    if (c.id == *output) return {Clash::kCopy, c.name};
  for (const NamedFile& f : included)
    if (f.id == *output) return {Clash::kIncluded, f.name};
  return {};
}

std::vector<NamedFile> named_files(const std::vector<std::string>& names) {
  std::vector<NamedFile> out;
  // A name without a file id is skipped, so indexes in out and names may differ.
  for (const std::string& name : names)
    if (std::optional<FileId> id = file_id(name)) out.push_back({*id, name});
  return out;
}

}  // namespace scrivlox
