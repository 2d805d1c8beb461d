/*
 * Runs the session with the editor: a frame is parsed, its message checked and routed by method
 * name through one of two tables, and a request's handler fills a Reply that becomes a result or
 * an error. The handlers read the parameters, ask the workspace for the answer and turn it into
 * JSON. Reading the workspace folders is a job of its own; until it is done, messages wait in a
 * queue and are then handled in their order. A generation number tells the current reading from
 * those a newer one has replaced. Answers to the server's own requests come in on the same path
 * and run the callback kept for their id.
 */
#include "lsp/server.h"

#include <algorithm>

#include "lsp/features.h"
#include "lsp/uri.h"
#include "platform/dos.h"
#include "platform/file_system.h"

namespace scrivlox::lsp {

namespace {

constexpr const char* kServerName = "scrivlox-lsp";
#ifndef SCRIVLOX_VERSION
// Stands in for the version reported in serverInfo when the build defines none.
#define SCRIVLOX_VERSION "0"
#endif

// The numbers are the protocol's own for window/logMessage and go out as they stand, so they must
// not be renumbered.
enum MessageType { kLogError = 1, kLogWarning = 2, kLogInfo = 3 };

// Only a readable plain file is read: a device or a pipe named by a client could never end.
bool plain_file(const std::string& path) {
  return input_error(path).empty() && !is_directory(path);
}

// A request id as a key: its JSON text, so that 1 and "1" stay apart.
std::string id_key(const Json& id) { return id.dump(); }

// Integers and strings pass; a null id or a fraction does not. With 1.5 as its id, a message is
// refused before its method is looked at.
bool valid_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

Server::Server(Send send, ServerEnvironment environment)
    : send_(std::move(send)), environment_(std::move(environment)) {
  // The set can come from the environment so that note_cancel, run where frames are read, and a
  // handler at work here see the same ids. If the environment gives none, the server makes its
  // own.
  cancels_ = environment_.cancels ? environment_.cancels : std::make_shared<CancelSet>();
  // The requests by method name. A name missing here is answered with kMethodNotFound, so what
  // on_initialize announces must have its entry in this table. Both formatting methods share one
  // handler, which tells them apart by the "range" parameter.
  requests_ = {
      {"initialize", &Server::on_initialize},
      {"shutdown", &Server::on_shutdown},
      {"textDocument/diagnostic", &Server::on_diagnostic},
      {"textDocument/documentSymbol", &Server::on_document_symbol},
      {"workspace/symbol", &Server::on_workspace_symbol},
      {"textDocument/definition", &Server::on_definition},
      {"textDocument/references", &Server::on_references},
      {"textDocument/documentHighlight", &Server::on_highlight},
      {"textDocument/hover", &Server::on_hover},
      {"textDocument/completion", &Server::on_completion},
      {"textDocument/signatureHelp", &Server::on_signature_help},
      {"textDocument/foldingRange", &Server::on_folding_range},
      {"textDocument/selectionRange", &Server::on_selection_range},
      {"textDocument/semanticTokens/full", &Server::on_semantic_tokens_full},
      {"textDocument/semanticTokens/range", &Server::on_semantic_tokens_range},
      {"textDocument/documentLink", &Server::on_document_link},
      {"textDocument/codeAction", &Server::on_code_action},
      {"textDocument/codeLens", &Server::on_code_lens},
      {"textDocument/prepareRename", &Server::on_prepare_rename},
      {"textDocument/rename", &Server::on_rename},
      {"textDocument/prepareCallHierarchy", &Server::on_prepare_call_hierarchy},
      {"callHierarchy/incomingCalls", &Server::on_incoming_calls},
      {"callHierarchy/outgoingCalls", &Server::on_outgoing_calls},
      {"textDocument/formatting", &Server::on_formatting},
      {"textDocument/rangeFormatting", &Server::on_formatting},
  };
  // The notifications by name. A message without an id is looked up in this table alone, so a
  // request's name sent without an id is dropped with no answer.
  notifications_ = {
      {"initialized", &Server::on_initialized},
      {"exit", &Server::on_exit},
      {"$/cancelRequest", &Server::on_cancel},
      {"textDocument/didOpen", &Server::on_did_open},
      {"textDocument/didChange", &Server::on_did_change},
      {"textDocument/didClose", &Server::on_did_close},
      {"textDocument/didSave", &Server::on_did_save},
      {"workspace/didChangeConfiguration", &Server::on_did_change_configuration},
      {"workspace/didChangeWatchedFiles", &Server::on_did_change_watched_files},
      {"workspace/didChangeWorkspaceFolders", &Server::on_did_change_folders},
  };
}

// The callbacks of an indexing job hold `this`, so a reading still under way is told to stop
// before the members go.
Server::~Server() { indexer_.cancel(); }

// Notes a cancellation as soon as its frame is read, ahead of the messages still waiting, so that
// a running handler can see it through cancelled(). The same frame still goes through handle() in
// its turn.
void note_cancel(const Frame& frame, CancelSet& cancels) {
  if (frame.status != FrameStatus::kMessage) return;
  // A plain text search spares the other messages a second JSON parse. A hit proves nothing, since
  // the words may stand in a document's text, so the method is compared after parsing.
  if (frame.body.find("$/cancelRequest") == std::string::npos) return;
  Json m = Json::parse(frame.body, nullptr, false);
  // Text that is not JSON parses to a discarded value, which is no object. Reading the method as
  // Json, not as a string, keeps a method of the wrong type from throwing.
  if (!m.is_object() || m.value("method", Json()) != "$/cancelRequest") return;
  auto params = m.find("params");
  if (params == m.end() || !params->is_object()) return;
  auto id = params->find("id");
  if (id != params->end() && valid_id(*id)) cancels.add(id_key(*id));
}

// Sorts a frame by its status. A damaged or too large one has no id that could be read, so its
// error goes out with a null id, as JSON-RPC asks.
void Server::handle(const Frame& frame) {
  switch (frame.status) {
    case FrameStatus::kEnd:
      ended_ = true;
      return;
    case FrameStatus::kBadHeader:
      send_error(nullptr, kParseError, "a message header is damaged: " + frame.error);
      return;
    case FrameStatus::kTooLarge:
      send_error(nullptr, kInvalidRequest, frame.error);
      return;
    case FrameStatus::kMessage:
      break;
  }
  // The last argument turns exceptions off: bad text gives a discarded value, tested below.
  Json message = Json::parse(frame.body, nullptr, false);
  if (message.is_discarded()) {
    send_error(nullptr, kParseError, "the message is not JSON");
    return;
  }
  handle_message(message);
}

// Checks and routes one message; replay_deferred() also sends the waiting ones through here. The
// order of the checks counts: a response is known before the queue is considered, and a request
// passes the tests for cancellation, initialization and shutdown before its handler is looked up.
void Server::handle_message(const Json& message) {
  if (!message.is_object()) {
    send_error(nullptr, kInvalidRequest, "a message must be a JSON object");
    return;
  }
  auto id = message.find("id");
  bool has_id = id != message.end();
  if (has_id && !valid_id(*id)) {
    send_error(nullptr, kInvalidRequest, "a request id must be a number or a string");
    return;
  }
  auto method_at = message.find("method");
  // Without a method the message can only be an answer to a request of the server's. It is handled
  // even while the workspace is read: the client's answer about the progress token comes during
  // that time and would be of no use in the queue.
  if (method_at == message.end()) {
    if (has_id && (message.contains("result") || message.contains("error"))) {
      handle_response(message);
      return;
    }
    if (has_id) send_error(*id, kInvalidRequest, "a request needs a method");
    return;
  }
  if (!method_at->is_string() || message.value("jsonrpc", Json()) != "2.0") {
    if (has_id) send_error(*id, kInvalidRequest, "not a JSON-RPC 2.0 request");
    // A notification gets no answer, not even an error.
    return;
  }
  const std::string method = method_at->get<std::string>();
  // While the workspace is read, the client's messages wait, in order, so that no answer is
  // given from half a workspace; the session's end and cancellations do not wait.
  if (indexing_ && method != "exit" && method != "$/cancelRequest") {
    // The whole message is kept, not its handler, so every check below is made when it is
    // replayed, against the state of that moment.
    deferred_.push_back(message);
    return;
  }
  // Missing params count as an empty object, but an explicit null is refused. An array gets
  // through here; a handler that then asks it for a named field with at() makes the JSON library
  // throw, which is caught below.
  Json params = message.value("params", Json::object());
  if (!params.is_object() && !params.is_array()) {
    if (has_id) send_error(*id, kInvalidRequest, "params must be an object or an array");
    return;
  }

  if (!has_id) {
    if (!initialized_ && method != "exit") return;  // before initialize: dropped
    auto handler = notifications_.find(method);
    if (handler == notifications_.end()) return;
    try {
      (this->*handler->second)(params);
    } catch (const Json::exception& e) {
      // A handler throws when a field it takes with at() or get() is missing or has the wrong
      // type. What it did before that stands, and the session goes on.
      log(kLogError, method + ": " + e.what());
    }
    return;
  }

  // The note can be here before the request's turn comes, as the reader makes it on arrival. The
  // handler is then not run at all.
  if (cancels_->take(id_key(*id))) {
    send_error(*id, kRequestCancelled, "cancelled");
    return;
  }
  if (!initialized_ && method != "initialize") {
    send_error(*id, kServerNotInitialized, "the server is not initialized");
    return;
  }
  // Requests alone are refused after shutdown; notifications have returned above, so exit still
  // gets through.
  if (shut_down_) {
    send_error(*id, kInvalidRequest, "the server is shut down");
    return;
  }
  auto handler = requests_.find(method);
  if (handler == requests_.end()) {
    send_error(*id, kMethodNotFound, "no method " + method);
    return;
  }
  Reply reply;
  // This is the key that cancelled() looks for while the handler runs. It is cleared afterwards,
  // so such a check must not outlive its request.
  current_request_ = id_key(*id);
  try {
    (this->*handler->second)(params, reply);
  } catch (const Json::exception& e) {
    // The code decides what is sent: anything but 0 makes an error, and a result the handler had
    // already set is dropped.
    reply.code = kInvalidParams;
    reply.message = e.what();
  }
  // A long answer stopped by its cancellation is no answer.
  if (cancels_->take(current_request_)) {
    reply.code = kRequestCancelled;
    reply.message = "cancelled";
  }
  current_request_.clear();
  if (reply.code != 0) {
    send_error(*id, reply.code, reply.message);
    return;
  }
  send({{"jsonrpc", "2.0"}, {"id", *id}, {"result", reply.result}});
}

// Runs the callback that request_client() kept for this id; an unknown id is ignored. The callback
// gets the error object or the result, and a flag saying which.
void Server::handle_response(const Json& message) {
  auto it = pending_.find(id_key(message["id"]));
  if (it == pending_.end()) return;
  // The entry leaves the table before its callback runs, because the callback may itself call
  // request_client() and add to pending_, as the one for the settings does through
  // start_indexing(). It also means that a repeated answer finds nothing.
  auto then = std::move(it->second);
  pending_.erase(it);
  bool failed = message.contains("error");
  then(failed ? message["error"] : message.value("result", Json()), failed);
}

void Server::send(const Json& message) {
  // Compact output, with bytes that are not valid UTF-8 replaced. With the default handling dump()
  // would throw on them, for example for a log line naming a file whose path is in another
  // encoding.
  send_(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Server::send_error(const Json& id, int code, const std::string& text) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}});
}

void Server::notify(const std::string& method, Json params) {
  send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void Server::request_client(const std::string& method, Json params,
                            std::function<void(const Json&, bool)> then) {
  // The key is the id's JSON text with its quotes, the same form handle_response() makes from the
  // answer. The callback is stored before the message goes out, so that an answer finds it however
  // early it comes.
  std::string id = "scrivlox-" + std::to_string(next_request_++);
  pending_[id_key(id)] = std::move(then);
  send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

void Server::log(int type, const std::string& text) {
  notify("window/logMessage", {{"type", type}, {"message", text}});
}

// Takes the client's abilities and settings and answers with what the server can do. Parameters
// that cannot be read leave initialized_ false, so the client may try again. No folder is read
// yet: that waits for "initialized".
void Server::on_initialize(const Json& params, Reply& reply) {
  if (initialized_) {
    reply.code = kInvalidRequest;
    reply.message = "initialize was already sent";
    return;
  }
  if (!read_initialize(params, client_)) {
    reply.code = kInvalidParams;
    reply.message = "initialize needs an object";
    return;
  }
  initialized_ = true;
  // UTF-16 is the protocol's default, for a client that names no encoding. UTF-8 is taken wherever
  // it stands in the list: ["utf-16", "utf-8"] gives UTF-8.
  encoding_ = PositionEncoding::kUtf16;
  for (const std::string& e : client_.position_encodings)
    if (e == "utf-8") encoding_ = PositionEncoding::kUtf8;

  workspace_.set_encoding(encoding_);
  for (const std::string& uri : client_.workspace_folders) {
    std::string path;
    if (uri_to_path(uri, path)) folders_.push_back(path);
  }
  std::vector<std::string> problems;
  read_settings(client_.initialization_options, settings_, problems);
  workspace_.configure(settings_, environment_.data_dir, problems);
  // The protocol lets log messages go out before the answer to initialize, so complaints about the
  // settings need not be kept back.
  for (const std::string& p : problems) log(kLogWarning, p);

  // Change 2 asks for incremental edits, which on_did_change() reads as a list of ranges and
  // texts. The position encoding must be the one given to the workspace above, or each side would
  // count columns differently.
  Json capabilities{
      {"positionEncoding", encoding_ == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync",
       {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
      {"diagnosticProvider",
       {{"identifier", "scrivlox"},
        {"interFileDependencies", true},
        {"workspaceDiagnostics", false}}},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"documentHighlightProvider", true},
      {"hoverProvider", true},
      {"completionProvider", {{"triggerCharacters", Json::array()}}},
      {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}}},
      {"foldingRangeProvider", true},
      {"selectionRangeProvider", true},
      {"semanticTokensProvider",
       {{"legend",
         {{"tokenTypes", semantic_token_types()}, {"tokenModifiers", semantic_token_modifiers()}}},
        {"full", true},
        {"range", true}}},
      {"documentLinkProvider", {{"resolveProvider", false}}},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
      {"codeLensProvider", {{"resolveProvider", false}}},
      {"renameProvider", {{"prepareProvider", true}}},
      {"callHierarchyProvider", true},
      {"documentFormattingProvider", true},
      {"documentRangeFormattingProvider", true},
      {"workspace", {{"workspaceFolders", {{"supported", true}, {"changeNotifications", true}}}}},
  };
  reply.result = {{"capabilities", capabilities},
                  {"serverInfo", {{"name", kServerName}, {"version", SCRIVLOX_VERSION}}}};
}

void Server::on_shutdown(const Json&, Reply& reply) {
  shut_down_ = true;
  reply.result = nullptr;
}

// The client is ready for requests from here on, so this is where file watching is registered and
// the first reading of the folders starts.
void Server::on_initialized(const Json&) {
  if (client_.watched_files_dynamic) {
    // Every letter case of each extension: the patterns' [] classes say so.
    Json watchers = Json::array();
    for (const std::string& ext : settings_.extensions) {
      std::string pattern = "**/*.";
      for (char c : ext) {
        char lo = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        char up = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
        pattern += lo == up ? std::string(1, c) : std::string("[") + lo + up + "]";
      }
      watchers.push_back({{"globPattern", pattern}});
    }
    // The answer is ignored: if the client refuses, it merely sends no changes of files on disk.
    request_client("client/registerCapability",
                   {{"registrations",
                     {{{"id", "scrivlox-watched-files"},
                       {"method", "workspace/didChangeWatchedFiles"},
                       {"registerOptions", {{"watchers", watchers}}}}}}},
                   [](const Json&, bool) {});
  }
  if (client_.configuration) {
    // The workspace is read once the client's settings are known.
    request_client("workspace/configuration", {{"items", {{{"section", "scrivlox"}}}}},
                   [this](const Json& result, bool failed) {
                     // One item was asked for, so the settings are the first element. Reindexing
                     // is off here because start_indexing() follows in any case, also when the
                     // client failed to answer; the settings then stay as they were.
                     if (!failed && result.is_array() && !result.empty())
                       apply_settings(result[0], false);
                     start_indexing();
                   });
    return;
  }
  start_indexing();
}

// Reads the new settings over a copy of the old ones, so a value the client leaves out or gets
// wrong keeps its present setting. With `reindex` false, the caller starts the reading itself.
void Server::apply_settings(const Json& settings, bool reindex) {
  ServerSettings next = settings_;
  std::vector<std::string> problems;
  read_settings(settings, next, problems);
  for (const std::string& p : problems) log(kLogWarning, p);
  // The first complaints are logged already; without this they would be logged again with those of
  // configure().
  problems.clear();
  bool extensions_changed = next.extensions != settings_.extensions;
  settings_ = next;
  // configure() must stay on the left of the ||. The other way round, a change of the extensions
  // would skip the call and leave the workspace with its old settings.
  if (workspace_.configure(settings_, environment_.data_dir, problems) || extensions_changed) {
    for (const std::string& p : problems) log(kLogWarning, p);
    for (int32_t id = 0; id < workspace_.size(); ++id)
      if (workspace_.file(id).open) publish_diagnostics(id);
    // A reading under way has its job filled from the old settings, so it is started again; the
    // new generation makes its result void.
    if (reindex && (indexing_ || !folders_.empty())) start_indexing();
  }
}

void Server::on_did_change_configuration(const Json& params) {
  if (client_.configuration) {
    // The notification's settings may be empty (a pull model): ask for them.
    request_client("workspace/configuration", {{"items", {{{"section", "scrivlox"}}}}},
                   [this](const Json& result, bool failed) {
                     if (!failed && result.is_array() && !result.empty())
                       apply_settings(result[0], true);
                   });
    return;
  }
  if (params.is_object() && params.contains("settings")) apply_settings(params["settings"], true);
}

void Server::start_indexing() {
  // Raised before anything else, so that events of an earlier reading are dropped even if this
  // call finds no folder to read.
  uint64_t generation = ++index_generation_;
  indexing_ = true;
  IndexJob job;
  job.folders = folders_;
  job.extensions = settings_.extensions;
  job.settings = workspace_.model_settings();
  job.keywords = workspace_.keywords();
  if (folders_.empty() || !environment_.read_folders) {
    indexing_ = false;
    return;
  }
  if (client_.work_done_progress) {
    progress_token_ = "scrivlox-index-" + std::to_string(generation);
    progress_begun_ = false;
    progress_generation_ = generation;
    // The protocol allows no progress on a token before the client has accepted it, so "begin"
    // waits for the answer. If a newer reading has started by then, the answer is ignored.
    request_client("window/workDoneProgress/create", {{"token", progress_token_}},
                   [this, generation](const Json&, bool failed) {
                     if (failed || generation != index_generation_) return;
                     notify("$/progress", {{"token", progress_token_},
                                           {"value",
                                            {{"kind", "begin"},
                                             {"title", "Indexing"},
                                             {"cancellable", false},
                                             {"percentage", 0}}}});
                     progress_begun_ = true;
                     // The files may all be read before the client answered.
                     if (!indexing_) end_progress();
                   });
  }
  // With no way to post events, the files are read here, before the call returns. The client's
  // answer on the token comes later, and its callback then sends "begin" and "end" together.
  if (!environment_.post) {
    std::atomic<bool> never{false};
    index_finished(generation, run_index_job(job, never));
    return;
  }
  auto post = environment_.post;
  // The callbacks only post; the server's state is read inside the posted function, when the event
  // is run. That is also when the generation is compared, as a newer reading may have begun in
  // between.
  job.progress = [this, post, generation](std::size_t done, std::size_t total) {
    post(Event{Frame{}, [this, generation, done, total] {
                 if (generation != index_generation_ || !progress_begun_) return;
                 // Multiplied before dividing, as whole numbers: 50 of 200 files gives 25, 199 of
                 // 200 gives 99. With no files it is 100 and nothing is divided by zero.
                 int percentage = total ? int(done * 100 / total) : 100;
                 notify(
                     "$/progress",
                     {{"token", progress_token_},
                      {"value",
                       {{"kind", "report"},
                        {"message", std::to_string(done) + "/" + std::to_string(total) + " files"},
                        {"percentage", percentage}}}});
               }});
  };
  job.finished = [this, post, generation](IndexResult result) {
    // Shared, so that copying the event's function does not copy the whole result. The function
    // moves the result out, so it must run no more than once.
    auto shared = std::make_shared<IndexResult>(std::move(result));
    post(Event{Frame{},
               [this, generation, shared] { index_finished(generation, std::move(*shared)); }});
  };
  indexer_.start(std::move(job));
}

void Server::index_finished(uint64_t generation, IndexResult result) {
  // If reading 4 starts before reading 3 reports, the result of 3 is dropped here. indexing_ stays
  // set and the queue goes on waiting for 4.
  if (generation != index_generation_ || result.cancelled) return;
  indexing_ = false;
  for (const std::string& p : result.problems) log(kLogWarning, p);
  std::size_t files = result.sources.size();
  // Files that left the disk since the last indexing leave the index too.
  std::vector<std::string> found;
  for (IndexedSource& s : result.sources) {
    // A file that could not be read counts as found too, so it is not taken for a deleted one
    // below.
    found.push_back(path_to_uri(s.path));
    if (!s.error.empty()) log(kLogWarning, s.path + ": " + s.error);
    workspace_.put_from_disk(s.path, std::move(s.model), std::move(s.error));
  }
  // binary_search below needs the order.
  std::sort(found.begin(), found.end());
  // The names are gathered first and removed afterwards, so the workspace does not change while it
  // is walked. Files outside the folders are passed over: the reading never looked for them.
  std::vector<std::string> gone;
  for (int32_t id = 0; id < workspace_.size(); ++id) {
    const SourceFile& f = workspace_.file(id);
    if (f.in_folder && !std::binary_search(found.begin(), found.end(), f.uri))
      gone.push_back(f.uri);
  }
  for (const std::string& uri : gone) workspace_.remove_from_disk(uri);
  // Set before end_progress(), which sends this text as its closing message.
  index_message_ = std::to_string(files) + " files indexed";
  if (progress_begun_ && progress_generation_ == generation) end_progress();
  log(kLogInfo, index_message_);
  // This must come after the files are stored and indexing_ is cleared: with the flag still set,
  // handle_message() would put each message back in the queue.
  replay_deferred();
  // Calls of the open documents may reach the files just read.
  for (int32_t id = 0; id < workspace_.size(); ++id)
    if (workspace_.file(id).open) publish_diagnostics(id);
}

void Server::replay_deferred() {
  // The queue is emptied into a local one, so messages that have to wait again go into a fresh
  // deferred_ and are not met by this loop.
  std::deque<Json> waiting;
  waiting.swap(deferred_);
  while (!waiting.empty() && !ended_) {
    Json message = std::move(waiting.front());
    waiting.pop_front();
    handle_message(message);
    // A message may start another reading (a folder added): the rest wait again, in order.
    if (indexing_) {
      for (Json& m : waiting) deferred_.push_back(std::move(m));
      return;
    }
  }
}

// Clearing the flag keeps "end" from being sent twice and silences progress reports that are still
// to be run.
void Server::end_progress() {
  notify("$/progress",
         {{"token", progress_token_}, {"value", {{"kind", "end"}, {"message", index_message_}}}});
  progress_begun_ = false;
}

bool Server::in_workspace(const std::string& path) const {
  for (const std::string& folder : folders_) {
    // The slash keeps names apart: "/work/app" must not take in "/work/app2/a.prg". A folder that
    // ends in one, such as "/", gets no second.
    std::string prefix = folder.back() == '/' ? folder : folder + "/";
    if (path.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

// Brings one file's entry up to date. A file that cannot be read, or is no plain file, is treated
// as deleted.
void Server::read_from_disk(const std::string& path) {
  std::string bytes;
  if (!plain_file(path) || !read_whole_file(path, bytes)) {
    workspace_.remove_from_disk(path_to_uri(path));
    return;
  }
  workspace_.put_from_disk(path, workspace_.read_model(path, bytes), "");
}

void Server::on_did_change_watched_files(const Json& params) {
  const Json& changes = params.at("changes");
  for (const Json& c : changes) {
    std::string uri = c.at("uri").get<std::string>(), path;
    int type = c.at("type").get<int>();
    if (!uri_to_path(uri, path) || !in_workspace(path)) continue;
    // With no dot in the path, rfind gives npos, and adding 1 wraps to 0: ext is then the whole
    // path, which is why `source` tests for the dot as well. In "/a.b/file" ext is "b/file", which
    // matches no plain extension.
    std::string ext = path.substr(path.rfind('.') + 1);
    bool source =
        path.rfind('.') != std::string::npos &&
        std::any_of(settings_.extensions.begin(), settings_.extensions.end(),
                    [&](const std::string& e) {
                      // The sizes are compared first because std::equal reads as many characters
                      // from ext as e has. Setting bit 0x20 folds ASCII case: 'P' (0x50) becomes
                      // 'p' (0x70).
                      return e.size() == ext.size() &&
                             std::equal(e.begin(), e.end(), ext.begin(),
                                        [](char a, char b) { return (a | 0x20) == (b | 0x20); });
                    });
    if (!source) continue;
    // Type 3 is the protocol's "deleted"; created and changed files are both read anew. The URI is
    // made from the path again, as index_finished() does, so the client's spelling of it does not
    // matter.
    if (type == 3)
      workspace_.remove_from_disk(path_to_uri(path));
    else
      read_from_disk(path);
  }
}

void Server::on_did_change_folders(const Json& params) {
  const Json& event = params.at("event");
  // Removals come first, so a folder named in both lists is dropped and then read again. Removing
  // alone needs no new reading, and several added folders share one.
  for (const Json& f : event.value("removed", Json::array())) {
    std::string path;
    if (!uri_to_path(f.at("uri").get<std::string>(), path)) continue;
    folders_.erase(std::remove(folders_.begin(), folders_.end(), path), folders_.end());
    workspace_.remove_folder(path);
  }
  bool added = false;
  for (const Json& f : event.value("added", Json::array())) {
    std::string path;
    if (!uri_to_path(f.at("uri").get<std::string>(), path)) continue;
    if (std::find(folders_.begin(), folders_.end(), path) == folders_.end()) {
      folders_.push_back(path);
      added = true;
    }
  }
  if (added) start_indexing();
}

// A check for long answers to call as they go. It asks with has() and leaves the note in place, so
// that handle_message() still finds it afterwards and answers "cancelled" in place of a partial
// result.
Cancelled Server::cancelled() {
  return [this] { return cancels_->has(current_request_); };
}

// Publishes the full diagnostics that edits have put off. The set is swapped out first because
// publish_diagnostics() changes it. A document closed since its last edit is skipped.
void Server::idle_work() {
  std::set<std::string> due;
  due.swap(full_diagnostics_due_);
  for (const std::string& uri : due) {
    int32_t id = workspace_.find(uri);
    if (id >= 0 && workspace_.file(id).open) publish_diagnostics(id);
  }
}

// Sends a document's problems. With `with_program` false, as after an edit, the document is also
// marked for the full check in idle_work(); a full check takes the mark away. Since the marks are
// a set, ten quick edits lead to one full check.
void Server::publish_diagnostics(int32_t file, bool with_program) {
  const SourceFile& f = workspace_.file(file);
  if (with_program)
    full_diagnostics_due_.erase(f.uri);
  else
    full_diagnostics_due_.insert(f.uri);
  Json params{{"uri", f.uri},
              {"diagnostics", to_json_array(diagnostics(workspace_, file, with_program))}};
  // The version lets the client see which state of the text the problems belong to; a file that is
  // not open has none.
  if (f.open) params["version"] = f.version;
  notify("textDocument/publishDiagnostics", std::move(params));
}

void Server::on_exit(const Json&) {
  ended_ = true;
  // The protocol's rule: exit after shutdown ends with 0, exit without it with 1.
  exit_status_ = shut_down_ ? 0 : 1;
}

void Server::on_cancel(const Json& params) {
  // The reader noted the id on arrival; by now any request of that id that came first has been
  // answered, so the note has done its work.
  if (params.is_object() && params.contains("id") && valid_id(params["id"]))
    cancels_->take(id_key(params["id"]));
}

void Server::on_did_open(const Json& params) {
  const Json& doc = params.at("textDocument");
  std::string uri = doc.at("uri").get<std::string>();
  int32_t id =
      workspace_.open(uri, doc.at("text").get<std::string>(), doc.value("version", int64_t(0)));
  publish_diagnostics(id);
}

void Server::on_did_change(const Json& params) {
  std::string uri;
  std::vector<ContentChange> changes;
  if (!read_text_document(params, uri) || !read_content_changes(params, changes)) {
    log(kLogWarning, "textDocument/didChange without its document or changes: ignored");
    return;
  }
  int64_t version = params.at("textDocument").value("version", int64_t(0));
  int32_t id = workspace_.change(uri, changes, version);
  if (id < 0) {
    log(kLogWarning, "a change to " + uri + ", which is not open: ignored");
    return;
  }
  // The quick check alone, so that typing does not wait for the full one.
  publish_diagnostics(id, false);
}

void Server::on_did_close(const Json& params) {
  std::string uri;
  if (!read_text_document(params, uri)) return;
  workspace_.close(uri);
  // The problems of a closed file are no longer the editor's to show.
  notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}});
}

void Server::on_did_save(const Json& params) {
  std::string uri;
  if (!read_text_document(params, uri)) return;
  int32_t id = workspace_.find(uri);
  if (id >= 0) publish_diagnostics(id);
}

// Finds the document a request names. On failure it returns a negative id with the error already
// in the reply, so a handler has only to return.
int32_t Server::document_of(const Json& params, Reply& reply) {
  std::string uri;
  if (!read_text_document(params, uri)) {
    reply.code = kInvalidParams;
    reply.message = "the request needs textDocument.uri";
    return -1;
  }
  int32_t id = workspace_.find(uri);
  if (id < 0) {
    // A file of no workspace folder that the editor has not opened: read it from disk.
    std::string path;
    std::string bytes;
    if (uri_to_path(uri, path) && plain_file(path) && read_whole_file(path, bytes)) {
      workspace_.put_from_disk(path, workspace_.read_model(path, bytes), "");
      id = workspace_.find(uri);
    }
  }
  if (id < 0) {
    reply.code = kRequestFailed;
    reply.message = "unknown document " + uri;
  }
  return id;
}

int32_t Server::document_position(const Json& params, Reply& reply, Position& at) {
  // The test for the key is needed: operator[] on a const object must not be given a key it lacks.
  const Json* p = params.is_object() && params.contains("position") ? &params["position"] : nullptr;
  if (!p || !read_position(*p, at)) {
    reply.code = kInvalidParams;
    reply.message = "the request needs a position";
    return -1;
  }
  return document_of(params, reply);
}

void Server::on_diagnostic(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id < 0) return;
  reply.result = {{"kind", "full"}, {"items", to_json_array(diagnostics(workspace_, id))}};
}

void Server::on_document_symbol(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id < 0) return;
  std::vector<DocumentSymbol> symbols = document_symbols(workspace_, id);
  // Clients that did not announce nested symbols get a flat list, in which each symbol carries the
  // document's URI.
  reply.result = client_.hierarchical_symbols ? to_json_array(symbols)
                                              : to_flat_json(symbols, workspace_.file(id).uri);
}

void Server::on_workspace_symbol(const Json& params, Reply& reply) {
  // A missing query reads as empty. One that is not a string throws and becomes "invalid params".
  std::string query = params.value("query", "");
  reply.result = to_json_array(workspace_symbols(workspace_, query, cancelled()));
}

void Server::on_definition(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id >= 0) reply.result = to_json_array(definition(workspace_, id, at));
}

void Server::on_references(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id < 0) return;
  bool declaration = true;
  if (params.contains("context") && params["context"].is_object())
    declaration = params["context"].value("includeDeclaration", true);
  reply.result = to_json_array(references(workspace_, id, at, declaration, cancelled()));
}

void Server::on_highlight(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id >= 0) reply.result = to_json_array(highlights(workspace_, id, at));
}

void Server::on_hover(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id < 0) return;
  std::optional<Hover> h = hover(workspace_, id, at);
  // Nothing to show at this place is a proper answer, null, and not an error.
  reply.result = h ? to_json(*h, client_.markdown_hover) : Json(nullptr);
}

void Server::on_completion(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id < 0) return;
  // A complete list: the client may narrow it down itself as the user types on, without asking
  // again.
  reply.result = {{"isIncomplete", false},
                  {"items", to_json_array(completions(workspace_, id, at))}};
}

void Server::on_signature_help(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id < 0) return;
  std::optional<SignatureHelp> s = signature_help(workspace_, id, at);
  reply.result = s ? to_json(*s) : Json(nullptr);
}

void Server::on_folding_range(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id >= 0) reply.result = to_json_array(folding_ranges(workspace_, id));
}

void Server::on_selection_range(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id < 0) return;
  std::vector<Position> at;
  // One bad position refuses the whole request, because the client matches the answers to its
  // positions by their place in the list.
  for (const Json& p : params.at("positions")) {
    Position pos;
    if (!read_position(p, pos)) {
      reply.code = kInvalidParams;
      reply.message = "positions must be positions";
      return;
    }
    at.push_back(pos);
  }
  reply.result = to_json_array(selection_ranges(workspace_, id, at));
}

void Server::on_semantic_tokens_full(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id >= 0) reply.result = {{"data", semantic_tokens(workspace_, id, nullptr)}};
}

void Server::on_semantic_tokens_range(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id < 0) return;
  Range range;
  if (!params.contains("range") || !read_range(params["range"], range)) {
    reply.code = kInvalidParams;
    reply.message = "the request needs a range";
    return;
  }
  reply.result = {{"data", semantic_tokens(workspace_, id, &range)}};
}

void Server::on_document_link(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id >= 0) reply.result = to_json_array(document_links(workspace_, id));
}

void Server::on_code_action(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id < 0) return;
  Range range;
  if (!params.contains("range") || !read_range(params["range"], range)) {
    reply.code = kInvalidParams;
    reply.message = "the request needs a range";
    return;
  }
  reply.result = to_json_array(code_actions(workspace_, id, range));
}

void Server::on_code_lens(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id >= 0) reply.result = to_json_array(code_lenses(workspace_, id));
}

void Server::on_prepare_rename(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id < 0) return;
  PrepareRename p = prepare_rename(workspace_, id, at);
  if (!p.ok) {
    reply.code = kRequestFailed;
    reply.message = p.refusal;
    return;
  }
  reply.result = to_json(p);
}

void Server::on_rename(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id < 0) return;
  if (!params.contains("newName") || !params["newName"].is_string()) {
    reply.code = kInvalidParams;
    reply.message = "the request needs newName";
    return;
  }
  // `rename` fills either the edit or the refusal. The edit is sent back as the result, for the
  // client to apply.
  WorkspaceEdit edit;
  std::string refusal;
  if (!rename(workspace_, id, at, params["newName"].get<std::string>(), edit, refusal)) {
    reply.code = kRequestFailed;
    reply.message = refusal;
    return;
  }
  reply.result = to_json(edit);
}

void Server::on_prepare_call_hierarchy(const Json& params, Reply& reply) {
  Position at;
  int32_t id = document_position(params, reply, at);
  if (id >= 0) reply.result = to_json_array(prepare_call_hierarchy(workspace_, id, at));
}

// Takes no document and position but the item itself, which the client hands back from an earlier
// prepareCallHierarchy or call answer. on_outgoing_calls() does the same.
void Server::on_incoming_calls(const Json& params, Reply& reply) {
  CallHierarchyItem item;
  if (!params.contains("item") || !read_hierarchy_item(params["item"], item)) {
    reply.code = kInvalidParams;
    reply.message = "the request needs an item";
    return;
  }
  Json calls = Json::array();
  for (const HierarchyCall& c : incoming_calls(workspace_, item))
    calls.push_back(to_json(c, "from"));
  reply.result = calls;
}

void Server::on_outgoing_calls(const Json& params, Reply& reply) {
  CallHierarchyItem item;
  if (!params.contains("item") || !read_hierarchy_item(params["item"], item)) {
    reply.code = kInvalidParams;
    reply.message = "the request needs an item";
    return;
  }
  Json calls = Json::array();
  for (const HierarchyCall& c : outgoing_calls(workspace_, item)) calls.push_back(to_json(c, "to"));
  reply.result = calls;
}

}  // namespace scrivlox::lsp

namespace scrivlox::lsp {

// Serves whole documents and ranges: without a "range" the formatter gets a null pointer for it.
// Options of the wrong type are passed over and leave the style's defaults, while a bad range is
// an error. The tab size is held to 1 to 16, so 0 becomes 1 and 40 becomes 16.
void Server::on_formatting(const Json& params, Reply& reply) {
  int32_t id = document_of(params, reply);
  if (id < 0) return;
  IndentStyle style;
  if (params.contains("options") && params["options"].is_object()) {
    const Json& o = params["options"];
    if (o.contains("tabSize") && o["tabSize"].is_number_integer())
      style.tab_size = std::clamp(o["tabSize"].get<int>(), 1, 16);
    if (o.contains("insertSpaces") && o["insertSpaces"].is_boolean())
      style.spaces = o["insertSpaces"].get<bool>();
  }
  Range range;
  bool ranged = params.contains("range");
  if (ranged && !read_range(params["range"], range)) {
    reply.code = kInvalidParams;
    reply.message = "the range is not a range";
    return;
  }
  std::vector<TextEdit> edits;
  std::string refusal;
  if (!format_document(workspace_, id, style, ranged ? &range : nullptr, edits, refusal)) {
    reply.code = kRequestFailed;
    reply.message = "not formatted: " + refusal;
    return;
  }
  reply.result = to_json_array(edits);
}

}  // namespace scrivlox::lsp
