// The command words of the console and the old xboard subset, and the
// pre-game handshake that reads them until the engine is to move.
#pragma once

namespace tamsin {

// Pre-game handshake: reads lines until the engine is to move (after "go" or
// the opponent's first move). Sets engine_colour and the board.
void pregame_handshake();
// The parser's command words (installed as command_handler).
void driver_command(const char* word, char* text);
void print_help();
// Reads "level M B I" from a line (text points at "level").
void read_level(const char* line);
// One blocking line; at the end of input the line reads "quit".
void read_line_or_quit(char* buf, int size);
bool is_take_back_word(const char* line);

}  // namespace tamsin
