// The framing of the protocol's messages on a byte stream: a header of "Name: value" lines,
// each ended by CRLF, then an empty line, then a body of exactly Content-Length bytes.
//
// The reader takes its bytes from a function (standard input for the server, a buffer for the
// tests and the fuzz target), so it never blocks on anything but that function. It recovers
// from any damage: a header without a usable Content-Length is reported and the reader looks
// for the next header; a body over the size limit is skipped in blocks, never held in memory.
// A lone LF ends a header line too, since some clients send it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace scrivlox {

constexpr std::size_t kMaxMessageBytes = std::size_t(64) << 20;

// Fills up to `size` bytes and returns how many; 0 at the end of the stream.
using ByteSource = std::function<std::size_t(char* data, std::size_t size)>;

enum class FrameStatus {
  kMessage,    // `body` holds one message's bytes
  kEnd,        // the stream ended (a partial message is dropped)
  kBadHeader,  // a header without a valid Content-Length; the reader goes on after it
  kTooLarge,   // a body over the limit, skipped unread
};

struct Frame {
  FrameStatus status = FrameStatus::kEnd;
  std::string body;
  std::string error;  // for kBadHeader and kTooLarge
};

class FrameReader {
 public:
  explicit FrameReader(ByteSource source, std::size_t limit = kMaxMessageBytes)
      : source_(std::move(source)), limit_(limit) {}
  Frame next();

 private:
  bool fill();
  bool read_line(std::string& line);

  ByteSource source_;
  std::size_t limit_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

// The framed form of a message body.
std::string frame_message(const std::string& body);

}  // namespace scrivlox
