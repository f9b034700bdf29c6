// The rules of chess on a plain board, independent of the engine's own
// oriented board: FEN, legal moves (castling, en passant, every promotion),
// move texts in coordinate and standard algebraic notation, and the facts a
// front end needs to judge a game (check, mate, stalemate, repetition keys,
// dead positions). Front ends use it to validate what a GUI or a person sends
// and to replay move lists; the search never calls it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tamsin::rules {

// Squares 0..63: a1 = 0, b1 = 1, ..., h8 = 63.
constexpr int square_of(int file, int rank) { return rank * 8 + file; }
constexpr int file_of(int sq) { return sq & 7; }
constexpr int rank_of(int sq) { return sq >> 3; }

// Piece kinds and codes: the kind in the low three bits, black pieces carry
// the colour bit. 0 is an empty square.
constexpr int PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6;
constexpr int BLACK_BIT = 8;
constexpr int kind_of(int piece) { return piece & 7; }
constexpr int colour_of(int piece) { return (piece & BLACK_BIT) ? 1 : 0; }
constexpr int make_piece(int colour, int kind) { return kind | (colour ? BLACK_BIT : 0); }

// Castling rights bits.
constexpr int WHITE_KING_SIDE = 1, WHITE_QUEEN_SIDE = 2, BLACK_KING_SIDE = 4, BLACK_QUEEN_SIDE = 8;

// Room for every legal move of any position.
constexpr int MAX_MOVES = 256;

// A move: castling is the king's two-square move; `promo` is the promoted
// kind (KNIGHT..QUEEN) or 0.
struct Move {
  uint8_t from = 0;
  uint8_t to = 0;
  uint8_t promo = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

struct Position {
  int8_t sq[64] = {};
  int side = 0;        // 0 white, 1 black to move
  int castling = 0;    // rights bits above
  int ep = -1;         // square passed over by the last double pawn step, or -1
  int halfmove = 0;    // plies since the last capture or pawn move
  int fullmove = 1;
};

Position start_position();

// Reads a FEN. The placement field is required; the others may be left off
// (white to move, no castling, no en-passant square, counters 0 and 1).
// Refused, with the reason in *error and *out untouched: a malformed field,
// not exactly one king a side, a pawn on the first or last rank, the side
// not to move in check. Castling rights without the king and rook at home
// and an en-passant square that no double step can have produced are
// dropped rather than refused, as GUIs send such FENs.
// With FenCheck::KingMayBeTaken the side not to move may stand in check (a
// position where the king can be taken: the engine's own tests and tools
// set such positions up, and its search must survive them).
enum class FenCheck { Legal, KingMayBeTaken };
bool parse_fen(std::string_view fen, Position* out, std::string* error, FenCheck check = FenCheck::Legal);
std::string to_fen(const Position& pos);
// The checks and clean-up of parse_fen for a position built otherwise: false
// (the reason in *error) when it is refused, else the rights and the
// en-passant square that mean nothing are dropped. *pos may be changed
// when it is refused.
bool settle_position(Position* pos, std::string* error, FenCheck check = FenCheck::Legal);

// Fills `out` (room for MAX_MOVES) with the legal moves; returns their count.
int legal_moves(const Position& pos, Move* out);
bool is_legal(const Position& pos, Move move);

// Plays a move assumed legal: rights, en-passant square, both counters.
void make_move(Position& pos, Move move);

bool in_check(const Position& pos);
// Whether `sq` is attacked by a piece of `colour`.
bool attacked(const Position& pos, int sq, int colour);

enum class Status { Ongoing, Checkmate, Stalemate };
Status status(const Position& pos);

// Bare kings, a lone minor piece, or bishops only, all on squares of one
// colour: no sequence of legal moves can mate.
bool dead_position(const Position& pos);

// Equal keys mean the same position for the repetition rule: the pieces, the
// side to move, the castling rights, and the en-passant square only when an
// en-passant capture is legal.
uint64_t position_key(const Position& pos);

// "e2e4", "e7e8q"; "0000" for the empty move.
std::string move_to_uci(Move move);
std::string square_name(int sq);
// Square from "e4"; -1 when the text is not a square.
int parse_square(std::string_view text);

// True only for a legal move of the position, in coordinate notation with an
// optional promotion letter (either case). A pawn reaching the last rank
// without a letter promotes to a queen.
bool parse_uci_move(const Position& pos, std::string_view text, Move* out);

enum class SanResult { Ok, Malformed, Illegal, Ambiguous };
// Standard algebraic notation: "Nf3", "exd5", "O-O", "0-0-0", "e8=Q", "e8Q",
// disambiguation by file, rank or square, optional "x", "+", "#", "!", "?".
SanResult parse_san(const Position& pos, std::string_view text, Move* out);
std::string move_to_san(const Position& pos, Move move);

}  // namespace tamsin::rules
