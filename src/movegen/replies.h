// The list of the opponent's accepted replies (core/notation.h holds it):
// built from the opponent's generator, en-passant captures and castling.
#pragma once

namespace tamsin {

// Rebuilds the piece lists and the reply list for the current board.
void list_replies();
// 1 when (input_from, input_to) is in the reply list.
int is_listed_reply();

}  // namespace tamsin
