#include "search/tt.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "search/search_state.h"
#include "search/worker.h"

namespace tamsin {

namespace {

uint64_t key_word(const Key& k) { return (static_cast<uint64_t>(k.hi) << 32) | k.lo; }

// The data word: bound, score, depth, side, from and to, a byte each but the
// score's two.
uint64_t pack(const TTEntry& e) {
  return static_cast<uint64_t>(e.bound) | static_cast<uint64_t>(static_cast<uint16_t>(e.score)) << 8 |
         static_cast<uint64_t>(static_cast<uint8_t>(e.depth)) << 24 | static_cast<uint64_t>(e.side) << 32 |
         static_cast<uint64_t>(e.from) << 40 | static_cast<uint64_t>(e.to) << 48;
}

}  // namespace

static_assert(sizeof(TTBucket) == 32, "two slots of two words");
static_assert(std::atomic<uint64_t>::is_always_lock_free);

// Relaxed loads and stores: a slot carries no other memory with it, and the
// check word tells a whole slot from a torn one.
TTEntry TTSlot::load() const {
  const uint64_t d = data.load(std::memory_order_relaxed);
  const uint64_t k = check.load(std::memory_order_relaxed) ^ d;
  TTEntry e;
  e.key = Key{static_cast<uint32_t>(k), static_cast<uint32_t>(k >> 32)};
  e.bound = static_cast<uint8_t>(d);
  e.score = static_cast<int16_t>(static_cast<uint16_t>(d >> 8));
  e.depth = static_cast<int8_t>(static_cast<uint8_t>(d >> 24));
  e.side = static_cast<uint8_t>(d >> 32);
  e.from = static_cast<uint8_t>(d >> 40);
  e.to = static_cast<uint8_t>(d >> 48);
  return e;
}

void TTSlot::store(const TTEntry& e) {
  const uint64_t d = pack(e);
  data.store(d, std::memory_order_relaxed);
  check.store(key_word(e.key) ^ d, std::memory_order_relaxed);
}

TranspositionTable::TranspositionTable() : memory(new TTBucket[TT_BUCKETS]()), buckets(memory.get()) {}

bool TranspositionTable::resize(uint32_t new_count) {
  if (new_count < 2 || (new_count & (new_count - 1)) != 0) return false;
  if (new_count != count) {
    // The old table goes first, so that the two never stand together.
    memory.reset();
    memory.reset(new (std::nothrow) TTBucket[new_count]);
    if (!memory) {
      memory.reset(new (std::nothrow) TTBucket[count]);
      buckets = memory.get();
      if (buckets == nullptr) std::abort();  // not even the old size fits again
      clear();
      return false;
    }
    buckets = memory.get();
  }
  count = new_count;
  mask = new_count - 1;
  clear();
  return true;
}

void TranspositionTable::clear() {
  for (uint32_t i = 0; i < count; ++i)
    for (TTSlot& s : buckets[i].slot) s.store(TTEntry{});
}

int TranspositionTable::permille_used() const {
  const uint32_t sample = count < 500 ? count : 500;
  int used = 0;
  for (uint32_t i = 0; i < sample; ++i)
    for (const TTSlot& s : buckets[i].slot) used += s.load().bound != BOUND_NONE ? 1 : 0;
  return static_cast<int>(used * 1000 / (2 * sample));
}

// A store at remaining depth d: into slot 0 when d is at least its depth
// (the old slot 0 moves to slot 1 first), else into slot 1. A store without
// a move keeps the move the slot already holds.
void Worker::write_slot(TTBucket& b, int d, int side, int from, int to, int bound, int score) const {
  const TTEntry first = b.slot[0].load();
  int s = 1;
  TTEntry e = b.slot[1].load();
  if (d >= first.depth) {
    b.slot[1].store(first);
    s = 0;
    e = first;
  }
  e.key = hash_key;
  e.depth = static_cast<int8_t>(d);
  e.side = static_cast<uint8_t>(side);
  if (from != 0) {
    e.from = static_cast<uint8_t>(from);
    e.to = static_cast<uint8_t>(to);
  }
  e.bound = static_cast<uint8_t>(bound);
  e.score = static_cast<int16_t>(score);
  b.slot[s].store(e);
}

void Worker::tt_delete(uint32_t lo, uint32_t hi, uint32_t offset) {
  TTBucket& b = table->buckets[tt_bucket_index(lo, offset)];
  const Key k{lo, hi};
  if (b.slot[1].load().key == k) b.slot[1].store(TTEntry{});
  if (b.slot[0].load().key == k) b.slot[0].store(TTEntry{});
}

void Worker::tt_store_engine(int from, int to, int alpha, int beta, int score) {
  if (stop_search) return;
  TTBucket& b = table->buckets[tt_bucket_index(hash_key.lo, ENGINE_BUCKET_OFFSET)];
  const int d = depth_limit - ply;
  // Engine order of the tests: a fail high wins over a fail low when the
  // window is empty.
  if (score >= beta) write_slot(b, d, SIDE_ENGINE, from, to, BOUND_LOWER, beta);
  else if (score <= alpha) write_slot(b, d, SIDE_ENGINE, from, to, BOUND_UPPER, alpha);
  else write_slot(b, d, SIDE_ENGINE, from, to, BOUND_EXACT, score);
}

void Worker::tt_store_opponent(int from, int to, int beta, int alpha, int score) {
  if (stop_search) return;
  TTBucket& b = table->buckets[tt_bucket_index(hash_key.lo, OPP_BUCKET_OFFSET)];
  const int d = depth_limit - ply;
  // Opponent order of the tests: a fail low (the opponent's cutoff) wins.
  if (score <= alpha) write_slot(b, d, SIDE_OPPONENT, from, to, BOUND_UPPER, alpha);
  else if (score >= beta) write_slot(b, d, SIDE_OPPONENT, from, to, BOUND_LOWER, beta);
  else write_slot(b, d, SIDE_OPPONENT, from, to, BOUND_EXACT, score);
}

void Worker::tt_delete_engine(uint32_t key_lo, uint32_t key_hi) { tt_delete(key_lo, key_hi, ENGINE_BUCKET_OFFSET); }
void Worker::tt_delete_opponent(uint32_t key_lo, uint32_t key_hi) { tt_delete(key_lo, key_hi, OPP_BUCKET_OFFSET); }

const TTBucket& Worker::side_bucket(int side) const {
  return table->buckets[tt_bucket_index(hash_key.lo, side == SIDE_ENGINE ? ENGINE_BUCKET_OFFSET : OPP_BUCKET_OFFSET)];
}

ProbeResult Worker::probe_slots(const TTEntry (&e)[2], int side, int d, int& alpha, int& beta, int& score,
                                int& slot) const {
  slot = -1;
  for (int s = 0; s < 2; ++s) {
    if (!holds(e[s], side) || e[s].depth < d) continue;
    slot = s;
    const int v = e[s].score;
    switch (e[s].bound) {
      case BOUND_EXACT:
        score = v;
        return ProbeResult::Cutoff;
      case BOUND_LOWER:
        if (v >= beta) {
          score = v;
          return ProbeResult::Cutoff;
        }
        if (v > alpha) alpha = v;
        break;
      case BOUND_UPPER:
        if (v <= alpha) {
          score = v;
          return ProbeResult::Cutoff;
        }
        if (v < beta) beta = v;
        break;
      default:
        break;
    }
    return ProbeResult::None;
  }
  return ProbeResult::None;
}

void Worker::load_bucket(int side, TTEntry (&e)[2]) const {
  const TTBucket& b = side_bucket(side);
  e[0] = b.slot[0].load();
  e[1] = b.slot[1].load();
}

ProbeResult Worker::tt_probe(int side, int d, int& alpha, int& beta, int& score, int& slot,
                             const TTBucket*& bucket) {
  bucket = &side_bucket(side);
  TTEntry e[2];
  load_bucket(side, e);
  return probe_slots(e, side, d, alpha, beta, score, slot);
}

ProbeResult Worker::tt_probe_window(int side, int d, int& alpha, int& beta, int& score) {
  TTEntry e[2];
  load_bucket(side, e);
  int slot = -1;
  return probe_slots(e, side, d, alpha, beta, score, slot);
}

ProbeResult Worker::tt_probe_node(int side, int d, int& alpha, int& beta, int& score, int& from, int& to) {
  TTEntry e[2];
  load_bucket(side, e);
  int slot = -1;
  if (probe_slots(e, side, d, alpha, beta, score, slot) == ProbeResult::Cutoff) return ProbeResult::Cutoff;
  // A slot too shallow to decide still offers its move: slot 0's when it
  // holds one, else slot 1's.
  if (slot < 0) {
    if (holds(e[0], side) && e[0].from != 0) slot = 0;
    else if (holds(e[1], side)) slot = 1;
  }
  if (slot >= 0) {
    from = e[slot].from;
    to = e[slot].to;
  }
  return ProbeResult::None;
}

int Worker::tt_child_score(int side, int d, int alpha, int beta, int fallback) {
  int score = 0;
  return tt_probe_window(side, d, alpha, beta, score) == ProbeResult::Cutoff ? score : fallback;
}

}  // namespace tamsin
