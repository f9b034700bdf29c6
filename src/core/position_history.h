// Position history of the game (one key text per engine move) and the
// repetition count built on it.
#pragma once
#include <cstdint>

namespace tamsin {

constexpr int POSITION_HISTORY_SIZE = 500;
constexpr int KEY_TEXT_SIZE = 80;

// Entry n (1-based) is position_history[n - 1].
extern char position_history[POSITION_HISTORY_SIZE][KEY_TEXT_SIZE];
extern int32_t history_count;

// Writes the key text of the current board into out (KEY_TEXT_SIZE bytes).
void position_key_text(char* out);
// Sets squares 21..98 from a key text (every on-board square emptied first).
void decode_position_key_text(const char* text);
void record_position();
int repetition_count();
void clear_position_history();

}  // namespace tamsin
