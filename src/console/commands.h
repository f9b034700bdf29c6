// The command words of the console and the old xboard subset, and the
// pre-game handshake that reads them until the engine is to move.
#pragma once

#include "console/session.h"

namespace tamsin {

// The front end that plays the session: the console (with the old xboard
// subset), the one a handshake line hands the rest of the session to, or
// the protocol session with protocol-1 output that the old subset hands its
// game to (console/hand_over.h).
enum class FrontEnd { Console, Uci, Xboard2, Xboard1 };

// Pre-game handshake: reads lines until the engine is to move (after "go" or
// the opponent's first move). Sets engine_colour and the board. Returns
// FrontEnd::Uci when the process's first line is "uci" and FrontEnd::Xboard2
// on a line "protover N" with N >= 2, right after reading that line; the
// console then plays no more.
FrontEnd pregame_handshake(ConsoleSession& session);
// The parser's command words (the handler the console passes to parse_move,
// bound to its session): "exit" and "new" archive the game they leave.
void driver_command(ConsoleSession& session, const char* word, char* text);
void print_help();
// Reads "level M B I" from a line (text points at "level").
void read_level(const char* line);
// One blocking line; at the end of input the line reads "quit".
void read_line_or_quit(char* buf, int size);
bool is_take_back_word(const char* line);

}  // namespace tamsin
