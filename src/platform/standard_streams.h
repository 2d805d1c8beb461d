// Unbuffered standard input and output for a program that speaks a protocol over them: a read
// returns what has arrived (never waits to fill its buffer), a write goes out whole before it
// returns. A peer that goes away ends the reads and fails the writes; it never kills the
// process with SIGPIPE.
#pragma once

#include <cstddef>
#include <string_view>

namespace scrivlox {

// Up to `size` bytes of standard input as they arrive; 0 at its end or on an error.
std::size_t read_standard_input(char* data, std::size_t size);

// False when standard output is closed or fails.
bool write_standard_output(std::string_view bytes);

// A write to a closed pipe fails with an error instead of a signal.
void ignore_broken_pipe();

}  // namespace scrivlox
