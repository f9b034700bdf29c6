#include "core/position_history.h"

#include <cstdio>
#include <cstring>

#include "core/board.h"

namespace tamsin {

void Board::position_key_text(char* out) const {
  int n = 0;
  out[n++] = '%';
  int previous = 0;
  for (int s = 21; s <= 98; ++s) {
    const int c = board[s];
    if (c == EMPTY || c == OFF_BOARD) continue;
    // At most 32 pieces of at most three characters each: always fits.
    n += std::snprintf(out + n, static_cast<size_t>(KEY_TEXT_SIZE - n), "%d%c", s - previous, c + 64);
    if (n >= KEY_TEXT_SIZE - 1) {
      n = KEY_TEXT_SIZE - 1;
      break;
    }
    previous = s;
  }
  out[n] = '\0';
}

void Board::decode_position_key_text(const char* text) {
  for (int s = 21; s <= 98; ++s)
    if (board[s] != OFF_BOARD) board[s] = EMPTY;
  int square = 0;
  const char* p = text;
  if (*p == '%') ++p;
  while (*p) {
    int gap = 0;
    while (*p >= '0' && *p <= '9') gap = gap * 10 + (*p++ - '0');
    if (!*p) break;
    const int code = *p++ - 64;
    square += gap;
    if (square < 21 || square > 98) break;
    const bool piece = (code >= E_ROOK && code <= E_PAWN) || (code >= O_PAWN && code <= O_KING);
    if (piece && board[square] != OFF_BOARD) board[square] = code;
  }
}

void Board::record_position() {
  if (history_count >= POSITION_HISTORY_SIZE) {
    std::memmove(position_history[0], position_history[1], sizeof position_history - sizeof position_history[0]);
    history_count = POSITION_HISTORY_SIZE - 1;
  }
  position_key_text(position_history[history_count]);
  ++history_count;
}

int Board::repetition_count() const {
  char current[KEY_TEXT_SIZE];
  position_key_text(current);
  int count = 0;
  for (int n = history_count - 1; n >= 1 && n >= history_count - 127; --n)
    if (std::strcmp(position_history[n - 1], current) == 0) ++count;
  return count;
}

void Board::clear_position_history() { history_count = 0; }

}  // namespace tamsin
