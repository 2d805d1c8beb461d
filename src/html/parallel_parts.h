// Writing many pieces of output on all processors while they leave in their order: each piece is
// rendered into a text by one of several threads, and one consumer takes the texts in turn (and
// writes them). Only a window of pieces is held at a time, so memory stays bounded however many
// pieces there are. A render function must only read shared data.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace scrivlox {

// render(i, out) makes piece i; consume(i, text) takes it and returns false to stop early.
// Returns false when a consumer stopped. threads <= 1 renders in the calling thread.
bool render_in_order(std::size_t pieces, unsigned threads,
                     const std::function<void(std::size_t, std::string&)>& render,
                     const std::function<bool(std::size_t, std::string&)>& consume);

// Calls work(i) for every i below n on the threads, and report(i) in the calling thread in the
// order of i, each once work(i) is done. The workers never wait for the reports: what work(i)
// leaves for report(i) is the caller's to keep (one slot per piece), and it should be small.
// The pieces are taken up in the order of `take` (a permutation of 0..n-1) when it is given.
void work_then_report_in_order(std::size_t n, unsigned threads,
                               const std::function<void(std::size_t)>& work,
                               const std::function<void(std::size_t)>& report,
                               const std::vector<std::size_t>* take = nullptr);

// Calls work(i) for every i below n, spread over the threads; the order is not kept.
void parallel_for(std::size_t n, unsigned threads, const std::function<void(std::size_t)>& work);

}  // namespace scrivlox
