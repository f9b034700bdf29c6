// The seam's table sizes: the transposition table within a number of
// megabytes, alone or beside the tables of fixed size.
#include <cstdint>

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/learn.h"
#include "core/geometry.h"
#include "core/position_history.h"
#include "engine/engine.h"
#include "io/io.h"
#include "movegen/movelist.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/tt.h"

namespace tamsin::engine {

namespace {

constexpr int64_t MB = 1 << 20;
constexpr uint32_t SMALLEST_TABLE = 1u << 10;  // buckets

// The largest power of two of buckets within `bytes`, at least the smallest table.
uint32_t buckets_within(int64_t bytes) {
  uint32_t buckets = SMALLEST_TABLE;
  while (buckets < (1u << 31) && static_cast<int64_t>(buckets) * 2 * static_cast<int64_t>(sizeof(TTBucket)) <= bytes)
    buckets *= 2;
  return buckets;
}

// Half the machine's memory: a larger table would be cleared into swap or
// end the process when the memory promised is touched.
int64_t largest_table_bytes() {
  const int64_t memory = physical_memory_bytes();
  return memory > 0 ? memory / 2 : int64_t{1} << 40;
}

bool resize_within(int64_t bytes) {
  const uint32_t buckets = buckets_within(bytes);
  if (static_cast<int64_t>(buckets) * static_cast<int64_t>(sizeof(TTBucket)) > largest_table_bytes()) return false;
  return tt_resize(buckets);
}

}  // namespace

int64_t fixed_table_bytes() {
  return static_cast<int64_t>(book_from.bytes() + book_to.bytes() + sizeof attack_bits + sizeof rank_distance +
                              sizeof file_distance + sizeof king_tropism + sizeof history + sizeof move_from +
                              sizeof move_to + sizeof move_score + sizeof move_material + sizeof learn_key +
                              sizeof learn_score + sizeof learn_from + sizeof learn_to + sizeof learn_depth +
                              sizeof pv_from + sizeof pv_to + sizeof root_lines + sizeof position_history);
}

bool set_hash_mb(int mb) {
  if (mb < 1) mb = 1;
  return resize_within(static_cast<int64_t>(mb) * MB);
}

bool set_memory_mb(int mb) {
  if (mb < 1) mb = 1;
  return resize_within(static_cast<int64_t>(mb) * MB - fixed_table_bytes());
}

int hash_mb() { return static_cast<int>(static_cast<int64_t>(tt_buckets) * static_cast<int64_t>(sizeof(TTBucket)) / MB); }

int default_hash_mb() { return static_cast<int>(static_cast<int64_t>(TT_BUCKETS) * static_cast<int64_t>(sizeof(TTBucket)) / MB); }

void clear_hash() { tt_clear(); }

void set_threads(int n) { game_session.helpers.set_threads(n); }

int threads() { return game_session.helpers.threads(); }

int max_threads() { return MAX_THREADS; }

}  // namespace tamsin::engine
