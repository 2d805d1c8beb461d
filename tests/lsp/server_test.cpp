#include "lsp/server.h"

#include <gtest/gtest.h>

namespace scrivlox::lsp {
namespace {

Frame message(const std::string& body) { return Frame{FrameStatus::kMessage, body, ""}; }

// A request still waiting when its $/cancelRequest arrives is answered "cancelled" and not run;
// the note is used up, so a later request that reuses the id runs.
TEST(Server, CancelledWhileQueuedIsAnsweredCancelled) {
  std::vector<Json> sent;
  auto cancels = std::make_shared<CancelSet>();
  ServerEnvironment env;
  env.cancels = cancels;
  Server server(
      [&](const std::string& body) {
        Json m = Json::parse(body);
        if (!m.contains("method")) sent.push_back(m);  // replies only
      },
      env);
  server.handle(message(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
  Frame cancel = message(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}})");
  note_cancel(cancel, *cancels);  // the reader sees it first
  server.handle(message(R"({"jsonrpc":"2.0","id":2,"method":"workspace/symbol","params":{}})"));
  server.handle(cancel);
  server.handle(message(R"({"jsonrpc":"2.0","id":2,"method":"workspace/symbol","params":{}})"));
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1]["error"]["code"], kRequestCancelled);
  EXPECT_TRUE(sent[2].contains("result")) << sent[2];
}

}  // namespace
}  // namespace scrivlox::lsp
