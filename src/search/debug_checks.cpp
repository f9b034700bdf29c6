#include "search/debug_checks.h"

#if TAMSIN_DEBUG_CHECKS

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "search/make.h"
#include "search/worker.h"

namespace tamsin {

namespace {

[[noreturn]] void fail(const char* what, const char* where, int ply) {
  std::fprintf(stderr, "search consistency check failed: %s (at %s, ply %d)\n", what, where, ply);
  std::abort();
}

// The squares a list names, sorted and without duplicates.
int list_set(const int32_t* list, int end, int32_t* out) {
  int n = 0;
  for (int i = 0; i < end && i < PIECE_LIST_SIZE; ++i) out[n++] = list[i];
  std::sort(out, out + n);
  return static_cast<int>(std::unique(out, out + n) - out);
}

bool same_set(const int32_t* a, int a_end, const int32_t* b, int b_end) {
  int32_t sa[PIECE_LIST_SIZE], sb[PIECE_LIST_SIZE];
  const int na = list_set(a, a_end, sa);
  const int nb = list_set(b, b_end, sb);
  return na == nb && std::equal(sa, sa + na, sb);
}

}  // namespace

void Worker::snapshot_position(PositionSnapshot& s) const {
  std::memcpy(s.cells, board, sizeof board);
  std::memcpy(s.engine_list, engine_piece_list, sizeof engine_piece_list);
  std::memcpy(s.opp_list, opp_piece_list, sizeof opp_piece_list);
  s.engine_end = engine_list_end;
  s.opp_end = opp_list_end;
  s.engine_king = engine_king_sq;
  s.opp_king = opp_king_sq;
  s.hash = hash_key;
  s.pawn = pawn_key;
}

void Worker::verify_restored(const PositionSnapshot& s, const char* where) const {
  for (int i = 0; i < BOARD_CELLS; ++i)
    if (board[i] != s.cells[i]) fail("board not restored", where, ply);
  if (engine_list_end != s.engine_end || opp_list_end != s.opp_end) fail("piece list length changed", where, ply);
  if (!same_set(engine_piece_list, engine_list_end, s.engine_list, s.engine_end))
    fail("engine piece list not restored", where, ply);
  if (!same_set(opp_piece_list, opp_list_end, s.opp_list, s.opp_end)) fail("opponent piece list not restored", where, ply);
  if (engine_king_sq != s.engine_king || opp_king_sq != s.opp_king) fail("king square not restored", where, ply);
  if (!(hash_key == s.hash) || !(pawn_key == s.pawn)) fail("keys not restored", where, ply);
}

void Worker::verify_keys(const char* where) {
  const Key hash = hash_key, pawn = pawn_key;
  compute_keys();
  const Key fresh_hash = hash_key, fresh_pawn = pawn_key;
  hash_key = hash;
  pawn_key = pawn;
  if (!(fresh_hash == hash)) fail("incremental hash_key differs from compute_keys", where, ply);
  // A pawn that promoted on the search path stays in the pawn key.
  Key expected_pawn = fresh_pawn;
  expected_pawn ^= debug_promoted_pawns;
  if (!(expected_pawn == pawn)) fail("incremental pawn_key differs from compute_keys", where, ply);
}

}  // namespace tamsin

#endif
