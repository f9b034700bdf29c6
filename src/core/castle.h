// Playing and taking back the engine's castling on the board and its piece lists.
#pragma once

namespace tamsin {

void move_engine_piece(int from, int to);
void make_castle(int code);
void unmake_castle(int code);

}  // namespace tamsin
