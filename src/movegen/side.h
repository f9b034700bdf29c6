// Side traits: what the engine's and the opponent's move generation and
// attack tests differ in, as compile-time constants and accessors, so that
// each piece of logic is written once over the side.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "movegen/movelist.h"

namespace tamsin {

struct EngineSide {
  static constexpr bool is_engine = true;
  static constexpr int own_bit = ENGINE_BIT;
  static constexpr int enemy_bit = OPP_BIT;
  static constexpr int pawn = E_PAWN, rook = E_ROOK, knight = E_KNIGHT, bishop = E_BISHOP, queen = E_QUEEN,
                       king = E_KING;
  static constexpr int first_code = E_ROOK, last_code = E_PAWN;
  static constexpr int enemy_pawn = O_PAWN;
  // Engine pawns move toward higher squares and capture on f+11 first, then f+9.
  static constexpr int pawn_step = 10;
  static constexpr int pawn_capture_first = 11;
  static constexpr int pawn_capture_second = 9;

  static int32_t& fill(MoveStore& g) { return g.move_end; }
  static int32_t* piece_list(Board& b) { return b.engine_piece_list; }
  static int list_end(const Board& b) { return b.engine_list_end; }
  static int32_t& king_capture_flag(MoveStore& g) { return g.opp_in_check_flag; }
  // The side's king square (make and unmake move it with the king).
  static int32_t& king_sq(Board& b) { return b.engine_king_sq; }
  static int enemy_king_sq(const Board& b) { return b.opp_king_sq; }
  static bool owns(int code) { return code >= first_code && code <= last_code; }
  static void add_capture(MoveGen& g) { g.add_engine_capture(); }

  // Pawn rules (squares of the engine's orientation).
  static bool on_double_push_rank(int f) { return f <= 38; }
  static bool capture_mode_promotion_push(int f) { return f >= 81; }
  static bool quiet_single_push(int f) { return f < 80; }
  // An engine double push that would land beside an opponent pawn is not
  // generated (the engine never captures en passant, nor lets the opponent).
  static bool double_push_blocked_beside(const Board& b, int f) {
    return b.board[f + 19] == enemy_pawn || b.board[f + 21] == enemy_pawn;
  }
};

struct OppSide {
  static constexpr bool is_engine = false;
  static constexpr int own_bit = OPP_BIT;
  static constexpr int enemy_bit = ENGINE_BIT;
  static constexpr int pawn = O_PAWN, rook = O_ROOK, knight = O_KNIGHT, bishop = O_BISHOP, queen = O_QUEEN,
                       king = O_KING;
  static constexpr int first_code = O_PAWN, last_code = O_KING;
  static constexpr int enemy_pawn = E_PAWN;
  // Opponent pawns move toward lower squares and capture on f-9 first, then f-11.
  static constexpr int pawn_step = -10;
  static constexpr int pawn_capture_first = -9;
  static constexpr int pawn_capture_second = -11;

  static int32_t& fill(MoveStore& g) { return g.opp_move_end; }
  static int32_t* piece_list(Board& b) { return b.opp_piece_list; }
  static int list_end(const Board& b) { return b.opp_list_end; }
  static int32_t& king_capture_flag(MoveStore& g) { return g.in_check_flag; }
  static int32_t& king_sq(Board& b) { return b.opp_king_sq; }
  static int enemy_king_sq(const Board& b) { return b.engine_king_sq; }
  static bool owns(int code) { return code >= first_code && code <= last_code; }
  static void add_capture(MoveGen& g) { g.add_opp_capture(); }

  static bool on_double_push_rank(int f) { return f >= 81; }
  static bool capture_mode_promotion_push(int f) { return f <= 39; }
  static bool quiet_single_push(int f) { return f > 40; }
  // The opponent's double push is generated beside an engine pawn as well.
  static bool double_push_blocked_beside(const Board&, int) { return false; }
};

// Calls visit(s) once for each distinct square named in the side's piece
// list (stale entries and duplicates included once), in list order. The
// squares seen are marked in a local bit set, so nothing program-wide is
// written. Whether the square still holds a piece of the side is the
// visitor's business.
template <class S, class Visit>
inline void for_each_listed_square(Board& b, Visit visit) {
  const int32_t* list = S::piece_list(b);
  const int n = S::list_end(b);
  uint64_t seen[(BOARD_CELLS + 63) / 64] = {};
  for (int i = 0; i < n; ++i) {
    const int s = list[i];
    const uint64_t bit = uint64_t{1} << (s & 63);
    if (seen[s >> 6] & bit) continue;
    seen[s >> 6] |= bit;
    visit(s);
  }
}

}  // namespace tamsin
