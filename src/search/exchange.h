// Static exchange on one square: the captures of one side onto a square and
// the bounded play-out of the capture sequence there, used to skip captures
// by a bigger piece that lose material.
#pragma once

#include "search/worker.h"

namespace tamsin {

// Every capture of the side onto sq into the block of `ply`, scored by the
// capture order; the fill index ends on the last slot. The king-capture flag
// of the side (in_check_flag for the opponent, opp_in_check_flag for the
// engine) is set when a capture exists and sq holds the enemy king.
// Worker::gen_opp_captures_to(int sq).
// Worker::gen_engine_captures_to(int sq).

// Bounded exchange value (piece_value units, engine's view) with the
// opponent to capture next on sq.
// Worker::static_exchange(int upper, int lower, int balance, int sq).

// Run right after the capture of `victim` on sq has been made on the board:
// 1 when the capture is to be searched, 0 when the exchange rejects it.
// Worker::engine_capture_test(int sq, int victim).
// Worker::opponent_capture_test(int sq, int victim).

}  // namespace tamsin
