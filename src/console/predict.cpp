#include "console/predict.h"

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "core/notation.h"
#include "io/io.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin {

int32_t pred_from, pred_to;
int32_t pred_moved;
int32_t pred_captured;
int32_t hint_from, hint_to;

namespace {

// One 5-ply search of the opponent's replies from the current position, as if
// after a null move; its best line lands in the principal-variation row of
// the node (ply + 1).
void search_replies() {
  depth_limit = 5;
  null_move_made[ply] = 1;
  stop_search = STOP_NONE;
  search_opponent_node(SCORE_INFINITY, -SCORE_INFINITY, 0);
  null_move_made[ply] = 0;
}

void restore_cells() {
  board[pred_from] = pred_moved;
  board[pred_to] = pred_captured;
  if (pred_moved == O_KING) opp_king_sq = pred_from;
}

}  // namespace

void predict_reply() {
  opp_promo_piece = O_QUEEN;
  pred_from = pred_to = 0;
  if (pv_from[1][1] != 0) {
    pred_from = pv_from[1][1];
    pred_to = pv_to[1][1];
  }
  if (pred_from == 0 || !opp_move_is_generated(pred_from, pred_to)) {
    // No playable reply in the principal variation: a short search of its own,
    // on the engine's clock (the polls account time while `pondering` is 0).
    const int saved_depth_limit = depth_limit;
    pondering = 0;
    search_replies();
    write_learning();
    halve_history();
    pred_from = pv_from[ply + 1][0];
    pred_to = pv_to[ply + 1][0];
    if (pred_from == 0) {
      // A table cutoff at the node leaves no line: search again without the table.
      tt_clear();
      search_replies();
      pred_from = pv_from[ply + 1][0];
      pred_to = pv_to[ply + 1][0];
    }
    depth_limit = saved_depth_limit;
    pondering = 1;
  }
  // Only squares of the board can be played; anything else is no prediction.
  if (pred_from <= 0 || pred_from >= BOARD_CELLS || pred_to <= 0 || pred_to >= BOARD_CELLS) pred_from = pred_to = 0;
  if (pred_from != 0) {
    pred_moved = board[pred_from];
    pred_captured = board[pred_to];
    if (pred_moved == O_KING) opp_king_sq = pred_to;
    apply_move(pred_from, pred_to);
  }
  hint_from = pred_from;
  hint_to = pred_to;
  if (book_tries != 0 || engine_attacks_square(opp_king_sq)) {
    if (pred_from != 0) restore_cells();
    pred_from = pred_to = 0;
  } else {
    out("Assumed %s\n", move_to_text(pred_from, pred_to));
  }
  out("\nPlease enter your move (or just enter to play %s)\n", move_to_text(pred_from, pred_to));
  // The keys describe the board the ponder search starts from (its pawn key
  // is the one found at its start), so a predicted pawn move or pawn capture
  // cannot leave the pawn key of the position before it.
  compute_keys();
}

void take_back_prediction() {
  if (pred_from != 0) restore_cells();
}

}  // namespace tamsin
