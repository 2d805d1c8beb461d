// The DOS services the program was written against, on POSIX: the command tail, the program's
// and the current directory, name lookup that ignores letter case, wildcards, find-first /
// find-next, byte files for reading and writing, devices, deletion and the clock.
//
// Names arrive as the program holds them: "\" or "/" as separators, any letter case. A name
// that does not exist as written is looked up component by component without regard to case;
// an exact match wins, otherwise the first case variant in byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text.h"

namespace scrivlox {

// The arguments joined by single blanks with one blank in front, as DOS passes the tail.
std::string command_tail_from(int argc, char** argv);
// Directory of the running executable (its real path), ending in "/".
std::string program_directory(const char* argv0);
// The current directory, ending in "/".
std::string current_directory();
// The user's configuration folder, ending in "/": $XDG_CONFIG_HOME when it is an absolute
// path, otherwise .config in the home directory ($HOME, or the password entry's); "" when
// there is no home directory.
std::string user_config_home();
// The columns of the terminal on the descriptor, or 0 when it is no terminal.
int terminal_columns(int fd);
// Makes the directory and any missing parent with the given mode; true when it exists after.
bool make_directories(const std::string& path, unsigned mode);

// True when a separator ("\" or "/") is at position i of name.
inline bool is_separator(char c) { return c == '\\' || c == '/'; }
// Position of the last separator, or npos.
std::size_t last_separator(const std::string& name);

// The path on this system that the name stands for: "\" turned into "/", and components that
// do not exist as written matched without regard to case. Components that match nothing are
// kept as written, so the result can name a file about to be created.
std::string resolve_name(const std::string& name);

// Standard input or a pipe read as a source: from this call on, the name (as given, "-" or the
// name it is to be shown by, or the pipe's path) leads to the file at path that holds its bytes,
// for every look-up and open. A pipe can be read only once, so the run keeps a copy.
void add_stand_in(const std::string& name, const std::string& path);
// Whether the name leads to a stand-in (its bytes are a copy, its name is shown as given).
bool has_stand_in(const std::string& name);
// Ends every stand-in.
void clear_stand_ins();

// Whether at least one directory entry matches the name (wildcards "*" and "?" allowed in its
// last component, every kind of entry counted). An empty name or one ending in a separator
// matches nothing.
bool file_exists(const std::string& name);

// Names of the plain files (no directories, no hidden files) that a specification matches,
// sorted in byte order; wildcards allowed in the last component. Errors give no names.
std::vector<std::string> find_files(const std::string& spec);

// Case-blind DOS wildcard match of one name component.
bool wildcard_match(const std::string& pattern, const std::string& name);

// What tells one file from another: its device and inode.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};
// The file a name leads to (after the name lookup), or nothing when there is none.
std::optional<FileId> file_id(const std::string& name);
// The same for a path used as written: one that resolve_name gave, whose lookup is done.
std::optional<FileId> file_id_as_written(const std::string& path);

// True when both names lead to the same existing file (links and case variants included).
bool same_file(const std::string& a, const std::string& b);

// Whether something exists under exactly this name (no letter-case variants, no wildcards).
bool exists_as_written(const std::string& name);

// Whether the name is a directory (after the name lookup).
bool is_directory(const std::string& name);
// Whether the path, used as written, is a directory.
bool is_directory_as_written(const std::string& path);

bool delete_file(const std::string& name);
bool delete_file_as_written(const std::string& path);

// A path beside the given one (used as written) that no file has, for writing a file before
// it takes its place.
std::string temporary_name_beside(const std::string& path);
// Gives the file from its name to, in one step, replacing a file of that name.
bool rename_file(const std::string& from, const std::string& to);
// The same for paths used as written.
bool rename_as_written(const std::string& from, const std::string& to);

// Where a file that replaces path whole is to be renamed when it is done: path itself, or the
// file a symbolic link at path leads to; "" when path is written in place instead (a device, a
// pipe or anything else that is no plain file) or when nothing can be put there (a directory).
std::string replacement_target(const std::string& path);

// Whether path is a symbolic link that leads to nothing.
bool dangling_link(const std::string& path);
// Gives a finished temporary file the target's name in one step, with the permissions of the
// file it replaces (or those a new file gets); false with the reason in error.
bool put_in_place(const std::string& temporary, const std::string& target, std::string& error);
// A path absolute as written: the current directory in front of a relative one.
std::string absolute_path(const std::string& path);

// A device name LPT1..LPT4 or COM1..COM4 (any case, optional ":") maps to its device file, or
// to the file that SCRIVLOX_LPT1.. names; other names give "".
std::string device_path(const std::string& name);

// Where a device name leads: `path` is "" for a name that is no device. `default_node` tells
// that no SCRIVLOX_ variable named another file, so `path` is the system's own node (with
// `root` in front, which tests use to stand in for "/").
struct DeviceNode {
  std::string path;
  bool default_node = false;
};
DeviceNode device_node(const std::string& name, const std::string& root = "");

// Why output must not go to the node ("" when it may): a default node has to exist already
// as a character device, because opening a missing one would create a plain file in its
// place. A file that a SCRIVLOX_ variable names is the user's choice and is never refused.
std::string device_refusal(const DeviceNode& node);

// A file read as bytes, buffered. Lines end at CR LF, LF or a lone CR; a byte 26 (Ctrl-Z)
// ends the file; a last line without a line end is a line.
// Case-blind look-ups of names that a run writes, each directory read once. The first look-up
// of a name that does not exist in a directory reads the directory; later ones in the same
// directory ask what was read, together with the names the run said it has created since. So a
// run that writes a file beside each of many sources reads each directory once instead of once
// per file. What others create in such a directory while the run goes on is not seen.
class WrittenNames {
 public:
  // What resolve_name gives for the name, as far as this object knows the directories.
  std::string resolve(const std::string& name);
  // The run has created a file at this path (one that resolve gave, or its directory's).
  void created(const std::string& path);

 private:
  struct Directory {
    std::unordered_map<std::string, std::string> first_variant;  // by upper-case name
  };
  Directory& directory(const std::string& prefix);
  std::unordered_map<std::string, Directory> directories_;      // by resolved prefix ending in "/"
  std::unordered_map<std::string, std::string> resolved_dirs_;  // prefix as written: resolved
};

class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  // A moved file leaves the other closed; assigning closes the file this one had open.
  InputFile(InputFile&& other) noexcept { take(other); }
  InputFile& operator=(InputFile&& other) noexcept;

  bool open(const std::string& name);  // false unless the name is a readable plain file
  bool is_open() const { return fd_ >= 0; }
  void close();
  // Next byte, or -1 at the end of the file (Ctrl-Z ends it).
  int get();
  int peek();
  bool at_end();
  // Reads the next line without its line end; false at the end of the file.
  bool read_line(std::string& line);
  // The line end of the line read last as it stood: "\r\n", "\n", "\r", or "" for a last
  // line that has none (or ends at a Ctrl-Z).
  std::string_view line_end() const {
    static constexpr std::string_view kEnds[] = {"", "\r", "\n", "\r\n"};
    return kEnds[line_end_];
  }
  // Once a Ctrl-Z has ended the text: the bytes from it to the end of the file, as they are.
  std::string rest_after_ctrl_z();
  // The same line as read_line would give, as a view that stays valid until the next read:
  // inside the read buffer when the line and its end lie there, else in a text of its own.
  // The kReadablePast bytes behind the view may be read as well (they are not the line's), so
  // that a line is looked at in blocks of sixteen bytes that run past its end.
  bool next_line(std::string_view& line);
  // The same, telling as well whether the line holds an "&": the one pass that finds the line's
  // end finds it too.
  bool next_line(std::string_view& line, bool& holds_ampersand);
  static constexpr std::size_t kReadablePast = 16;
  bool failed() const { return failed_; }
  // Reads up to n bytes as they are (Ctrl-Z included); returns how many there were.
  std::size_t read_raw(unsigned char* out, std::size_t n);
  // Puts bytes back in front of what is still to be read.
  void unget(const std::string& bytes);

 private:
  bool fill();
  void take(InputFile& other);
  // The line from pos_ to the stop p (a line end or end-of-file mark, or the buffer's end), when
  // its end lies in the buffer; false, and nothing read, when it does not.
  bool line_in_buffer(const char* p, std::string_view& line);
  // The line read across the buffer's end into spill_.
  bool spilled_line(std::string_view& line);
  int fd_ = -1;
  std::vector<char> buf_;
  std::string spill_;  // a line that next_line put together across two reads
  std::size_t pos_ = 0, len_ = 0;
  bool eof_ = false, failed_ = false;
  bool ctrl_z_ = false;  // a Ctrl-Z ended the text; it stays at pos_
  // The order of line_end's texts.
  enum : uint8_t { kLineEndNone, kLineEndCr, kLineEndLf, kLineEndCrLf };
  uint8_t line_end_ = kLineEndNone;
};

// A file or device written as bytes, buffered. Write errors are kept: failed() tells whether
// anything was lost, error() why.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // A moved file leaves the other closed; assigning closes (and flushes) this one first.
  OutputFile(OutputFile&& other) noexcept { take(other); }
  OutputFile& operator=(OutputFile&& other) noexcept;

  // Opens (replacing) the named file, a device name or, for "-" when allowed, standard output.
  // exact: the file of exactly that name, never a case variant found in its place.
  bool open(const std::string& name, bool allow_stdout = false, bool exact = false);
  // Opens (replacing) a file at a path used as written, without the name lookup.
  bool open_as_written(const std::string& path);
  bool is_open() const { return fd_ >= 0; }
  bool close();  // flushes; false when anything could not be written
  void write(const char* data, std::size_t n) {
    if (n > cap_ - len_) {
      spill(data, n);
      return;
    }
    copy_bytes(buf_.get() + len_, data, n);
    len_ += n;
  }
  void write(const std::string& s) { write(s.data(), s.size()); }
  // Room for n bytes (n at most kRoom) behind what is buffered, flushed first when it lacks
  // them: the caller puts all n there and then calls wrote(n).
  static constexpr std::size_t kRoom = 1 << 16;
  char* room(std::size_t n) {
    if (n > cap_ - len_) flush();
    return buf_.get() + len_;
  }
  void wrote(std::size_t n) { len_ += n; }
  void put(char c) {
    if (len_ == cap_) flush();
    buf_[len_++] = c;
  }
  bool flush();
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  void spill(const char* data, std::size_t n);
  // create: make the file when it is missing (never for a device node of the system).
  bool open_path(const std::string& path, bool truncate, bool create = true);
  void take(OutputFile& other);
  // The buffer for the file open now: kFileBuffer bytes for a plain file, else kRoom.
  void size_buffer();
  int fd_ = -1;
  bool owns_fd_ = true;
  // A plain file is written in blocks of kFileBuffer bytes (the file system takes larger
  // writes at a lower cost per byte); a device or a pipe in blocks of kRoom. The buffer comes
  // with the first write that finds none (flush makes it).
  static constexpr std::size_t kFileBuffer = 1 << 18;
  std::unique_ptr<char[]> buf_;
  std::size_t cap_ = 0;
  std::size_t len_ = 0;
  bool failed_ = false;
  std::string error_, path_;
};

// Whole-file read as bytes; false when the file cannot be read.
bool read_whole_file(const std::string& name, std::string& data);

// Whether SOURCE_DATE_EPOCH, when set and not empty, holds a whole number of seconds (digits
// only) that the clock can show. The reproducible-builds convention asks a tool to refuse a
// malformed one rather than to use the current time in its place.
bool source_date_epoch_valid();

// The clock: local time, or the instant of SOURCE_DATE_EPOCH in UTC when it is set.
struct ClockTime {
  int year, month, day, hour, minute, second;
};
// The clock as page headings read it, page after page: a reading in the same second as the one
// before is that one again, without converting the time anew, and SOURCE_DATE_EPOCH is looked
// at once, at the first reading.
class HeadingClock {
 public:
  ClockTime now();
  // Whether the readings come from SOURCE_DATE_EPOCH (in UTC); known after the first reading.
  bool fixed() const { return fixed_; }

 private:
  bool started_ = false;
  bool fixed_ = false;  // SOURCE_DATE_EPOCH gives the instant
  std::time_t last_ = 0;
  ClockTime reading_{};
};

}  // namespace scrivlox
