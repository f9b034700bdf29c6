// The console's probe of a .bin book: the engine's board read as a plain
// position with the engine to move, the book's move found in the root list.
#include "console/bin_book.h"

#include <string>

#include "book/book.h"
#include "core/board.h"
#include "engine/board_link.h"
#include "engine/engine.h"
#include "movegen/movelist.h"
#include "rules/chess.h"
#include "search/think.h"

namespace tamsin {

namespace {

// The engine's board keeps no en-passant square for its own move, so a book
// position right after a double step beside one of its pawns is not found.
bool probe_bin_book() {
  rules::Position pos = engine_board_position(true);
  if (!rules::settle_position(&pos, nullptr)) return false;
  rules::Move book_move;
  if (!engine::probe_book_file(pos, &book_move)) return false;
  for (int i = ROOT_BLOCK; i <= move_end; ++i) {
    rules::Move m;
    if (engine_move_to_rules(pos, move_from[i], move_to[i], &m) && m == book_move) {
      chosen_from = move_from[i];
      chosen_to = move_to[i];
      last_book_move = move_number;
      return true;
    }
  }
  return false;
}

}  // namespace

void install_bin_book_probe() { book_probe = engine::book_file().empty() ? nullptr : probe_bin_book; }

}  // namespace tamsin
