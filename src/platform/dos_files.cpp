// The buffered files of the platform layer: InputFile reads a source line by line (CR LF, LF or
// a lone CR end a line, Ctrl-Z ends the file) from a large buffer; OutputFile writes through
// one buffer and keeps a failed write as a value. Both open plain files only, never a FIFO or
// an endless device.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos.h"
#include "platform/text.h"

namespace scrivlox {

namespace {

constexpr int kCtrlZ = 26;
constexpr std::size_t kReadBuffer = 1 << 16;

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
  buf_.resize(kReadBuffer + kReadablePast);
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
    ssize_t n = ::read(fd_, buf_.data(), buf_.size() - kReadablePast);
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
  buf_.resize(std::max(buf_.size(), kReadBuffer) + kReadablePast);
  len_ = bytes.size() + rest.size();
  pos_ = 0;
  eof_ = false;
}

bool InputFile::at_end() { return peek() < 0; }

std::string InputFile::rest_after_ctrl_z() {
  std::string rest;
  if (!ctrl_z_ || fd_ < 0) return rest;
  rest.assign(buf_.data() + pos_, len_ - pos_);
  pos_ = len_;
  for (;;) {
    ssize_t n = ::read(fd_, buf_.data(), buf_.size() - kReadablePast);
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

bool InputFile::line_in_buffer(const char* p, std::string_view& line) {
  const char* start = buf_.data() + pos_;
  const char* end = buf_.data() + len_;
  // A CR needs the byte behind it in the buffer too, to tell CR LF from a lone CR.
  if (!(p < end && (*p == '\n' || (*p == '\r' && p + 1 < end)))) return false;
  line = std::string_view(start, std::size_t(p - start));
  pos_ += std::size_t(p - start) + 1;
  line_end_ = *p == '\r' ? kLineEndCr : kLineEndLf;
  if (*p == '\r' && buf_[pos_] == '\n') {
    ++pos_;
    line_end_ = kLineEndCrLf;
  }
  return true;
}

bool InputFile::spilled_line(std::string_view& line) {
  if (!read_line(spill_)) return false;
  spill_.reserve(spill_.size() + kReadablePast);
  line = spill_;
  return true;
}

bool InputFile::next_line(std::string_view& line) {
  if (pos_ < len_ && line_in_buffer(line_stop(buf_.data() + pos_, buf_.data() + len_), line))
    return true;
  return spilled_line(line);
}

bool InputFile::next_line(std::string_view& line, bool& holds_ampersand) {
  if (pos_ < len_) {
    const char* start = buf_.data() + pos_;
    const char* end = buf_.data() + len_;
    const char* p =
        start + find_any_byte<'\n', '\r', char(kCtrlZ), '&'>(start, 0, std::size_t(end - start));
    holds_ampersand = p < end && *p == '&';
    if (holds_ampersand) p = line_stop(p + 1, end);
    if (line_in_buffer(p, line)) return true;
  }
  if (!spilled_line(line)) return false;
  holds_ampersand = line.find('&') != std::string_view::npos;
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
  // The buffers change places, so that the other keeps one to write into.
  buf_.swap(other.buf_);
  std::swap(cap_, other.cap_);
  len_ = other.len_;
  failed_ = other.failed_;
  error_ = std::move(other.error_);
  path_ = std::move(other.path_);
  other.fd_ = -1;
  other.len_ = 0;
}

bool OutputFile::open(const std::string& name, bool allow_stdout, bool exact) {
  close();
  failed_ = false;
  error_.clear();
  len_ = 0;
  if (allow_stdout && name == "-") {
    fd_ = STDOUT_FILENO;
    owns_fd_ = false;
    path_ = "-";
    size_buffer();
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
  return open_path(exact ? name : resolve_name(name), true);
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
  size_buffer();
  return true;
}

void OutputFile::size_buffer() {
  struct stat st;
  const std::size_t want = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) ? kFileBuffer : kRoom;
  if (cap_ != want) {
    buf_.reset(new char[want]);
    cap_ = want;
  }
}

bool OutputFile::flush() {
  std::size_t done = 0;
  while (done < len_ && fd_ >= 0) {
    ssize_t n = ::write(fd_, buf_.get() + done, len_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (!failed_) error_ = std::strerror(n < 0 ? errno : ENOSPC);
      failed_ = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  len_ = 0;
  if (!buf_) {
    buf_.reset(new char[kRoom]);
    cap_ = kRoom;
  }
  return !failed_;
}

void OutputFile::spill(const char* data, std::size_t n) {
  flush();
  // What fits goes to the emptied buffer; only a piece larger than it is written directly.
  if (n <= cap_) {
    std::memcpy(buf_.get(), data, n);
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

}  // namespace scrivlox
