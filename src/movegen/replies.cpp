#include "movegen/replies.h"

#include <cstring>
#include <initializer_list>

#include "core/board.h"
#include "core/castle.h"
#include "core/notation.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"

namespace tamsin {

// An opponent pawn stepping onto the square the engine's pawn has just passed
// over takes that pawn.
void MoveGen::take_en_passant_victim(int from, int to) {
  if (en_passant_square != 0 && to == en_passant_square && board[from] == O_PAWN && board[to + 10] == E_PAWN)
    board[to + 10] = EMPTY;
}

void MoveGen::list_replies() {
  build_piece_lists();
  generate_opp_moves();
  reply_count = 0;
  const int start = block_start(ply);
  for (int i = start; i <= opp_move_end && reply_count < BLOCK_SIZE; ++i) {
    reply_from[reply_count] = move_from[i];
    reply_to[reply_count] = move_to[i];
    ++reply_count;
  }
  auto add_code = [this](int code) {
    reply_from[reply_count] = code;
    reply_to[reply_count] = code;
    ++reply_count;
  };
  // En-passant captures of the pawn the engine has just stepped two squares.
  const int ep = en_passant_square;
  if (ep >= 41 && ep <= 48 && board[ep] == EMPTY && board[ep + 10] == E_PAWN) {
    for (const int from : {ep + 9, ep + 11}) {
      if (board[from] == O_PAWN) {
        reply_from[reply_count] = from;
        reply_to[reply_count] = ep;
        ++reply_count;
      }
    }
  }
  // Castling from the board alone: the opponent has no rights flags and no
  // attack test.
  for (const int code :
       {OPP_CASTLE_BLACK_KING, OPP_CASTLE_BLACK_QUEEN, OPP_CASTLE_WHITE_QUEEN, OPP_CASTLE_WHITE_KING}) {
    const CastleSquares& c = opp_castle(code);
    if (board[c.king_from] != O_KING || board[c.rook_from] != O_ROOK) continue;
    bool clear = true;
    for (int i = 0; i < c.empty_count; ++i) clear = clear && board[c.empty[i]] == EMPTY;
    if (clear) add_code(code);
  }
}

int MoveGen::is_listed_reply() {
  for (int i = 0; i < reply_count; ++i) {
    if (reply_from[i] == input_from && reply_to[i] == input_to) return 1;
  }
  return 0;
}

void MoveGen::apply_opponent_move(int from, int to) {
  opponent_move_rights(to);
  take_en_passant_victim(from, to);
  en_passant_square = 0;
  apply_move(from, to);
}

bool MoveGen::opponent_reply_legal(int from, int to) {
  int32_t saved[BOARD_CELLS];
  std::memcpy(saved, board, sizeof board);
  const bool castle = is_opp_castle_code(from);
  build_piece_lists();
  attacker_hint[ply] = 0;
  bool legal = !castle || !engine_attacks_square(opp_castle(from).king_from);
  if (legal) {
    take_en_passant_victim(from, to);
    apply_move(from, to);
    build_piece_lists();
    int king = 0;
    for (int s = 21; s <= 98 && king == 0; ++s)
      if (board[s] == O_KING) king = s;
    // The castling rook stands on the square the king passed.
    if (king != 0 && engine_attacks_square(king)) legal = false;
    if (castle && king != 0 && engine_attacks_square(opp_castle(from).safe[1])) legal = false;
    std::memcpy(board, saved, sizeof board);
    build_piece_lists();
  }
  return legal;
}

void MoveGen::update_castle_rights(int piece, int from) {
  if (piece == E_KING) {
    castle_rights = 0;
  } else if (castle_rights != 0 && piece == E_ROOK) {
    for (const bool king_side : {true, false}) {
      const CastleSquares& c = engine_castle(engine_castle_code(king_side));
      if (from == c.rook_from) castle_rights &= ~c.rights_bit;
    }
  }
}

void MoveGen::opponent_capture_rights(int to, int victim) {
  // A capture of the rook on its corner ends that rook's castling right, so a
  // later rook on the corner cannot castle.
  if (victim == E_ROOK) update_castle_rights(E_ROOK, to);
}

// Called before the move is applied.
void MoveGen::opponent_move_rights(int to) { opponent_capture_rights(to, board[to]); }

}  // namespace tamsin
