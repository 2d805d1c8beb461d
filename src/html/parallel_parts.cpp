// Pieces of output rendered on several threads and taken in order.
#include "html/parallel_parts.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace scrivlox {

namespace {
constexpr std::size_t kPiecesPerThread = 2;  // how far the renderers may run ahead
constexpr std::size_t kReservedText = 1 << 20;
}  // namespace

bool render_in_order(std::size_t pieces, unsigned threads,
                     const std::function<void(std::size_t, std::string&)>& render,
                     const std::function<bool(std::size_t, std::string&)>& consume) {
  if (threads <= 1 || pieces <= 1) {
    std::string text;
    for (std::size_t i = 0; i < pieces; ++i) {
      text.clear();
      render(i, text);
      if (!consume(i, text)) return false;
    }
    return true;
  }
  const std::size_t window = std::size_t(threads) * kPiecesPerThread;
  std::vector<std::string> slots(window);
  std::vector<bool> ready(window, false);
  std::mutex m;
  std::condition_variable piece_ready, room;
  std::size_t next = 0, consumed = 0;
  bool stop = false;
  auto worker = [&] {
    std::string text;
    text.reserve(kReservedText);
    for (;;) {
      std::size_t i;
      {
        std::unique_lock<std::mutex> lock(m);
        room.wait(lock, [&] { return stop || next >= pieces || next < consumed + window; });
        if (stop || next >= pieces) return;
        i = next++;
      }
      text.clear();
      render(i, text);
      {
        std::lock_guard<std::mutex> lock(m);
        slots[i % window].swap(text);
        ready[i % window] = true;
      }
      piece_ready.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  bool ok = true;
  std::string text;
  for (std::size_t i = 0; i < pieces && ok; ++i) {
    {
      std::unique_lock<std::mutex> lock(m);
      piece_ready.wait(lock, [&] { return bool(ready[i % window]); });
      text.swap(slots[i % window]);
      ready[i % window] = false;
      consumed = i + 1;
    }
    room.notify_all();
    ok = consume(i, text);
  }
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  room.notify_all();
  for (std::thread& t : pool) t.join();
  return ok;
}

void work_then_report_in_order(std::size_t n, unsigned threads,
                               const std::function<void(std::size_t)>& work,
                               const std::function<void(std::size_t)>& report,
                               const std::vector<std::size_t>* take) {
  if (threads <= 1 || n <= 1) {
    for (std::size_t i = 0; i < n; ++i) {
      work(i);
      report(i);
    }
    return;
  }
  auto piece = [&](std::size_t k) { return take ? (*take)[k] : k; };
  // Only the reporter ever waits, and only a worker that finishes the piece it waits for wakes
  // it.
  std::vector<char> done(n, 0);
  std::size_t awaited = 0;
  std::mutex m;
  std::condition_variable piece_done;
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads && t < n; ++t)
    pool.emplace_back([&] {
      for (std::size_t k = next++; k < n; k = next++) {
        const std::size_t i = piece(k);
        work(i);
        bool wake;
        {
          std::lock_guard<std::mutex> lock(m);
          done[i] = 1;
          wake = i == awaited;
        }
        if (wake) piece_done.notify_one();
      }
    });
  for (std::size_t i = 0; i < n; ++i) {
    {
      std::unique_lock<std::mutex> lock(m);
      awaited = i;
      piece_done.wait(lock, [&] { return done[i] != 0; });
    }
    report(i);
  }
  for (std::thread& t : pool) t.join();
}

void parallel_for(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& work) {
  if (threads <= 1 || n <= 1) {
    for (std::size_t i = 0; i < n; ++i) work(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads && t < n; ++t)
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < n; i = next++) work(i);
    });
  for (std::thread& t : pool) t.join();
}

}  // namespace scrivlox
