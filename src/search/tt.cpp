#include "search/tt.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "search/search_state.h"

namespace tamsin {

// Field widths of a slot: 8-bit bound, side and move squares, 16-bit score,
// signed 8-bit depth.
static_assert(sizeof(TTBucket{}.bound[0]) == 1 && sizeof(TTBucket{}.score[0]) == 2 && sizeof(TTBucket{}.depth[0]) == 1);
static_assert(sizeof(TTBucket{}.side[0]) == 1 && sizeof(TTBucket{}.from[0]) == 1 && sizeof(TTBucket{}.to[0]) == 1);
static_assert(static_cast<int8_t>(-1) < 0);

namespace {
// The table's memory: allocated at start, replaced only by tt_resize.
std::unique_ptr<TTBucket[]> table_memory(new TTBucket[TT_BUCKETS]());
}  // namespace

TTBucket* tt = table_memory.get();
uint32_t tt_buckets = TT_BUCKETS;
uint32_t tt_mask = TT_MASK;

bool tt_resize(uint32_t buckets) {
  if (buckets < 2 || (buckets & (buckets - 1)) != 0) return false;
  if (buckets != tt_buckets) {
    // The old table goes first, so that the two never stand together.
    table_memory.reset();
    table_memory.reset(new (std::nothrow) TTBucket[buckets]);
    if (!table_memory) {
      table_memory.reset(new (std::nothrow) TTBucket[tt_buckets]);
      tt = table_memory.get();
      if (tt == nullptr) std::abort();  // not even the old size fits again
      tt_clear();
      return false;
    }
    tt = table_memory.get();
  }
  tt_buckets = buckets;
  tt_mask = buckets - 1;
  tt_clear();
  return true;
}

int tt_permille_used() {
  const uint32_t sample = tt_buckets < 500 ? tt_buckets : 500;
  int used = 0;
  for (uint32_t i = 0; i < sample; ++i)
    for (int s = 0; s < 2; ++s) used += tt[i].bound[s] != BOUND_NONE ? 1 : 0;
  return static_cast<int>(used * 1000 / (2 * sample));
}

namespace {

// Chooses the slot for a store at remaining depth d: slot 0 when d is at least
// its depth (the old slot 0 moves to slot 1 first), else slot 1.
int store_slot(TTBucket& b, int d) {
  if (d >= b.depth[0]) {
    b.key[1] = b.key[0];
    b.bound[1] = b.bound[0];
    b.score[1] = b.score[0];
    b.depth[1] = b.depth[0];
    b.side[1] = b.side[0];
    b.from[1] = b.from[0];
    b.to[1] = b.to[0];
    return 0;
  }
  return 1;
}

void write_slot(TTBucket& b, int s, int d, int side, int from, int to, int bound, int score) {
  b.key[s] = hash_key;
  b.depth[s] = static_cast<int8_t>(d);
  b.side[s] = static_cast<uint8_t>(side);
  // A store without a move keeps the move the slot already holds.
  if (from != 0) {
    b.from[s] = static_cast<uint8_t>(from);
    b.to[s] = static_cast<uint8_t>(to);
  }
  b.bound[s] = static_cast<uint8_t>(bound);
  b.score[s] = static_cast<int16_t>(score);
}

void erase_slot(TTBucket& b, int s) {
  b.key[s] = Key{};
  b.bound[s] = 0;
  b.score[s] = 0;
  b.depth[s] = 0;
  b.side[s] = 0;
  b.from[s] = 0;
  b.to[s] = 0;
}

void tt_delete(uint32_t lo, uint32_t hi, uint32_t offset) {
  TTBucket& b = tt[tt_bucket_index(lo, offset)];
  const Key k{lo, hi};
  if (b.key[1] == k) erase_slot(b, 1);
  if (b.key[0] == k) erase_slot(b, 0);
}

}  // namespace

void tt_store_engine(int from, int to, int alpha, int beta, int score) {
  if (stop_search) return;
  TTBucket& b = tt[tt_bucket_index(hash_key.lo, ENGINE_BUCKET_OFFSET)];
  const int d = depth_limit - ply;
  const int s = store_slot(b, d);
  // Engine order of the tests: a fail high wins over a fail low when the
  // window is empty.
  if (score >= beta) write_slot(b, s, d, SIDE_ENGINE, from, to, BOUND_LOWER, beta);
  else if (score <= alpha) write_slot(b, s, d, SIDE_ENGINE, from, to, BOUND_UPPER, alpha);
  else write_slot(b, s, d, SIDE_ENGINE, from, to, BOUND_EXACT, score);
}

void tt_store_opponent(int from, int to, int beta, int alpha, int score) {
  if (stop_search) return;
  TTBucket& b = tt[tt_bucket_index(hash_key.lo, OPP_BUCKET_OFFSET)];
  const int d = depth_limit - ply;
  const int s = store_slot(b, d);
  // Opponent order of the tests: a fail low (the opponent's cutoff) wins.
  if (score <= alpha) write_slot(b, s, d, SIDE_OPPONENT, from, to, BOUND_UPPER, alpha);
  else if (score >= beta) write_slot(b, s, d, SIDE_OPPONENT, from, to, BOUND_LOWER, beta);
  else write_slot(b, s, d, SIDE_OPPONENT, from, to, BOUND_EXACT, score);
}

void tt_delete_engine(uint32_t key_lo, uint32_t key_hi) { tt_delete(key_lo, key_hi, ENGINE_BUCKET_OFFSET); }
void tt_delete_opponent(uint32_t key_lo, uint32_t key_hi) { tt_delete(key_lo, key_hi, OPP_BUCKET_OFFSET); }

void tt_clear() {
  for (uint32_t i = 0; i < tt_buckets; ++i) tt[i] = TTBucket{};
}

namespace {

const TTBucket& side_bucket(int side) {
  return tt[tt_bucket_index(hash_key.lo, side == SIDE_ENGINE ? ENGINE_BUCKET_OFFSET : OPP_BUCKET_OFFSET)];
}

inline bool holds(const TTBucket& b, int s, int side) { return b.key[s] == hash_key && b.side[s] == side; }

ProbeResult probe_slots(const TTBucket& b, int side, int d, int& alpha, int& beta, int& score, int& slot) {
  slot = -1;
  for (int s = 0; s < 2; ++s) {
    if (!holds(b, s, side) || b.depth[s] < d) continue;
    slot = s;
    const int v = b.score[s];
    switch (b.bound[s]) {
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

}  // namespace

ProbeResult tt_probe(int side, int d, int& alpha, int& beta, int& score, int& slot, const TTBucket*& bucket) {
  const TTBucket& b = side_bucket(side);
  bucket = &b;
  return probe_slots(b, side, d, alpha, beta, score, slot);
}

ProbeResult tt_probe_window(int side, int d, int& alpha, int& beta, int& score) {
  int slot = -1;
  return probe_slots(side_bucket(side), side, d, alpha, beta, score, slot);
}

ProbeResult tt_probe_node(int side, int d, int& alpha, int& beta, int& score, int& from, int& to) {
  const TTBucket& b = side_bucket(side);
  int slot = -1;
  if (probe_slots(b, side, d, alpha, beta, score, slot) == ProbeResult::Cutoff) return ProbeResult::Cutoff;
  // A slot too shallow to decide still offers its move: slot 0's when it
  // holds one, else slot 1's.
  if (slot < 0) {
    if (holds(b, 0, side) && b.from[0] != 0) slot = 0;
    else if (holds(b, 1, side)) slot = 1;
  }
  if (slot >= 0) {
    from = b.from[slot];
    to = b.to[slot];
  }
  return ProbeResult::None;
}

int tt_child_score(int side, int d, int alpha, int beta, int fallback) {
  int score = 0;
  return tt_probe_window(side, d, alpha, beta, score) == ProbeResult::Cutoff ? score : fallback;
}

}  // namespace tamsin
