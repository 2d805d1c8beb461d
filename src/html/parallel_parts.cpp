// Pieces of output rendered on several threads and taken in order.
#include "html/parallel_parts.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace scrivlox {

namespace {
constexpr std::size_t kPiecesPerThread = 2;  // how far the renderers may run ahead
constexpr std::size_t kReservedText = 1 << 20;
constexpr std::size_t kStopped = SIZE_MAX;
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
  // No lock: a renderer claims the next piece by a counter and waits only while its piece is
  // beyond the window; the consumer waits only for a piece not yet made. A thread is woken
  // only when another waits for what it did (an atomic's wait and notify cost no system call
  // when nobody waits), not once per piece for every thread.
  const std::size_t window = std::size_t(threads) * kPiecesPerThread;
  std::vector<std::string> slots(window);
  std::unique_ptr<std::atomic<uint8_t>[]> ready(new std::atomic<uint8_t>[window]);
  for (std::size_t k = 0; k < window; ++k) ready[k].store(0, std::memory_order_relaxed);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> consumed{0};  // pieces taken; kStopped once the consumer stops
  auto worker = [&] {
    std::string text;
    text.reserve(kReservedText);
    for (;;) {
      const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= pieces) return;
      std::size_t c = consumed.load(std::memory_order_acquire);
      while (c != kStopped && i >= c + window) {
        consumed.wait(c, std::memory_order_acquire);
        c = consumed.load(std::memory_order_acquire);
      }
      if (c == kStopped) return;
      text.clear();
      render(i, text);
      // The slot is free: its last piece was taken before `consumed` passed i - window.
      slots[i % window].swap(text);
      ready[i % window].store(1, std::memory_order_release);
      ready[i % window].notify_one();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  bool ok = true;
  std::string text;
  for (std::size_t i = 0; i < pieces && ok; ++i) {
    std::atomic<uint8_t>& r = ready[i % window];
    while (r.load(std::memory_order_acquire) == 0) r.wait(0, std::memory_order_acquire);
    text.swap(slots[i % window]);
    r.store(0, std::memory_order_relaxed);
    consumed.store(i + 1, std::memory_order_release);
    consumed.notify_all();
    ok = consume(i, text);
  }
  if (!ok) {
    consumed.store(kStopped, std::memory_order_release);
    consumed.notify_all();
  }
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
