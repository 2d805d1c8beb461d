#include "lsp/server.h"

namespace scrivlox::lsp {

namespace {

constexpr const char* kServerName = "scrivlox-lsp";
#ifndef SCRIVLOX_VERSION
#define SCRIVLOX_VERSION "0"
#endif

enum MessageType { kLogError = 1, kLogWarning = 2, kLogInfo = 3 };

// A request id as a key: its JSON text, so that 1 and "1" stay apart.
std::string id_key(const Json& id) { return id.dump(); }

bool valid_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

Server::Server(Send send, ServerEnvironment environment)
    : send_(std::move(send)), environment_(std::move(environment)) {
  cancels_ = environment_.cancels ? environment_.cancels : std::make_shared<CancelSet>();
  requests_ = {
      {"initialize", &Server::on_initialize},
      {"shutdown", &Server::on_shutdown},
  };
  notifications_ = {
      {"initialized", &Server::on_initialized},
      {"exit", &Server::on_exit},
      {"$/cancelRequest", &Server::on_cancel},
      {"textDocument/didOpen", &Server::on_did_open},
      {"textDocument/didChange", &Server::on_did_change},
      {"textDocument/didClose", &Server::on_did_close},
      {"textDocument/didSave", &Server::on_did_save},
  };
}

Server::~Server() = default;

void note_cancel(const Frame& frame, CancelSet& cancels) {
  if (frame.status != FrameStatus::kMessage) return;
  if (frame.body.find("$/cancelRequest") == std::string::npos) return;
  Json m = Json::parse(frame.body, nullptr, false);
  if (!m.is_object() || m.value("method", Json()) != "$/cancelRequest") return;
  auto params = m.find("params");
  if (params == m.end() || !params->is_object()) return;
  auto id = params->find("id");
  if (id != params->end() && valid_id(*id)) cancels.add(id_key(*id));
}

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
  Json message = Json::parse(frame.body, nullptr, false);
  if (message.is_discarded()) {
    send_error(nullptr, kParseError, "the message is not JSON");
    return;
  }
  handle_message(message);
}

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
      log(kLogError, method + ": " + e.what());
    }
    return;
  }

  if (cancels_->take(id_key(*id))) {
    send_error(*id, kRequestCancelled, "cancelled");
    return;
  }
  if (!initialized_ && method != "initialize") {
    send_error(*id, kServerNotInitialized, "the server is not initialized");
    return;
  }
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
  try {
    (this->*handler->second)(params, reply);
  } catch (const Json::exception& e) {
    reply.code = kInvalidParams;
    reply.message = e.what();
  }
  if (reply.code != 0) {
    send_error(*id, reply.code, reply.message);
    return;
  }
  send({{"jsonrpc", "2.0"}, {"id", *id}, {"result", reply.result}});
}

void Server::handle_response(const Json& message) {
  auto it = pending_.find(id_key(message["id"]));
  if (it == pending_.end()) return;
  auto then = std::move(it->second);
  pending_.erase(it);
  bool failed = message.contains("error");
  then(failed ? message["error"] : message.value("result", Json()), failed);
}

void Server::send(const Json& message) {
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
  std::string id = "scrivlox-" + std::to_string(next_request_++);
  pending_[id_key(id)] = std::move(then);
  send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
}

void Server::log(int type, const std::string& text) {
  notify("window/logMessage", {{"type", type}, {"message", text}});
}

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
  encoding_ = PositionEncoding::kUtf16;
  for (const std::string& e : client_.position_encodings)
    if (e == "utf-8") encoding_ = PositionEncoding::kUtf8;

  Json capabilities{
      {"positionEncoding", encoding_ == PositionEncoding::kUtf8 ? "utf-8" : "utf-16"},
      {"textDocumentSync",
       {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
  };
  reply.result = {{"capabilities", capabilities},
                  {"serverInfo", {{"name", kServerName}, {"version", SCRIVLOX_VERSION}}}};
}

void Server::on_shutdown(const Json&, Reply& reply) {
  shut_down_ = true;
  reply.result = nullptr;
}

void Server::on_initialized(const Json&) {}

void Server::on_exit(const Json&) {
  ended_ = true;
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
  workspace_.open(uri, doc.at("text").get<std::string>(), doc.value("version", int64_t(0)));
}

void Server::on_did_change(const Json& params) {
  std::string uri;
  std::vector<ContentChange> changes;
  if (!read_text_document(params, uri) || !read_content_changes(params, changes)) {
    log(kLogWarning, "textDocument/didChange without its document or changes: ignored");
    return;
  }
  int64_t version = params.at("textDocument").value("version", int64_t(0));
  if (!workspace_.change(uri, changes, version, encoding_))
    log(kLogWarning, "a change to " + uri + ", which is not open: ignored");
}

void Server::on_did_close(const Json& params) {
  std::string uri;
  if (read_text_document(params, uri)) workspace_.close(uri);
}

void Server::on_did_save(const Json&) {}

}  // namespace scrivlox::lsp
