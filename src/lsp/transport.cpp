#include "lsp/transport.h"

#include <cstdlib>

namespace scrivlox {

namespace {

constexpr std::size_t kReadBlock = 64 * 1024;
// A header line longer than this is damage, not a header.
constexpr std::size_t kMaxHeaderLine = 4096;

bool ascii_equal_blind(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

}  // namespace

bool FrameReader::fill() {
  if (ended_) return false;
  if (at_ > 0) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  std::size_t old = buffer_.size();
  buffer_.resize(old + kReadBlock);
  std::size_t got = source_(buffer_.data() + old, kReadBlock);
  buffer_.resize(old + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

// One header line without its line end; false at the end of the stream. An over-long line is
// cut (and so fails as a header).
bool FrameReader::read_line(std::string& line) {
  line.clear();
  for (;;) {
    std::size_t nl = buffer_.find('\n', at_);
    if (nl != std::string::npos) {
      std::size_t end = nl;
      if (end > at_ && buffer_[end - 1] == '\r') --end;
      line.append(buffer_, at_, std::min(end - at_, kMaxHeaderLine));
      at_ = nl + 1;
      return true;
    }
    if (buffer_.size() - at_ > kMaxHeaderLine) {
      // Damage: drop what is there and keep looking for a line end.
      line.append(buffer_, at_, kMaxHeaderLine - std::min(line.size(), kMaxHeaderLine));
      at_ = buffer_.size();
    }
    if (!fill()) return false;
  }
}

Frame FrameReader::next() {
  Frame frame;
  std::string line;
  bool have_length = false, bad = false;
  std::size_t length = 0;
  bool any_line = false;
  for (;;) {
    if (!read_line(line)) return frame;  // kEnd
    if (line.empty()) {
      if (!any_line) continue;  // blank lines between messages
      break;
    }
    any_line = true;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      bad = true;
      continue;
    }
    std::string name = line.substr(0, colon);
    if (!ascii_equal_blind(name, "content-length")) continue;  // Content-Type and the like
    std::size_t i = colon + 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    uint64_t value = 0;
    // Digits past 2^40 only say "too large".
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
      if (value <= (uint64_t(1) << 40)) value = value * 10 + uint64_t(line[i] - '0');
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == start || i != line.size()) {
      bad = true;
      continue;
    }
    have_length = true;
    length = value > (uint64_t(1) << 40) ? SIZE_MAX : std::size_t(value);
  }
  if (bad || !have_length) {
    frame.status = FrameStatus::kBadHeader;
    frame.error = have_length ? "a header line is not \"Name: value\"" : "no valid Content-Length";
    return frame;
  }
  if (length > limit_) {
    frame.status = FrameStatus::kTooLarge;
    frame.error = "a message of " + std::to_string(length) + " bytes is over the limit of " +
                  std::to_string(limit_);
    std::size_t left = length;
    while (left > 0) {
      std::size_t here = std::min(left, buffer_.size() - at_);
      at_ += here;
      left -= here;
      if (left > 0) {
        buffer_.clear();
        at_ = 0;
        if (!fill()) break;
      }
    }
    return frame;
  }
  while (buffer_.size() - at_ < length)
    if (!fill()) return frame;  // kEnd: the body was cut off
  frame.status = FrameStatus::kMessage;
  frame.body.assign(buffer_, at_, length);
  at_ += length;
  return frame;
}

std::string frame_message(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace scrivlox
