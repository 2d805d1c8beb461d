// The site's files, opened through one place that never writes over a source of the run.
#include "html/site_output.h"

#include <algorithm>

#include "platform/dos.h"

namespace scrivlox {

bool SiteOutput::begin(const std::string& directory,
                       const std::vector<std::string>& protected_files, std::string& err) {
  if (!make_directories(directory, err)) return false;
  dir_ = resolve_name(directory);
  if (dir_.empty() || dir_.back() != '/') dir_ += '/';
  for (const std::string& name : protected_files)
    if (std::optional<FileId> id = file_id(name)) protected_.push_back(*id);
  return true;
}

// The site's names are its own and used as written: no lookup of letter-case variants, which
// would read the whole folder for every new file (and could lead a page onto a source).
bool SiteOutput::is_protected(const std::string& path) const {
  std::optional<FileId> id = file_id_as_written(path);
  return id && std::find(protected_.begin(), protected_.end(), *id) != protected_.end();
}

bool SiteOutput::replaces_nothing(const std::vector<std::string>& names) {
  if (protected_.empty()) return true;
  for (const std::string& name : names) {
    if (is_protected(dir_ + name)) {
      error = dir_ + name + " is a source of the run; the site is not written over it";
      return false;
    }
  }
  return true;
}

bool SiteOutput::open_page(OutputFile& out, const std::string& name) {
  std::string path = dir_ + name;
  if (is_protected(path)) {
    error = path + " is a source of the run; the site is not written over it";
    return false;
  }
  // A page in a subfolder (one that follows a source folder) makes its folder first.
  std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = dir_ + name.substr(0, slash);
    if (made_.insert(folder).second && !make_directories(folder, error)) return false;
  }
  if (!out.open_as_written(path)) {
    error = path + ": " + out.error();
    return false;
  }
  return true;
}

bool SiteOutput::close_page(OutputFile& out) {
  if (!out.close()) {
    error = out.path() + ": " + out.error();
    return false;
  }
  return true;
}

bool SiteOutput::write_text(const std::string& name, std::string_view text) {
  OutputFile out;
  if (!open_page(out, name)) return false;
  out.write(text.data(), text.size());
  return close_page(out);
}

}  // namespace scrivlox
