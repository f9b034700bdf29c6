// Transposition table: 2^18 buckets (by default) of two slots, slot 0 kept by depth and
// slot 1 always replaced. Engine-to-move and opponent-to-move positions use
// neighbouring buckets and a side code, since the key ignores the side.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/board.h"

namespace tamsin {

// The table's size at start: 2^18 buckets.
constexpr int TT_BUCKETS = 1 << 18;
constexpr uint32_t TT_MASK = TT_BUCKETS - 1;

constexpr int BOUND_NONE = 0, BOUND_EXACT = 1, BOUND_UPPER = 2, BOUND_LOWER = 3;
constexpr int SIDE_ENGINE = 1, SIDE_OPPONENT = 2;
// Bucket offsets added to the low key word.
constexpr uint32_t ENGINE_BUCKET_OFFSET = 1, OPP_BUCKET_OFFSET = 2;

// One slot as the search reads it: the key it was stored under and its data.
struct TTEntry {
  Key key;
  uint8_t bound = 0;
  int16_t score = 0;
  int8_t depth = 0;
  uint8_t side = 0;
  uint8_t from = 0;
  uint8_t to = 0;
};

// One slot as the table keeps it: two words that workers on other threads
// may write at any time. `data` packs the entry's fields; `check` is the key
// xor the data, so a slot whose two words come from two different stores
// (or from a store still under way) decodes to a key that matches no
// position, and is taken for empty. No lock on the probe path.
struct TTSlot {
  std::atomic<uint64_t> check{0};
  std::atomic<uint64_t> data{0};

  TTSlot() = default;
  // A copy (between searches only) copies both words.
  TTSlot(const TTSlot& o) : check(o.check.load(std::memory_order_relaxed)), data(o.data.load(std::memory_order_relaxed)) {}
  TTSlot& operator=(const TTSlot& o) {
    check.store(o.check.load(std::memory_order_relaxed), std::memory_order_relaxed);
    data.store(o.data.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }

  TTEntry load() const;
  void store(const TTEntry& e);
};

struct TTBucket {
  TTSlot slot[2];
};

// The transposition table: what searches share. One table serves every
// worker of a game (search/worker.h names it table); resized and cleared
// only while no search runs.
struct TranspositionTable {
  TranspositionTable();
  // Replaces the table by a cleared one of `buckets` buckets (a power of two,
  // at least 2; anything else is refused with false and nothing changed). The
  // one place the table is allocated after start: never called while a search
  // runs. When the memory cannot be had, the table keeps its size (cleared) and
  // the answer is false.
  bool resize(uint32_t new_count);
  void clear();
  // Slots in use per thousand, counted over the first buckets of the table.
  int permille_used() const;

  std::unique_ptr<TTBucket[]> memory;
  TTBucket* buckets = nullptr;  // `count` buckets, a power of two
  uint32_t count = TT_BUCKETS;
  uint32_t mask = TT_MASK;
};

// Worker::tt_store_engine(from, to, alpha, beta, score),
// Worker::tt_store_opponent(from, to, beta, alpha, score),
// Worker::tt_delete_engine(key_lo, key_hi), Worker::tt_delete_opponent(key_lo, key_hi):
// the worker's stores and deletions for its board's hash_key.

// Outcome of a probe for remaining depth d with the window (alpha, beta).
enum class ProbeResult { None, Cutoff };

// The probe rule of both searches: slot 0, then slot 1; the first slot whose
// key equals `hash_key`, whose depth is at least d and whose side code
// matches decides. An exact entry, a lower bound >= beta or an upper bound
// <= alpha is a cutoff with its score; otherwise the window may narrow.
// `slot` receives the deciding slot (-1 when none), `bucket` the bucket read.
// Worker::tt_probe(int side, int d, int& alpha, int& beta, int& score, int& slot, const TTBucket*& bucket).

// The probe of a quiescence node: the rule above, nothing else read.
// Worker::tt_probe_window(int side, int d, int& alpha, int& beta, int& score).

// The probe of a full-width node: the rule above and, without a cutoff, the
// move to try first in from/to: the deciding slot's, else slot 0's when its
// key and side match and it holds a move, else slot 1's when its key and side
// match. from/to are left as they are when no slot offers a move this way.
// Worker::tt_probe_node(int side, int d, int& alpha, int& beta, int& score, int& from, int& to).

// Score of the child position after a move, as the enhanced transposition
// cutoff reads it: the entry's score when the first usable slot decides the
// window (alpha, beta); `fallback` otherwise.
// Worker::tt_child_score(int side, int d, int alpha, int beta, int fallback).

}  // namespace tamsin
