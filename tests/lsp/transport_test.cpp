/*
 * Feeds FrameReader streams of length-prefixed messages in reads of at most 1, 7 or 4096 bytes and
 * checks that the size of the reads does not change the frames. bytes_of makes the source the
 * reader pulls from; each case then compares its frames in order and asks once more for the end. A
 * bad header costs one frame, and the reader goes on at the next message.
 */
#include "lsp/transport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace scrivlox {
namespace {

// A source that hands out its bytes `step` at a time, as a pipe may.
ByteSource bytes_of(std::string data, std::size_t step) {
  // Held by pointer so that the lambda can move the position without being mutable, and copies of
  // the source share it.
  auto at = std::make_shared<std::size_t>(0);
  return [data = std::move(data), step, at](char* out, std::size_t size) {
    // Once the data is used up the third term is 0, and the source then returns 0 at each read.
    std::size_t n = std::min({size, step, data.size() - *at});
    std::copy_n(data.data() + *at, n, out);
    *at += n;
    return n;
  };
}

struct Expected {
  FrameStatus status;
  std::string body;
};

TEST(Transport, FramesEveryMessageWhateverTheReadsAndDamage) {
  struct Case {
    const char* name;
    std::string stream;
    std::vector<Expected> frames;  // before the end
  } cases[] = {
      {"two messages",
       "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]",
       {{FrameStatus::kMessage, "{}"}, {FrameStatus::kMessage, "[1]"}}},
      {"other headers and letter case",
       "Content-Type: application/vscode-jsonrpc\r\ncontent-length:  2\r\n\r\n{}",
       {{FrameStatus::kMessage, "{}"}}},
      {"LF line ends", "Content-Length: 2\n\n{}", {{FrameStatus::kMessage, "{}"}}},
      {"no length, then a good message",
       "X: 1\r\n\r\nContent-Length: 2\r\n\r\n{}",
       {{FrameStatus::kBadHeader, ""}, {FrameStatus::kMessage, "{}"}}},
      {"a length that is no number",
       "Content-Length: -2\r\n\r\nContent-Length: 1\r\n\r\n1",
       {{FrameStatus::kBadHeader, ""}, {FrameStatus::kMessage, "1"}}},
      {"a body cut off", "Content-Length: 9\r\n\r\n{}", {}},
      {"over the limit, skipped",
       "Content-Length: 20\r\n\r\n01234567890123456789Content-Length: 1\r\n\r\n7",
       {{FrameStatus::kTooLarge, ""}, {FrameStatus::kMessage, "7"}}},
      {"a huge length",
       "Content-Length: 99999999999999999999\r\n\r\nabc",
       {{FrameStatus::kTooLarge, ""}}},
  };
  for (const Case& c : cases) {
    for (std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(4096)}) {
      // The limit of 16 lets the short bodies through and refuses the one of 20 bytes.
      FrameReader reader(bytes_of(c.stream, step), 16);
      for (const Expected& e : c.frames) {
        Frame f = reader.next();
        ASSERT_EQ(f.status, e.status) << c.name << ", step " << step;
        EXPECT_EQ(f.body, e.body) << c.name;
      }
      // A body cut off gives no frame of its own, just the end.
      EXPECT_EQ(reader.next().status, FrameStatus::kEnd) << c.name << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace scrivlox
