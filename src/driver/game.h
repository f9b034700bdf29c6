// Program entry, game start, the game loop, the command words and the record.
#pragma once

namespace tamsin {

// Thrown to leave the game in progress: "new" and result lines restart the
// game sequence; "exit", "quit" and the end of input end the process.
struct RestartGame {};
struct ExitProcess {
  int status;
};

constexpr const char* kVersionText = "K.L.W 0.14";

int engine_main(int argc, char** argv);

// Run instead of the console when the process's first line is "uci"; returns
// the exit status. The program entry installs it (nullptr: "uci" is read as
// any other line).
using ProtocolEntry = int (*)();
extern ProtocolEntry uci_entry;

// Pre-game handshake: reads lines until the engine is to move.
void pregame_handshake();
// The parser's command words.
void driver_command(const char* word, char* text);
void print_help();
// Reads "level M B I" from a line (text points at "level").
void read_level(const char* line);
// Writes "chess.txt" (atomically) and ends the process.
[[noreturn]] void write_record_and_exit();
// Writes the record to the named file; false when it cannot be written.
bool write_record(const char* path);
// The engine's move update of the castling rights for a piece leaving a square.
void update_castle_rights(int piece, int from);
// An opponent move landing on the engine's corner while its rook stands
// there removes that rook's castling right.
void opponent_move_rights(int to);
// The same for a move already on the board that captured `victim` on `to`
// (a predicted reply that came true).
void opponent_capture_rights(int to, int victim);

// Plays the opponent's listed reply on the board: castling rights, an
// en-passant capture's removal of the engine's pawn, then the move itself.
void apply_opponent_move(int from, int to);

// Whether a listed reply is a legal move: it leaves the opponent's king
// unattacked, and a castling neither starts from nor passes an attacked
// square. The reply list is built from the pseudo-legal generator; a move
// that leaves the king to be taken would corrupt the search's king square.
// The board is unchanged afterwards.
bool opponent_reply_legal(int from, int to);

// True when neither side can ever mate: the only draw by material the engine claims.
bool dead_position();
// Restores the position after the engine's previous move (one move pair
// back); the two moves leave the record.
void take_back_pair();

// Index in opp_move_text of the opponent's move that follows the engine's
// move number n: Black's reply n when the engine is white, White's move n+1
// when the engine is black.
int opp_text_index_after_engine_move(int n);
// Stores the text of (input_from, input_to) as the opponent's move after the
// engine's move number `engine_move`.
void store_opp_move_text(int engine_move);
// Number of the last line of the record: the last move number with a move played.
int record_last_line();

// One blocking line; at the end of input the line reads "quit".
void read_line_or_quit(char* buf, int size);
bool is_take_back_word(const char* line);

}  // namespace tamsin
