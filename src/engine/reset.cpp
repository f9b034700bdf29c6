#include "engine/reset.h"

#include "book/book.h"
#include "core/board.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/clock.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin {

void reset_game_state() {
  move_number = 0;
  en_passant_square = 0;
  book_tries = 2;
  castle_rights = CASTLE_BOTH_SIDES;
  clear_position_history();
  for (auto& t : engine_move_text) t[0] = '\0';
  for (auto& t : opp_move_text) t[0] = '\0';
  tt_clear();
  clear_history_table();
  input_from = input_to = 0;
  ply = 1;
  stop_search = STOP_NONE;
  pondering = 0;
  poll_counter = 0;
#if TAMSIN_DEBUG_CHECKS
  debug_promoted_pawns = Key{};
#endif
}

}  // namespace tamsin
