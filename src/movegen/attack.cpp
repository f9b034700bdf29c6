#include "movegen/attack.h"

#include "core/board.h"
#include "core/castle.h"
#include "core/geometry.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"
#include "movegen/side.h"

namespace tamsin {

// One cell a ply; the extra cell covers the castling test's ply + 1 at the
// deepest ply.
template <class S>
int MoveGen::side_attacks_square(int t) {
  if (t < 0 || t >= 128) return 0;
  const int h = attacker_hint[ply];
  if (h > 0 && h < 128 && piece_attacks<S>(h, t)) return 1;
  const int32_t* list = S::piece_list(*this);
  const int end = S::list_end(*this);
  for (int i = 0; i < end; ++i) {
    const int c = list[i];
    if (piece_attacks<S>(c, t)) {
      attacker_hint[ply] = c;
      return 1;
    }
  }
  return 0;
}

int MoveGen::opp_attacks_square(int t) { return side_attacks_square<OppSide>(t); }
int MoveGen::engine_attacks_square(int t) { return side_attacks_square<EngineSide>(t); }
int MoveGen::opp_piece_attacks(int c, int t) { return piece_attacks<OppSide>(c, t); }
int MoveGen::engine_piece_attacks(int c, int t) { return piece_attacks<EngineSide>(c, t); }

int MoveGen::castle_allowed(int code) {
  if (!is_engine_castle_code(code)) return 0;
  const CastleSquares& c = engine_castle(code);
  if (board[c.king_from] != E_KING || board[c.rook_from] != E_ROOK) return 0;
  for (int i = 0; i < c.empty_count; ++i)
    if (board[c.empty[i]] != EMPTY) return 0;
  for (int x : c.safe) {
    ++ply;
    if (x != c.king_from) {
      board[x] = E_KING;
      engine_king_sq = x;
    }
    generate_opp_captures();
    if (x != c.king_from) board[x] = EMPTY;
    engine_king_sq = c.king_from;
    --ply;
    if (in_check_flag) return 0;
  }
  return 1;
}

}  // namespace tamsin
