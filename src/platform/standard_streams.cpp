/*
 * Reads and writes the process's standard descriptors directly, repeating a call that a signal
 * interrupted before it moved any data.
 */
#include "platform/standard_streams.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

namespace scrivlox {

std::size_t read_standard_input(char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, data, size);
    if (n >= 0) return std::size_t(n);
    if (errno != EINTR) return 0;
  }
}

bool write_standard_output(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

void ignore_broken_pipe() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace scrivlox
