// The server's run over a byte stream: a reader thread frames the client's messages into the
// event queue as they arrive (so that a $/cancelRequest is seen while the server is busy),
// and the calling thread takes the events one at a time until the session ends.
#pragma once

#include <functional>
#include <string_view>

#include "lsp/server.h"
#include "lsp/transport.h"

namespace scrivlox::lsp {

// Returns the exit status. `write` sends one framed message and is false when the output is
// gone (then the session ends as if the stream had).
int run_message_loop(ByteSource input, std::function<bool(std::string_view)> write,
                     const std::string& data_dir);

// The program: the server on standard input and output.
int run_language_server(int argc, char** argv);

}  // namespace scrivlox::lsp
