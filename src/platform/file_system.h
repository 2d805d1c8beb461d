// The file-system services a documentation site needs beyond reading and writing one file:
// creating its directory, and telling whether two names are one file without comparing names
// (a site must never replace a source it shows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scrivlox {

// Creates the directory and any missing parents; true when it exists afterwards.
bool make_directories(const std::string& path, std::string& error);

// Device and inode of an existing file, so that sets of files can be compared cheaply.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool file_identity(const std::string& path, FileIdentity& id);

// Why a name cannot be read as a source, in the system's words ("No such file or directory",
// "Permission denied"); "" when it is a readable plain file, a pipe or a directory. The name is
// looked up as inputs are, without regard to letter case where it does not exist as written.
// A pipe is never opened here: its bytes can be read only once.
std::string input_error(const std::string& name);

// Whether the name as written is a pipe: a FIFO, or the /dev/fd/N of a process substitution.
bool is_pipe_as_written(const std::string& path);
// Why no file can be written under exactly this path, in the system's words; "" when one can
// (it exists and may be written, or its folder exists and takes new files). A directory in the
// way is "Is a directory" unless directory_wanted.
std::string output_error(const std::string& path, bool directory_wanted = false);

// Whether the first bytes of a file (up to 4 KB) look like anything but text: a NUL byte, or
// more than one control byte in eight that text never holds (TAB, the line ends, form feed,
// Ctrl-Z and Esc do occur in sources). Bytes of 128 and more are text in the DOS code pages:
// box-drawing comments are common at the top of a source. False when the file cannot be read.
bool content_looks_binary(const std::string& path);
// The same test over bytes in memory: the first 4 KB of `bytes` are looked at.
bool bytes_look_binary(std::string_view bytes);

}  // namespace scrivlox
