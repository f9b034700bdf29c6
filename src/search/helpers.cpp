#include "search/helpers.h"

#include <algorithm>

#include "search/worker.h"

namespace tamsin {

struct HelperPool::Helper {
  // `generation`: the pool's searches so far, none of them this helper's to
  // run; it waits for the next.
  Helper(TranspositionTable& table, int index, uint64_t generation)
      : worker(table), index(index), seen_generation(generation) {}

  Worker worker;
  int index;
  // The main worker's root moves at the start of the search.
  int32_t root_from[MOVE_STORE_SIZE + 1] = {};
  int32_t root_to[MOVE_STORE_SIZE + 1] = {};
  int root_count = 0;
  std::atomic<int64_t> nodes{0};
  uint64_t seen_generation;
  std::thread thread;
};

HelperPool::HelperPool(TranspositionTable& table) : table_(table) {}

HelperPool::~HelperPool() { end_threads(); }

void HelperPool::end_threads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (auto& h : helpers_)
    if (h->thread.joinable()) h->thread.join();
  helpers_.clear();
  quit_ = false;
}

bool HelperPool::set_threads(int threads) {
  if (started_) return false;
  threads = std::clamp(threads, 1, MAX_THREADS);
  if (threads == this->threads()) return true;
  end_threads();
  searches_begun_.store(0, std::memory_order_relaxed);
  for (int i = 1; i < threads; ++i) {
    auto h = std::make_unique<Helper>(table_, i, generation_);
    Worker& w = h->worker;
    Helper* self = h.get();
    // A helper hears the stop and tells its node count at its poll; its
    // thinking lines go nowhere; its root moves are the main worker's.
    w.hooks.poll = [this, self] {
      self->nodes.store(self->worker.node_count, std::memory_order_relaxed);
      if (stopping_.load(std::memory_order_relaxed)) self->worker.stop_search = STOP_AT_ONCE;
    };
    w.hooks.output = [](const char*) {};
    w.hooks.root_filter = [self](int end) {
      Worker& hw = self->worker;
      int kept = ROOT_BLOCK - 1;
      for (int i = ROOT_BLOCK; i <= end; ++i) {
        bool listed = false;
        for (int k = 0; k < self->root_count && !listed; ++k)
          listed = hw.move_from[i] == self->root_from[k] && hw.move_to[i] == self->root_to[k];
        if (listed) hw.swap_slots(++kept, i);
      }
      return kept;
    };
    w.learning_file_enabled = false;
    helpers_.push_back(std::move(h));
  }
  for (auto& h : helpers_) h->thread = std::thread([this, hp = h.get()] { run(*hp); });
  return true;
}

void HelperPool::start(const Worker& main) {
  if (helpers_.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  started_ = true;
  stopping_.store(false, std::memory_order_relaxed);
  for (auto& h : helpers_) {
    Worker& w = h->worker;
    static_cast<Board&>(w) = static_cast<const Board&>(main);
    static_cast<LearnTable&>(w) = static_cast<const LearnTable&>(main);
    w.learning_file_enabled = false;
    h->root_count = 0;
    for (int i = ROOT_BLOCK; i <= main.move_end; ++i) {
      h->root_from[h->root_count] = main.move_from[i];
      h->root_to[h->root_count] = main.move_to[i];
      ++h->root_count;
    }
    // Half the helpers start one iteration deeper, every fourth two.
    w.depth_skip = h->index % 2 + (h->index % 4 == 3 ? 1 : 0);
    // Thinking on no clock: a helper runs until it is stopped.
    w.pondering = 1;
    w.think_depth_cap = 50;
    w.stop_search = STOP_NONE;
    h->nodes.store(0, std::memory_order_relaxed);
  }
  searching_ = static_cast<int>(helpers_.size());
  ++generation_;
  lock.unlock();
  wake_.notify_all();
}

void HelperPool::stop() {
  if (helpers_.empty()) return;
  stopping_.store(true, std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return searching_ == 0; });
  started_ = false;
}

int64_t HelperPool::nodes() const {
  int64_t n = 0;
  for (const auto& h : helpers_) n += h->nodes.load(std::memory_order_relaxed);
  return n;
}

void HelperPool::run(Helper& h) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || h.seen_generation != generation_; });
    if (quit_) return;
    h.seen_generation = generation_;
    searches_begun_.fetch_add(1, std::memory_order_relaxed);
    lock.unlock();
    h.worker.think();
    h.nodes.store(h.worker.node_count, std::memory_order_relaxed);
    lock.lock();
    if (--searching_ == 0) done_.notify_all();
  }
}

}  // namespace tamsin
