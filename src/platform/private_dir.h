// A directory made for one run, that only its user can enter (mode 0700), under $TMPDIR or
// /tmp: the conventional form keeps its work store there, so that parallel runs in one
// directory never meet and a read-only directory can still be checked. The owner removes it,
// with the files the run left in it, whatever path leaves its scope; an interrupted program
// removes it through the interrupt registration (platform/signals.h).
#pragma once

#include <string>

namespace scrivlox {

class PrivateDirectory {
 public:
  PrivateDirectory() = default;
  ~PrivateDirectory() { remove(); }
  PrivateDirectory(const PrivateDirectory&) = delete;
  PrivateDirectory& operator=(const PrivateDirectory&) = delete;

  // False, with the reason in error(), when no directory could be made.
  bool create();
  // The directory, ending in "/"; "" before create() succeeds.
  const std::string& path() const { return path_; }
  const std::string& error() const { return error_; }
  // Removes the plain files in the directory, then the directory; called by the destructor.
  void remove();

 private:
  std::string path_, error_;
};

}  // namespace scrivlox
