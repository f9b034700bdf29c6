// The console for a person: the word "board" (the position as a diagram),
// standard algebraic moves in every mode, and the --board mode, which shows
// the diagram after every move, keeps the engine's chatter out, has words of
// its own and announces and archives the game's end.
#pragma once

namespace tamsin {

// How the position the opponent is to move in came about.
enum class ConsoleView { Listed, EngineMoved, TakenBack };

// Takes the board, just given its reply list, as the position the opponent
// is to move in. Called after every list_replies of the game driver: the
// opponent's lines are read against this position even while the search
// (thinking on the opponent's time) has the board. The game since its start
// is followed move by move, so a take-back returns to a position of the game
// as it stood (counters, and the last move in standard notation). In --board
// mode, after the engine's move or a take-back, shows the move and the
// diagram.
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

// The rest is --board mode's own; outside it each call does nothing (false).

// Shows the start of a game: the board, who plays which side, how to enter a
// move and the time control.
void show_game_start();

// The words of --board mode that are no moves ("help", "hint", "flip",
// "resign", "draw", "depth N", "level M B I", "time N", "easy", "hard"; and
// "white" and "black" before the first move, which are refused there, as
// White moves first): answers and confirms one and returns true; false for
// any other line.
bool console_word(const char* line);

// Whether the game is over in the console's position: mate, stalemate,
// repetition, fifty moves or a dead position by the rules (announced with
// the result and archived in games.pgn the first time it is seen), or the
// person's resignation or a draw Tamsin accepted.
bool console_game_over();
// Ends the game as unfinished ("*"): Tamsin stops after its 400th move.
void end_game_unfinished();
// Reads lines in a game that is over: a move is refused with the game's end
// as the reason, the other words are answered ("new" and "exit" leave as
// they always do), until a take-back word, on which it returns.
void wait_in_ended_game();

// read_console_line for a line typed in a game under way; when the line
// ended the game (a resignation, an accepted draw), waits in the ended game
// and returns true once the person asked for a take-back.
bool read_console_line_in_game(char* line);

// Shows the reply the engine expects (engine squares, 0 for none), which
// Enter alone then plays; a reply that cannot be shown is not shown. The
// hint is that reply, or else (after a searched move) the reply the search
// expected but does not ponder on, when it is legal.
void show_expected_reply(int from, int to, int hint_from, int hint_to);
// Whether Enter alone may play the predicted reply: outside --board mode
// always, in it only once the reply was shown in the position it is for.
bool expected_reply_shown();

// Appends the game in progress to games.pgn as unfinished, unless it has no
// move or was archived as it stands (called when "new" or "exit" leaves it).
void archive_left_game();

}  // namespace tamsin
