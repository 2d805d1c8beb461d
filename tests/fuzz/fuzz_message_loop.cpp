// The editor server's message loop: random bytes, and sessions of valid-looking JSON-RPC built
// from the input (a method from the server's list, params from the input's bytes). No crash,
// no hang, and every request with an id gets exactly one reply.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "lsp/server.h"
#include "lsp/transport.h"

using namespace scrivlox;
using Json = nlohmann::json;

namespace {

// The index is a byte modulo the number of entries, so adding, removing or moving one changes
// which method a saved input reaches. "exit" is left out because session_from appends it itself;
// in the middle of a session it would leave later requests unanswered.
const char* const kMethods[] = {"initialize",
                                "initialized",
                                "shutdown",
                                "$/cancelRequest",
                                "textDocument/didOpen",
                                "textDocument/didChange",
                                "textDocument/didClose",
                                "textDocument/didSave",
                                "textDocument/documentSymbol",
                                "textDocument/definition",
                                "textDocument/references",
                                "textDocument/hover",
                                "textDocument/completion",
                                "textDocument/foldingRange",
                                "textDocument/semanticTokens/full",
                                "textDocument/semanticTokens/range",
                                "textDocument/diagnostic",
                                "textDocument/rename",
                                "textDocument/prepareRename",
                                "textDocument/documentHighlight",
                                "textDocument/selectionRange",
                                "textDocument/documentLink",
                                "textDocument/codeAction",
                                "textDocument/codeLens",
                                "textDocument/signatureHelp",
                                "textDocument/prepareCallHierarchy",
                                "callHierarchy/incomingCalls",
                                "callHierarchy/outgoingCalls",
                                "workspace/symbol",
                                "workspace/didChangeConfiguration",
                                "workspace/didChangeWatchedFiles",
                                "workspace/didChangeWorkspaceFolders",
                                "no/such"};

// Params made from a piece of the input: JSON when it parses, else a document position.
Json params_from(const std::string& piece, unsigned pick) {
  // With exceptions switched off, a failed parse gives a discarded value instead of throwing.
  // Valid JSON that is not an object, such as 12 or [], also falls through to the built params.
  Json j = Json::parse(piece, nullptr, false);
  if (!j.is_discarded() && j.is_object()) return j;
  Json doc{{"uri", "file:///f.prg"}, {"version", pick}, {"text", piece}};
  Json pos{{"line", pick % 4}, {"character", pick % 9}};
  return {{"textDocument", doc},
          {"position", pos},
          {"range", {{"start", pos}, {"end", {{"line", pick % 5}, {"character", 0}}}}},
          {"contentChanges",
           Json::array({{{"range", {{"start", pos}, {"end", pos}}}, {"text", piece}}})},
          {"context", {{"includeDeclaration", true}}},
          {"newName", piece},
          {"query", piece},
          {"id", pick % 8},
          {"capabilities", Json::object()}};
}

// Byte 0 has already chosen the mode, so records start at byte 1: a pick byte, a length byte, then
// up to 63 bytes of piece. For 01 85 0A 'a' 'b' 'c', pick is 133, the length 10 is cut to the 3
// bytes left, and 133 % 33 gives "initialized", sent with id 1.
std::string session_from(const uint8_t* data, std::size_t size, std::set<int>& ids) {
  std::string stream;
  std::size_t at = 1;
  int id = 0;
  // Both header bytes must be present; a single byte left at the end is ignored. This also keeps
  // at <= size, so size - at below cannot wrap.
  while (at + 2 <= size) {
    unsigned pick = data[at];
    std::size_t length = data[at + 1] % 64;
    at += 2;
    std::string piece(reinterpret_cast<const char*>(data) + at, std::min(length, size - at));
    at += piece.size();
    const char* method = kMethods[pick % (sizeof kMethods / sizeof *kMethods)];
    Json m{{"jsonrpc", "2.0"}, {"method", method}, {"params", params_from(piece, pick)}};
    // The top bit makes the message a request, whatever its method, so notifications are sent with
    // ids and requests without them too.
    if (pick & 0x80) {
      m["id"] = ++id;
      ids.insert(id);
    }
    // The piece may not be valid UTF-8, and the default error handler of dump would throw on it.
    stream += frame_message(m.dump(-1, ' ', false, Json::error_handler_t::replace));
  }
  // The session's one exit comes last, so every request before it must be answered.
  return stream + frame_message(R"({"jsonrpc":"2.0","method":"exit"})");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::set<int> ids;
  // Raw bytes leave ids empty, so the reply count at the end checks sessions only.
  std::string stream = (data[0] & 1) ? session_from(data, size, ids)
                                     : std::string(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  FrameReader reader(
      [&](char* out, std::size_t n) {
        // Once the stream is used up this gives 0, which tells the reader that the input has
        // ended.
        n = std::min(n, stream.size() - at);
        std::copy_n(stream.data() + at, n, out);
        at += n;
        return n;
      },
      4096);
  // A multiset, so that a second reply to the same id is counted rather than merged.
  std::multiset<int> replies;
  lsp::ServerEnvironment environment;
  environment.read_folders = false;
  lsp::Server server(
      [&](const std::string& body) {
        Json m = Json::parse(body, nullptr, false);
        if (m.is_discarded() || !m.is_object()) std::abort();
        // A message with a method is the server's own request, whose id could match one of the
        // session's and be miscounted as a reply.
        if (m.contains("id") && m["id"].is_number_integer() && !m.contains("method"))
          replies.insert(m["id"].get<int>());
      },
      environment);
  // The loop relies on the server ending by itself, also when the input just stops; the bound
  // turns an endless loop into an abort.
  for (std::size_t frames = 0; !server.ended(); ++frames) {
    if (frames > stream.size() + 1) std::abort();  // every frame takes at least one byte
    server.handle(reader.next());
  }
  for (int id : ids)
    if (replies.count(id) != 1) std::abort();
  return 0;
}
