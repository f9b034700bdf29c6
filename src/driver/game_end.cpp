#include "driver/game_end.h"

#include "core/board.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "driver/record.h"
#include "io/io.h"
#include "movegen/replies.h"

namespace tamsin {

bool opponent_moved_first = false;

// A position no sequence of legal moves can win for either side: bare kings,
// king and one minor piece against a bare king, or one bishop each on squares
// of the same colour.
bool dead_position() {
  int engine_minor = 0, opp_minor = 0, other = 0;
  int engine_bishop_colour = -1, opp_bishop_colour = -1;
  for (int s = 21; s <= 98; ++s) {
    const int c = board[s];
    const int colour = (s / 10 + s % 10) & 1;
    switch (c) {
      case E_KNIGHT: ++engine_minor; engine_bishop_colour = -2; break;
      case O_KNIGHT: ++opp_minor; opp_bishop_colour = -2; break;
      case E_BISHOP: ++engine_minor; if (engine_bishop_colour == -1) engine_bishop_colour = colour; break;
      case O_BISHOP: ++opp_minor; if (opp_bishop_colour == -1) opp_bishop_colour = colour; break;
      case E_ROOK: case E_QUEEN: case E_PAWN: case O_ROOK: case O_QUEEN: case O_PAWN: ++other; break;
      default: break;
    }
  }
  if (other > 0) return false;
  if (engine_minor + opp_minor <= 1) return true;
  return engine_minor == 1 && opp_minor == 1 && engine_bishop_colour >= 0 &&
         engine_bishop_colour == opp_bishop_colour;
}

void take_back_pair() {
  // The entry before the last must be a position with the opponent to move:
  // after an earlier engine move, or the start position when the opponent
  // moved first. Entries the handshake added for other lines do not count.
  const int first_undoable = opponent_moved_first ? 1 : 2;
  if (history_count < 2 || move_number < first_undoable) {
    out("couldn't undo a move - at start of game\n");
    return;
  }
  --history_count;
  decode_position_key_text(position_history[history_count - 1]);
  --move_number;
  // The two moves taken back leave the record.
  if (move_number + 1 < 512) engine_move_text[move_number + 1][0] = '\0';
  const int opp_index = opp_text_index_after_engine_move(move_number);
  if (opp_index >= 1 && opp_index < 512) opp_move_text[opp_index][0] = '\0';
  en_passant_square = 0;  // the position after the earlier move is all the history keeps
  list_replies();
}

}  // namespace tamsin
