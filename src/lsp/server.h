// The editor server's session: it takes the client's messages one at a time, keeps the
// lifecycle (initialize, initialized, shutdown, exit), dispatches each request to its answer
// and each notification to its handler, and sends replies, notifications and its own requests
// through one function. It runs on one thread; work done elsewhere (the indexing) comes back
// to it as events.
//
// Every message gets what the protocol says: a body that is not JSON a parse error, a message
// that is not a request or notification an invalid request, an unknown method "method not
// found", a request before initialize "server not initialized", one after shutdown an invalid
// request; an unknown notification is ignored. Nothing a client sends ends the session but
// exit (or the end of the stream).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "lsp/event_queue.h"
#include "lsp/indexer.h"
#include "lsp/protocol.h"
#include "lsp/source_text.h"
#include "lsp/transport.h"
#include "lsp/workspace.h"

namespace scrivlox::lsp {

struct ServerEnvironment {
  std::string data_dir;  // where the keyword lists are, ending in "/" (or "")
  // Posts work back to the server's thread; null runs background work at once, on the caller.
  std::function<void(Event)> post;
  // False reads no workspace folder (the fuzz target, which must not walk the machine).
  bool read_folders = true;
  // Shared with the reader thread; null gives the server its own.
  std::shared_ptr<CancelSet> cancels;
};

// On the reader thread, before the frame is queued: a $/cancelRequest's id goes to the set.
void note_cancel(const Frame& frame, CancelSet& cancels);

class Server {
 public:
  using Send = std::function<void(const std::string& body)>;
  Server(Send send, ServerEnvironment environment);
  ~Server();

  void handle(const Frame& frame);

  bool ended() const { return ended_; }
  // After an edit the file's own problems go out at once; those of the whole program (names
  // the language reads as one), which need the program-wide index again, wait for a pause.
  bool idle_work_due() const { return !full_diagnostics_due_.empty(); }
  void idle_work();
  // 0 after shutdown and exit, 1 for an exit (or the stream's end) without shutdown.
  int exit_status() const { return exit_status_; }

 private:
  struct Reply {
    Json result;
    int code = 0;  // an error when not 0
    std::string message;
  };
  using RequestHandler = void (Server::*)(const Json& params, Reply& reply);
  using NotificationHandler = void (Server::*)(const Json& params);

  void handle_message(const Json& message);
  void handle_response(const Json& message);
  void send(const Json& message);
  void send_error(const Json& id, int code, const std::string& text);
  void notify(const std::string& method, Json params);
  void request_client(const std::string& method, Json params,
                      std::function<void(const Json& result, bool failed)> then);
  void log(int type, const std::string& text);

  void on_initialize(const Json& params, Reply& reply);
  void on_shutdown(const Json& params, Reply& reply);
  void on_initialized(const Json& params);
  void on_exit(const Json& params);
  void on_cancel(const Json& params);
  void on_did_open(const Json& params);
  void on_did_change(const Json& params);
  void on_did_close(const Json& params);
  void on_did_save(const Json& params);
  void on_did_change_configuration(const Json& params);
  void on_did_change_watched_files(const Json& params);
  void on_did_change_folders(const Json& params);

  // Requests on a document: the file's id, or a failed reply.
  int32_t document_of(const Json& params, Reply& reply);
  int32_t document_position(const Json& params, Reply& reply, Position& at);
  void on_diagnostic(const Json& params, Reply& reply);
  void on_document_symbol(const Json& params, Reply& reply);
  void on_workspace_symbol(const Json& params, Reply& reply);
  void on_definition(const Json& params, Reply& reply);
  void on_references(const Json& params, Reply& reply);
  void on_highlight(const Json& params, Reply& reply);
  void on_hover(const Json& params, Reply& reply);
  void on_completion(const Json& params, Reply& reply);
  void on_signature_help(const Json& params, Reply& reply);
  void on_folding_range(const Json& params, Reply& reply);
  void on_selection_range(const Json& params, Reply& reply);
  void on_semantic_tokens_full(const Json& params, Reply& reply);
  void on_semantic_tokens_range(const Json& params, Reply& reply);
  void on_document_link(const Json& params, Reply& reply);
  void on_code_action(const Json& params, Reply& reply);
  void on_code_lens(const Json& params, Reply& reply);
  void on_prepare_rename(const Json& params, Reply& reply);
  void on_rename(const Json& params, Reply& reply);
  void on_prepare_call_hierarchy(const Json& params, Reply& reply);
  void on_incoming_calls(const Json& params, Reply& reply);
  void on_outgoing_calls(const Json& params, Reply& reply);
  void on_formatting(const Json& params, Reply& reply);
  // For answers that may run long: true once the request being answered is cancelled.
  std::function<bool()> cancelled();

  // Settings: applied, and every model read again when they change how files are read.
  void apply_settings(const Json& settings, bool reindex);
  void start_indexing();
  void index_finished(uint64_t generation, IndexResult result);
  void end_progress();
  void replay_deferred();
  void publish_diagnostics(int32_t file, bool with_program = true);
  void read_from_disk(const std::string& path);
  bool in_workspace(const std::string& path) const;

  Send send_;
  ServerEnvironment environment_;
  std::shared_ptr<CancelSet> cancels_;
  std::map<std::string, RequestHandler> requests_;
  std::map<std::string, NotificationHandler> notifications_;
  std::map<std::string, std::function<void(const Json&, bool)>> pending_;
  int64_t next_request_ = 1;
  std::string current_request_;  // the id key of the request being answered

  bool initialized_ = false;  // initialize answered
  bool shut_down_ = false;
  bool ended_ = false;
  int exit_status_ = 1;

  InitializeParams client_;
  std::vector<std::string> folders_;  // paths of the workspace folders
  Indexer indexer_;
  uint64_t index_generation_ = 0;
  bool indexing_ = false;
  std::string progress_token_;
  bool progress_begun_ = false;
  uint64_t progress_generation_ = 0;
  std::string index_message_;
  std::set<std::string> full_diagnostics_due_;  // URIs
  std::deque<Json> deferred_;                   // messages that came while the workspace was read
  PositionEncoding encoding_ = PositionEncoding::kUtf16;
  ServerSettings settings_;
  SourceCharset charset_;
  Workspace workspace_;
};

}  // namespace scrivlox::lsp
