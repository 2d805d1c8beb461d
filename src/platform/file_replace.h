// Reading a file whole by its path as written, reading standard input whole, and replacing a
// file's contents whole in place. A replaced file is at every moment either its old or its new
// text, whole: the new text is written to a new file in the same directory, which takes the
// old file's mode (and its owner and group where the system allows) and then its name in one
// rename. A symbolic link is written through: the file it leads to is replaced, the link stays.
// An interruption while the new file is written deletes it. Failures come back as the reason.
#pragma once

#include <string>
#include <string_view>

namespace scrivlox {

// False with the system's reason when the file cannot be read. A plain file only, unless pipes
// are asked for: a FIFO or a process substitution's /dev/fd/N is then read to its end, once,
// waiting for its writer. Devices are refused either way, and the open never waits for one.
bool read_file_as_written(const std::string& path, std::string& data, std::string& error,
                          bool pipes = false);
bool read_standard_input(std::string& data, std::string& error);

// Replaces the file's contents. Refused (false, with the reason, the file untouched): a file
// without write permission for this user or for anyone, one that is not a plain file, and one with
// more than one hard link (a new file would leave its other names with the old text).
bool replace_file_contents(const std::string& path, std::string_view bytes, std::string& error);

// Writes the bytes to standard output; false with the reason when they cannot all be written.
bool write_standard_output(std::string_view bytes, std::string& error);

}  // namespace scrivlox
