// Consistency checks of the search state, compiled in with
// TAMSIN_DEBUG_CHECKS: at every node the incremental keys must equal a fresh
// computation, and every unmake must restore the board, both piece lists (as
// sets of squares), both king squares and both keys. A mismatch aborts.
#pragma once

#include "core/board.h"

namespace tamsin {

#if TAMSIN_DEBUG_CHECKS

struct PositionSnapshot {
  int32_t cells[BOARD_CELLS];
  int32_t engine_list[PIECE_LIST_SIZE];
  int32_t opp_list[PIECE_LIST_SIZE];
  int32_t engine_end, opp_end;
  int32_t engine_king, opp_king;
  Key hash, pawn;
};

// Worker::snapshot_position(s) (search/worker.h) takes the worker's
// position; Worker::verify_restored(s, where) aborts with a message naming
// `where` when the position differs from `s`; Worker::verify_keys(where)
// aborts when hash_key / pawn_key differ from a fresh computation (the pawn
// key after allowing for the pawns promoted on the search path).

#define TAMSIN_CHECK_KEYS(where) verify_keys(where)
#define TAMSIN_SNAPSHOT(name)     \
  ::tamsin::PositionSnapshot name; \
  snapshot_position(name)
#define TAMSIN_CHECK_RESTORED(name, where) verify_restored(name, where)

#else

#define TAMSIN_CHECK_KEYS(where) ((void)0)
#define TAMSIN_SNAPSHOT(name) ((void)0)
#define TAMSIN_CHECK_RESTORED(name, where) ((void)0)

#endif

}  // namespace tamsin
