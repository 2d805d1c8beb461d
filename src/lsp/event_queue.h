// The one queue the server's thread takes its work from: the client's messages, as the reader
// thread frames them, and the reports of the background indexing. Any thread posts; only the
// server's thread takes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "lsp/transport.h"

namespace scrivlox::lsp {

struct Event {
  Frame frame;                 // a message from the client, or the end of its stream
  std::function<void()> work;  // else: work to be done on the server's thread
};

// The ids of requests the client has cancelled. The reader thread notes them as they arrive, so
// that a request still waiting in the queue is answered "cancelled" instead of being run.
class CancelSet {
 public:
  void add(const std::string& id) {
    std::lock_guard lock(mutex_);
    ids_.insert(id);
  }
  bool has(const std::string& id) {
    std::lock_guard lock(mutex_);
    return ids_.count(id) > 0;
  }
  bool take(const std::string& id) {
    std::lock_guard lock(mutex_);
    return ids_.erase(id) > 0;
  }

 private:
  std::mutex mutex_;
  std::set<std::string> ids_;
};

class EventQueue {
 public:
  void post(Event event) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    ready_.notify_one();
  }
  // The next event, or false when none comes within `wait`.
  bool take_for(std::chrono::milliseconds wait, Event& out) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, wait, [&] { return !events_.empty(); })) return false;
    out = std::move(events_.front());
    events_.pop_front();
    return true;
  }
  Event take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !events_.empty(); });
    Event e = std::move(events_.front());
    events_.pop_front();
    return e;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Event> events_;
};

}  // namespace scrivlox::lsp
