// Making and unmaking a move in place on the worker's board. The full
// form keeps both keys and the material balance, the light form only
// `hash_key`, the bare form (exchange sequences) neither. Unmake restores the
// board and the mover's list; the caller restores the keys from its copies.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "core/castle.h"
#include "search/search_side.h"
#include "eval/eval.h"
#include "search/tt.h"
#include "search/worker.h"

namespace tamsin {

// MakeForm and MoveRecord: search/worker.h.


// The first entry of the side's list naming `from` now names `to`; the king
// square follows the king. Only a king move moves it: once a king has been
// captured (a search below an illegal move) its stale square can be the
// from- or to-square of another piece, which must not drag it along.
template <class S>
inline void Worker::relocate_in_list(int from, int to, int piece) {
  int32_t* list = S::piece_list(*this);
  const int end = S::list_end(*this);
  for (int i = 0; i < end; ++i) {
    if (list[i] == from) {
      list[i] = to;
      break;
    }
  }
  if (piece == S::king && S::king_sq(*this) == from) S::king_sq(*this) = to;
}

inline const Key& zkey(int code, int sq) { return zobrist[code * 128 + sq]; }

// Plays from -> to for side S and returns the change of the material
// balance (full form only; 0 otherwise).
template <class S, MakeForm F>
inline int Worker::make_move(int from, int to, MoveRecord& r) {
  const int p = board[from];
  const int v = board[to];
  r = MoveRecord{from, to, p, v, false};
  relocate_in_list<S>(from, to, p);
  board[from] = EMPTY;
  board[to] = p;
  int dm = 0;
  if constexpr (F != MakeForm::Bare) {
    hash_key ^= zkey(v, to);
    hash_key ^= zkey(p, to);
    hash_key ^= zkey(p, from);
  }
  if constexpr (F == MakeForm::Full) {
    if (v == S::enemy_pawn) pawn_key ^= zkey(v, to);
  }
  if (p == S::pawn) {
    if constexpr (F == MakeForm::Full) {
      // The pawn key keeps the pawn on the promotion square.
      pawn_key ^= zkey(p, to);
      pawn_key ^= zkey(p, from);
    }
    if (S::promotes(to)) {
      // Inside the search a pawn always becomes a queen.
      board[to] = S::queen;
      if constexpr (F != MakeForm::Bare) {
        hash_key ^= zkey(S::queen, to);
        hash_key ^= zkey(p, to);
      }
      if constexpr (F == MakeForm::Full) {
        // Engine: + (queen - pawn); opponent: + (pawn - queen).
        dm += S::sign * (material_value[S::queen] - material_value[S::pawn]);
        r.pawn_kept_in_key = true;
#if TAMSIN_DEBUG_CHECKS
        debug_promoted_pawns ^= zkey(p, to);
#endif
      }
    }
  }
  // A capture: engine + material_value[victim], opponent - material_value[victim].
  if constexpr (F == MakeForm::Full) {
    dm += S::sign * material_value[v];
    // The child's table bucket (the enemy to move) and its evaluation and
    // pawn-structure cache entries are probed soon: start fetching them now.
    __builtin_prefetch(&table->buckets[tt_bucket_index(hash_key.lo, S::is_engine ? OPP_BUCKET_OFFSET : ENGINE_BUCKET_OFFSET)]);
    __builtin_prefetch(&eval_cache[hash_key.lo & EVAL_CACHE_MASK]);
    __builtin_prefetch(&pawn_cache[pawn_key.lo & EVAL_CACHE_MASK]);
  }
  return dm;
}

template <class S>
inline void Worker::unmake_move(const MoveRecord& r) {
  relocate_in_list<S>(r.to, r.from, r.piece);
  board[r.to] = r.victim;
  board[r.from] = r.piece;
#if TAMSIN_DEBUG_CHECKS
  if (r.pawn_kept_in_key) debug_promoted_pawns ^= zkey(r.piece, r.to);
#endif
}

// The engine's castling: king and rook move, both keys are recomputed from
// the board. The unmake takes both keys back from the caller's copies (the
// pawn key too: a recomputed pawn key lacks the pawns that promoted earlier
// on the search path and stay in the incremental key).

inline void Worker::make_castle_move(int code) {
  make_castle(code);
  compute_keys();
#if TAMSIN_DEBUG_CHECKS
  debug_promoted_saved[ply] = debug_promoted_pawns;
  debug_promoted_pawns = Key{};
#endif
}

inline void Worker::unmake_castle_move(int code, const Key& saved_hash, const Key& saved_pawn) {
  unmake_castle(code);
  hash_key = saved_hash;
  pawn_key = saved_pawn;
#if TAMSIN_DEBUG_CHECKS
  debug_promoted_pawns = debug_promoted_saved[ply];
#endif
}

}  // namespace tamsin
