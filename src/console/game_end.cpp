#include "console/game_end.h"

#include "core/board.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "console/console.h"
#include "console/record.h"
#include "io/io.h"
#include "movegen/replies.h"

namespace tamsin {

// A position no sequence of legal moves can win for either side: bare kings,
// king and one minor piece against a bare king, or one bishop each on squares
// of the same colour.
bool dead_position() {
  const MaterialCount m = count_material();
  const int majors_and_pawns =
      m.of[E_ROOK] + m.of[E_QUEEN] + m.of[E_PAWN] + m.of[O_ROOK] + m.of[O_QUEEN] + m.of[O_PAWN];
  if (majors_and_pawns > 0) return false;
  const int minors = m.of[E_KNIGHT] + m.of[E_BISHOP] + m.of[O_KNIGHT] + m.of[O_BISHOP];
  if (minors <= 1) return true;
  return minors == 2 && m.of[E_BISHOP] == 1 && m.of[O_BISHOP] == 1 && m.engine_bishop_colours == m.opp_bishop_colours;
}

void take_back_pair(ConsoleSession& session) {
  // The entry before the last must be a position with the opponent to move:
  // after an earlier engine move, or the start position when the opponent
  // moved first. Entries the handshake added for other lines do not count.
  const int first_undoable = session.game.opponent_moved_first ? 1 : 2;
  if (history_count < 2 || move_number < first_undoable) {
    out("couldn't undo a move - at start of game\n");
    return;
  }
  --history_count;
  decode_position_key_text(position_history[history_count - 1]);
  --move_number;
  // The two moves taken back leave the record.
  if (move_number + 1 < 512) engine_move_text[move_number + 1][0] = '\0';
  clear_opp_move_text(move_number);
  en_passant_square = 0;  // the position after the earlier move is all the history keeps
  list_replies();
  take_console_view(session, ConsoleView::TakenBack);
}

}  // namespace tamsin
