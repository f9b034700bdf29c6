// The game record: the move texts of both sides by move number and the file
// "chess.txt" written from them.
#pragma once

#include "core/version.h"

namespace tamsin {

// Copies a move text (at most seven characters) into an 8-byte record cell.
void copy_move_text(char* dst, const char* src);
// Index in opp_move_text of the opponent's move that follows the engine's
// move number n: Black's reply n when the engine is white, White's move n+1
// when the engine is black.
int opp_text_index_after_engine_move(int n);
// Stores the text of (input_from, input_to) as the opponent's move after the
// engine's move number `engine_move`.
void store_opp_move_text(int engine_move);
// Empties the opponent's move text after the engine's move `engine_move`.
void clear_opp_move_text(int engine_move);
// Number of the last line of the record: the last move number with a move played.
int record_last_line();
// Writes the record to the named file, replaced atomically (through a
// symbolic link); false when it cannot be written.
bool write_record(const char* path);
// Writes "chess.txt" and ends the process (throws ExitProcess).
[[noreturn]] void write_record_and_exit();

}  // namespace tamsin
