// The material recognizer shared by the game-end tests and the search.
#pragma once

namespace tamsin {

constexpr int VERDICT_UNKNOWN = 0;
constexpr int VERDICT_DRAW = 1;
constexpr int VERDICT_ENGINE_CANNOT_WIN = 2;
constexpr int VERDICT_OPPONENT_CANNOT_WIN = 3;

// What the material on the board allows: 0 nothing known, 1 drawn, 2 the
// engine cannot win, 3 the opponent cannot win. Always 0 within four plies of
// `depth_limit`.
// Evaluator::material_verdict() (eval/eval.h) gives the verdict.

}  // namespace tamsin
