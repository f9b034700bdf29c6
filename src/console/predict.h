// The predicted reply: guessed after each engine move, played on the board
// for the search on the opponent's time, and taken off again before the
// opponent's real move is applied.
#pragma once
#include <cstdint>

namespace tamsin {

extern int32_t pred_from, pred_to;  // the predicted reply; 0, 0 when there is none
extern int32_t pred_moved;          // code that stood on pred_from before the prediction
extern int32_t pred_captured;       // code that stood on pred_to before the prediction
// The reply chosen before the book phase or an unsafe guess dropped it (0, 0
// when none): what the console names as a hint, after checking it is legal.
extern int32_t hint_from, hint_to;

// Chooses the prediction (the second move of the root principal variation, or
// the first move of a short search of the opponent's replies), plays it and
// prints the prompt lines. Called with `pondering` set.
void predict_reply();
// Restores the two cells (and the opponent's king square) the prediction changed.
void take_back_prediction();

}  // namespace tamsin
