// The console for a person: the word "board" (the position as a diagram),
// standard algebraic moves in every mode, and the --board mode, which shows
// the diagram after every move and keeps the engine's chatter out.
#pragma once

namespace tamsin {

// How the position the opponent is to move in came about.
enum class ConsoleView { Listed, EngineMoved, TakenBack };

// Takes the board, just given its reply list, as the position the opponent
// is to move in. Called after every list_replies of the game driver: the
// opponent's lines are read against this position even while the search
// (thinking on the opponent's time) has the board. In --board mode, after
// the engine's move or a take-back, shows the move and the diagram.
void take_console_view(ConsoleView how);

// Reads a line the opponent typed where a move may come: the move parser
// first, exactly as for coordinate moves and command words; a line that
// leaves no listed reply may be the word "board" (shows the diagram) or a
// standard algebraic move of the console's position, then passed to the
// parser in coordinates. In --board mode an illegal or ambiguous move is
// told in one line. Sets input_from / input_to as the parser does.
void read_console_line(char* line);

// The opponent's move (engine squares, or a castling code) is being played:
// the console's position follows it; in --board mode the diagram is shown.
void console_opponent_move(int from, int to);

// Starts --board mode's output: the engine's chatter is dropped from here on.
void start_board_mode();

}  // namespace tamsin
