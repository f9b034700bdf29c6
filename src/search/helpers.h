// The helper workers of a parallel search: threads that search the main
// worker's root at the same time, each on its own worker, sharing only the
// transposition table. The main worker alone decides the move, answers input
// and keeps the clock; a helper's results reach it only through the table.
//
// The threads are made when the count is set (between searches) and wait,
// parked, between searches: a search wakes them and ends them, and allocates
// nothing.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/tt.h"

namespace tamsin {

struct Worker;

constexpr int MAX_THREADS = 256;  // the main worker and its helpers

class HelperPool {
 public:
  explicit HelperPool(TranspositionTable& table);
  ~HelperPool();
  HelperPool(const HelperPool&) = delete;
  HelperPool& operator=(const HelperPool&) = delete;

  // The search's threads, the main one included: 1 means no helper. Clamped
  // to 1..MAX_THREADS. Between searches only: while the helpers search it
  // changes nothing and answers false.
  bool set_threads(int threads);
  int threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Starts every helper on the position of `main` (at its root, its root
  // moves listed in slots 128..move_end), then returns.
  void start(const Worker& main);
  // Tells the helpers to stop and waits until none searches.
  void stop();
  // The nodes the helpers have searched since their start, as last told.
  int64_t nodes() const;
  // The searches the helpers have begun, all together, since the count was
  // last set: one a helper a search.
  int64_t searches_begun() const { return searches_begun_.load(std::memory_order_relaxed); }

 private:
  struct Helper;
  void run(Helper& h);
  void end_threads();

  TranspositionTable& table_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  uint64_t generation_ = 0;
  int searching_ = 0;
  bool quit_ = false;
  bool started_ = false;  // from start to stop (the main worker's thread alone)
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> searches_begun_{0};
};

}  // namespace tamsin
