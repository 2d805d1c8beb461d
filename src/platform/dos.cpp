#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kReadBuffer = 1 << 16;

std::string slashes(const std::string& name) {
  std::string out = name;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool exists_exact(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> directory_names(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_upper(a[i]) != to_upper(b[i])) return false;
  return true;
}

// Joins a directory prefix ("" or ending in "/") and one component, matching the component
// without regard to case when it does not exist as written.
std::string join_component(const std::string& prefix, const std::string& comp) {
  std::string exact = prefix + comp;
  if (comp.empty() || comp == "." || comp == ".." || exists_exact(exact)) return exact;
  // The first case variant in byte order, found in one pass without sorting the directory.
  std::string first;
  bool found = false;
  if (DIR* d = opendir(prefix.empty() ? "." : prefix.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string_view n = e->d_name;
      if (n.size() != comp.size() || n == "." || n == "..") continue;
      if (!equal_ignoring_case(n, comp)) continue;
      if (!found || n < first) first.assign(n);
      found = true;
    }
    closedir(d);
  }
  return found ? prefix + first : exact;
}

// Splits a resolved name into directory prefix (ending in "/" or empty) and last component.
void split_last(const std::string& path, std::string& dir, std::string& file) {
  std::size_t p = path.rfind('/');
  if (p == std::string::npos) {
    dir.clear();
    file = path;
  } else {
    dir = path.substr(0, p + 1);
    file = path.substr(p + 1);
  }
}

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Opens a name for reading only when it is a plain file. A FIFO would block the open and a
// device such as /dev/zero never ends, so neither can stand in for a source or a data file;
// the open does not wait, and the descriptor blocks again once the file is known to be plain.
int open_plain_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::string command_tail_from(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string program_directory(const char* argv0) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path;
  if (n > 0) {
    path.assign(buf, n);
  } else if (argv0 && realpath(argv0, buf)) {
    path = buf;
  }
  std::size_t p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string current_directory() {
  char buf[PATH_MAX];
  std::string dir = getcwd(buf, sizeof buf) ? buf : ".";
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string user_config_home() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    std::string dir = xdg;
    return dir.back() == '/' ? dir : dir + "/";
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && pw.pw_dir)
      home = pw.pw_dir;
  }
  if (home.empty()) return "";
  if (home.back() != '/') home += '/';
  return home + ".config/";
}

int terminal_columns(int fd) {
  constexpr int kUsualColumns = 80;
  if (!isatty(fd)) return 0;
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0) return kUsualColumns;
  return ws.ws_col;
}

bool make_directories(const std::string& path, unsigned mode) {
  std::string p = slashes(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  struct stat st;
  if (stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t sep = p.rfind('/');
  if (sep != std::string::npos && sep > 0 && !make_directories(p.substr(0, sep), mode))
    return false;
  return mkdir(p.c_str(), static_cast<mode_t>(mode)) == 0 || (errno == EEXIST && is_directory(p));
}

std::size_t last_separator(const std::string& name) { return name.find_last_of("\\/"); }

std::string resolve_name(const std::string& name) {
  std::string path = slashes(name);
  if (path.empty() || exists_exact(path)) return path;
  std::string out;
  std::size_t start = 0;
  if (path[0] == '/') {
    out = "/";
    start = 1;
  }
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    std::string comp =
        path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    out = join_component(out, comp);
    if (end == std::string::npos) break;
    out += '/';
    start = end + 1;
  }
  return out;
}

bool wildcard_match(const std::string& pattern, const std::string& name) {
  // "*.*" matches every name, names without a "." included.
  if (pattern == "*.*") return true;
  std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || to_upper(pattern[p]) == to_upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "NAME.*" also matches "NAME", as on DOS.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

bool file_exists(const std::string& name) {
  if (name.empty() || is_separator(name.back())) return false;
  std::string path = slashes(name);
  std::string dir, file;
  split_last(path, dir, file);
  if (!has_wildcards(file)) return exists_exact(resolve_name(path));
  std::string rdir = dir.empty() ? dir : resolve_name(dir.substr(0, dir.size() - 1)) + "/";
  for (const std::string& n : directory_names(rdir))
    if (wildcard_match(file, n)) return true;
  return false;
}

std::vector<std::string> find_files(const std::string& spec) {
  std::vector<std::string> out;
  if (spec.empty() || is_separator(spec.back())) return out;
  std::string path = slashes(spec);
  std::string dir, file;
  split_last(path, dir, file);
  std::string rdir = dir.empty() ? dir : resolve_name(dir.substr(0, dir.size() - 1)) + "/";
  for (const std::string& n : directory_names(rdir)) {
    if (n[0] == '.') continue;
    if (!wildcard_match(file, n)) continue;
    if (!has_wildcards(file) && !equal_ignoring_case(file, n)) continue;
    struct stat st;
    if (stat((rdir + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(n);
  }
  return out;
}

std::optional<FileId> file_id(const std::string& name) {
  return file_id_as_written(resolve_name(name));
}

std::optional<FileId> file_id_as_written(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
}

bool same_file(const std::string& a, const std::string& b) {
  std::optional<FileId> ia = file_id(a);
  if (!ia) return false;
  std::optional<FileId> ib = file_id(b);
  return ib && *ia == *ib;
}

bool exists_as_written(const std::string& name) { return !name.empty() && exists_exact(name); }

bool is_directory(const std::string& name) {
  struct stat st;
  return stat(resolve_name(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool delete_file(const std::string& name) { return unlink(resolve_name(name).c_str()) == 0; }

std::string temporary_name_beside(const std::string& path) {
  std::string base = path + ".tmp" + std::to_string(getpid());
  std::string candidate = base;
  for (int i = 1; exists_exact(candidate); ++i) candidate = base + "." + std::to_string(i);
  return candidate;
}

bool rename_file(const std::string& from, const std::string& to) {
  return rename_as_written(resolve_name(from), resolve_name(to));
}

bool rename_as_written(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

DeviceNode device_node(const std::string& name, const std::string& root) {
  std::string n = upper(name);
  if (n.size() == 5 && n[4] == ':') n.pop_back();
  if (n.size() != 4 || n[3] < '1' || n[3] > '4') return {};
  int unit = n[3] - '1';
  std::string base = n.substr(0, 3);
  if (base != "LPT" && base != "COM") return {};
  if (const char* env = std::getenv(("SCRIVLOX_" + n).c_str()); env && *env) return {env, false};
  return {root + (base == "LPT" ? "/dev/lp" : "/dev/ttyS") + std::to_string(unit), true};
}

std::string device_path(const std::string& name) { return device_node(name).path; }

std::string device_refusal(const DeviceNode& node) {
  if (!node.default_node) return "";
  struct stat st;
  if (stat(node.path.c_str(), &st) != 0) return "there is no device " + node.path;
  if (!S_ISCHR(st.st_mode)) return node.path + " is not a device";
  return "";
}

// ---- WrittenNames

WrittenNames::Directory& WrittenNames::directory(const std::string& prefix) {
  auto it = directories_.find(prefix);
  if (it != directories_.end()) return it->second;
  Directory& d = directories_[prefix];
  if (DIR* dir = opendir(prefix.empty() ? "." : prefix.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      std::string& first = d.first_variant[upper(n)];
      if (first.empty() || n < first) first = n;
    }
    closedir(dir);
  }
  return d;
}

std::string WrittenNames::resolve(const std::string& name) {
  std::string path = slashes(name);
  if (path.empty() || exists_exact(path)) return path;
  std::string dir, file;
  split_last(path, dir, file);
  // The directory part is looked up as always, once; the last component asks what was read.
  if (!dir.empty() && dir != "/") {
    auto known = resolved_dirs_.find(dir);
    if (known == resolved_dirs_.end())
      known = resolved_dirs_.emplace(dir, resolve_name(dir.substr(0, dir.size() - 1)) + "/").first;
    dir = known->second;
  }
  const std::string exact = dir + file;
  if (file.empty() || file == "." || file == ".." || exists_exact(exact)) return exact;
  const Directory& d = directory(dir);
  auto hit = d.first_variant.find(upper(file));
  return hit == d.first_variant.end() ? exact : dir + hit->second;
}

void WrittenNames::created(const std::string& path) {
  std::string dir, file;
  split_last(path, dir, file);
  auto it = directories_.find(dir);
  if (it == directories_.end() || file.empty()) return;
  std::string& first = it->second.first_variant[upper(file)];
  if (first.empty() || file < first) first = file;
}

// ---- InputFile

InputFile::~InputFile() { close(); }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    close();
    take(other);
  }
  return *this;
}

void InputFile::take(InputFile& other) {
  fd_ = other.fd_;
  buf_ = std::move(other.buf_);
  pos_ = other.pos_;
  len_ = other.len_;
  eof_ = other.eof_;
  failed_ = other.failed_;
  other.fd_ = -1;
  other.buf_.clear();
  other.pos_ = other.len_ = 0;
  other.eof_ = true;
}

bool InputFile::open(const std::string& name) {
  close();
  if (name.empty() || is_separator(name.back())) return false;
  int fd = open_plain_file(resolve_name(name));
  if (fd < 0) return false;
  fd_ = fd;
  buf_.resize(kReadBuffer);
  pos_ = len_ = 0;
  eof_ = failed_ = ctrl_z_ = false;
  line_end_ = 0;
  return true;
}

void InputFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = len_ = 0;
  eof_ = true;
  ctrl_z_ = false;
}

bool InputFile::fill() {
  if (eof_ || fd_ < 0) return false;
  pos_ = 0;
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n > 0) {
      len_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    len_ = 0;
    eof_ = true;
    return false;
  }
}

int InputFile::peek() {
  if (ctrl_z_ || (pos_ >= len_ && !fill())) return -1;
  unsigned char c = static_cast<unsigned char>(buf_[pos_]);
  if (c == kCtrlZ) {
    // The end of the text; the Ctrl-Z stays in the buffer for rest_after_ctrl_z.
    eof_ = ctrl_z_ = true;
    return -1;
  }
  return c;
}

int InputFile::get() {
  int c = peek();
  if (c >= 0) ++pos_;
  return c;
}

std::size_t InputFile::read_raw(unsigned char* out, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (pos_ >= len_ && !fill()) break;
    out[got++] = static_cast<unsigned char>(buf_[pos_++]);
  }
  return got;
}

void InputFile::unget(const std::string& bytes) {
  if (bytes.empty() || fd_ < 0) return;
  if (pos_ >= bytes.size()) {
    pos_ -= bytes.size();
    std::memcpy(buf_.data() + pos_, bytes.data(), bytes.size());
    return;
  }
  std::vector<char> rest(buf_.begin() + static_cast<long>(pos_),
                         buf_.begin() + static_cast<long>(len_));
  buf_.assign(bytes.begin(), bytes.end());
  buf_.insert(buf_.end(), rest.begin(), rest.end());
  if (buf_.size() < kReadBuffer) buf_.resize(kReadBuffer);
  len_ = bytes.size() + rest.size();
  pos_ = 0;
  eof_ = false;
}

bool InputFile::at_end() { return peek() < 0; }

std::string_view InputFile::line_end() const {
  switch (line_end_) {
    case kLineEndCr:
      return "\r";
    case kLineEndLf:
      return "\n";
    case kLineEndCrLf:
      return "\r\n";
    default:
      return "";
  }
}

std::string InputFile::rest_after_ctrl_z() {
  std::string rest;
  if (!ctrl_z_ || fd_ < 0) return rest;
  rest.assign(buf_.data() + pos_, len_ - pos_);
  pos_ = len_;
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data(), buf_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rest.append(buf_.data(), static_cast<std::size_t>(n));
  }
  return rest;
}

namespace {

// The first line end or end-of-file mark in [p, end), or end.
const char* line_stop(const char* p, const char* end) {
  return p + find_any_byte<'\n', '\r', char(kCtrlZ)>(p, 0, std::size_t(end - p));
}

}  // namespace

bool InputFile::next_line(std::string_view& line) {
  if (pos_ < len_) {
    const char* start = buf_.data() + pos_;
    const char* end = buf_.data() + len_;
    const char* p = line_stop(start, end);
    // A CR needs the byte behind it in the buffer too, to tell CR LF from a lone CR.
    if (p < end && (*p == '\n' || (*p == '\r' && p + 1 < end))) {
      line = std::string_view(start, std::size_t(p - start));
      pos_ += std::size_t(p - start) + 1;
      line_end_ = *p == '\r' ? kLineEndCr : kLineEndLf;
      if (*p == '\r' && buf_[pos_] == '\n') {
        ++pos_;
        line_end_ = kLineEndCrLf;
      }
      return true;
    }
  }
  if (!read_line(spill_)) return false;
  line = spill_;
  return true;
}

bool InputFile::read_line(std::string& line) {
  line.clear();
  line_end_ = 0;
  if (peek() < 0) return false;
  for (;;) {
    if (pos_ >= len_ && !fill()) return true;
    const char* start = buf_.data() + pos_;
    const char* end = buf_.data() + len_;
    const char* p = line_stop(start, end);
    line.append(start, p - start);
    pos_ += p - start;
    if (p == end) continue;
    char c = *p;
    if (c == kCtrlZ) {
      eof_ = ctrl_z_ = true;
      return true;
    }
    ++pos_;
    line_end_ = c == '\r' ? kLineEndCr : kLineEndLf;
    if (c == '\r' && peek() == '\n') {
      ++pos_;
      line_end_ = kLineEndCrLf;
    }
    return true;
  }
}

// ---- OutputFile

OutputFile::~OutputFile() { close(); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    close();
    take(other);
  }
  return *this;
}

void OutputFile::take(OutputFile& other) {
  fd_ = other.fd_;
  owns_fd_ = other.owns_fd_;
  std::memcpy(buf_, other.buf_, other.len_);
  len_ = other.len_;
  failed_ = other.failed_;
  error_ = std::move(other.error_);
  path_ = std::move(other.path_);
  other.fd_ = -1;
  other.len_ = 0;
}

bool OutputFile::open(const std::string& name, bool allow_stdout) {
  close();
  failed_ = false;
  error_.clear();
  len_ = 0;
  if (allow_stdout && name == "-") {
    fd_ = STDOUT_FILENO;
    owns_fd_ = false;
    path_ = "-";
    return true;
  }
  DeviceNode node = device_node(name);
  if (!node.path.empty()) {
    // A missing default node must not become a plain file in /dev.
    error_ = device_refusal(node);
    if (!error_.empty()) {
      path_ = node.path;
      return false;
    }
    return open_path(node.path, false, !node.default_node);
  }
  return open_path(resolve_name(name), true);
}

bool OutputFile::open_as_written(const std::string& path) {
  close();
  failed_ = false;
  error_.clear();
  len_ = 0;
  return open_path(path, true);
}

bool OutputFile::open_path(const std::string& path, bool truncate, bool create) {
  path_ = path;
  if (path_.empty() || path_.back() == '/') {
    error_ = "no file name";
    return false;
  }
  int flags = O_WRONLY | O_CLOEXEC | (create ? O_CREAT : 0) | (truncate ? O_TRUNC : 0);
  fd_ = ::open(path_.c_str(), flags, 0666);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  owns_fd_ = true;
  return true;
}

bool OutputFile::flush() {
  std::size_t done = 0;
  while (done < len_ && fd_ >= 0) {
    ssize_t n = ::write(fd_, buf_ + done, len_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failed_) error_ = std::strerror(n < 0 ? errno : ENOSPC);
      failed_ = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  len_ = 0;
  return !failed_;
}

void OutputFile::spill(const char* data, std::size_t n) {
  flush();
  // What fits goes to the emptied buffer; only a piece larger than it is written directly.
  if (n <= sizeof buf_) {
    std::memcpy(buf_, data, n);
    len_ = n;
    return;
  }
  while (n > 0 && fd_ >= 0) {
    ssize_t w = ::write(fd_, data, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (!failed_) error_ = std::strerror(w < 0 ? errno : ENOSPC);
      failed_ = true;
      return;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

bool OutputFile::close() {
  if (fd_ < 0) return !failed_;
  flush();
  if (owns_fd_) {
    if (::close(fd_) != 0 && !failed_) {
      failed_ = true;
      error_ = std::strerror(errno);
    }
  }
  fd_ = -1;
  return !failed_;
}

bool read_whole_file(const std::string& name, std::string& data) {
  data.clear();
  if (name.empty() || is_separator(name.back())) return false;
  int fd = open_plain_file(resolve_name(name));
  if (fd < 0) return false;
  char buf[kReadBuffer];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    data.append(buf, n);
  }
}

ClockTime clock_now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  char* end = nullptr;
  long long e = epoch ? std::strtoll(epoch, &end, 10) : 0;
  if (epoch && *epoch && end && *end == '\0') {
    t = static_cast<std::time_t>(e);
    gmtime_r(&t, &tm);
  } else {
    localtime_r(&t, &tm);
  }
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace scrivlox
