// The predicted reply: guessed after each engine move, played on the board
// for the search on the opponent's time, and taken off again before the
// opponent's real move is applied.
#pragma once

#include "console/session.h"

namespace tamsin {

// Chooses the prediction (the second move of the root principal variation, or
// the first move of a short search of the opponent's replies), plays it and
// prints the prompt lines. Called with `pondering` set.
void predict_reply(Prediction& pred);
// Restores the two cells (and the opponent's king square) the prediction changed.
void take_back_prediction(const Prediction& pred);

}  // namespace tamsin
