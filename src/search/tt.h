// Transposition table: 2^18 buckets (by default) of two slots, slot 0 kept by depth and
// slot 1 always replaced. Engine-to-move and opponent-to-move positions use
// neighbouring buckets and a side code, since the key ignores the side.
#pragma once
#include <cstdint>

#include "core/board.h"

namespace tamsin {

// The table's size at start: 2^18 buckets.
constexpr int TT_BUCKETS = 1 << 18;
constexpr uint32_t TT_MASK = TT_BUCKETS - 1;

constexpr int BOUND_NONE = 0, BOUND_EXACT = 1, BOUND_UPPER = 2, BOUND_LOWER = 3;
constexpr int SIDE_ENGINE = 1, SIDE_OPPONENT = 2;
// Bucket offsets added to the low key word.
constexpr uint32_t ENGINE_BUCKET_OFFSET = 1, OPP_BUCKET_OFFSET = 2;

struct TTBucket {
  Key key[2];
  uint8_t bound[2];
  int16_t score[2];
  int8_t depth[2];
  uint8_t side[2];
  uint8_t from[2];
  uint8_t to[2];
};

// The table in use (tt_buckets buckets, a power of two) and its index mask.
extern TTBucket* tt;
extern uint32_t tt_buckets;
extern uint32_t tt_mask;

inline uint32_t tt_bucket_index(uint32_t key_lo, uint32_t offset) { return (key_lo + offset) & tt_mask; }

// Replaces the table by a cleared one of `buckets` buckets (a power of two,
// at least 2; anything else is refused with false and nothing changed). The
// one place the table is allocated after start: never called while a search
// runs. When the memory cannot be had, the table keeps its size (cleared) and
// the answer is false.
bool tt_resize(uint32_t buckets);

void tt_store_engine(int from, int to, int alpha, int beta, int score);
void tt_store_opponent(int from, int to, int beta, int alpha, int score);
void tt_delete_engine(uint32_t key_lo, uint32_t key_hi);
void tt_delete_opponent(uint32_t key_lo, uint32_t key_hi);
void tt_clear();
// Slots in use per thousand, counted over the first buckets of the table.
int tt_permille_used();

// Outcome of a probe for remaining depth d with the window (alpha, beta).
enum class ProbeResult { None, Cutoff };

// The probe rule of both searches: slot 0, then slot 1; the first slot whose
// key equals `hash_key`, whose depth is at least d and whose side code
// matches decides. An exact entry, a lower bound >= beta or an upper bound
// <= alpha is a cutoff with its score; otherwise the window may narrow.
// `slot` receives the deciding slot (-1 when none), `bucket` the bucket read.
ProbeResult tt_probe(int side, int d, int& alpha, int& beta, int& score, int& slot, const TTBucket*& bucket);

// The probe of a quiescence node: the rule above, nothing else read.
ProbeResult tt_probe_window(int side, int d, int& alpha, int& beta, int& score);

// The probe of a full-width node: the rule above and, without a cutoff, the
// move to try first in from/to: the deciding slot's, else slot 0's when its
// key and side match and it holds a move, else slot 1's when its key and side
// match. from/to are left as they are when no slot offers a move this way.
ProbeResult tt_probe_node(int side, int d, int& alpha, int& beta, int& score, int& from, int& to);

// Score of the child position after a move, as the enhanced transposition
// cutoff reads it: the entry's score when the first usable slot decides the
// window (alpha, beta); `fallback` otherwise.
int tt_child_score(int side, int d, int alpha, int beta, int fallback);

}  // namespace tamsin
