// Position model: the mailbox board seen from the engine's side, piece codes,
// piece lists, value tables, position keys and the game-state record.
#pragma once
#include <cstdint>

namespace tamsin {

// Piece codes. Engine pieces carry bit value 8, opponent pieces bit value 16.
constexpr int EMPTY = 0;
constexpr int OFF_BOARD = 128;
constexpr int E_ROOK = 9, E_KNIGHT = 10, E_BISHOP = 11, E_QUEEN = 12, E_KING = 13, E_PAWN = 14;
constexpr int O_PAWN = 17, O_ROOK = 18, O_KNIGHT = 19, O_BISHOP = 20, O_QUEEN = 21, O_KING = 22;
constexpr int ENGINE_BIT = 8, OPP_BIT = 16, SIDE_BITS = 24;
constexpr int NUM_CODES = 23;

constexpr int BOARD_CELLS = 144;
constexpr int PIECE_LIST_SIZE = 32;  // at most 16 pieces a side; room to spare

// Castling codes: opponent 1..4, engine 129..132 (from and to both hold the code).
constexpr int OPP_CASTLE_BLACK_KING = 1, OPP_CASTLE_BLACK_QUEEN = 2;
constexpr int OPP_CASTLE_WHITE_KING = 3, OPP_CASTLE_WHITE_QUEEN = 4;
constexpr int CASTLE_WHITE_KING = 129, CASTLE_WHITE_QUEEN = 130;
constexpr int CASTLE_BLACK_KING = 131, CASTLE_BLACK_QUEEN = 132;

constexpr int WHITE = 1, BLACK = 2;

inline constexpr bool is_engine_piece(int code) { return (code & ENGINE_BIT) != 0 && code != OFF_BOARD; }
inline constexpr bool is_opp_piece(int code) { return (code & OPP_BIT) != 0 && code != OFF_BOARD; }

// A 64-bit key kept as two 32-bit words.
struct Key {
  uint32_t lo = 0;
  uint32_t hi = 0;
  Key& operator^=(const Key& o) { lo ^= o.lo; hi ^= o.hi; return *this; }
  friend bool operator==(const Key&, const Key&) = default;
};

extern int32_t board[BOARD_CELLS];

extern int32_t engine_king_sq;
extern int32_t opp_king_sq;
// Piece lists: squares terminated by -1. The end index names the terminator.
extern int32_t engine_piece_list[PIECE_LIST_SIZE];
extern int32_t opp_piece_list[PIECE_LIST_SIZE];
extern int32_t engine_list_end;
extern int32_t opp_list_end;

extern int32_t piece_value[NUM_CODES];
extern int32_t material_value[NUM_CODES];

extern Key zobrist[NUM_CODES * 128];
extern Key hash_key;
extern Key pawn_key;

// Game-state record.
extern int32_t engine_colour;    // 1 white, 2 black
// The engine's castling rights (the opponent's are read from the board).
constexpr int32_t CASTLE_KING_SIDE_BIT = 1, CASTLE_QUEEN_SIDE_BIT = 2;
constexpr int32_t CASTLE_BOTH_SIDES = CASTLE_KING_SIDE_BIT | CASTLE_QUEEN_SIDE_BIT;
extern int32_t castle_rights;    // CASTLE_KING_SIDE_BIT | CASTLE_QUEEN_SIDE_BIT (engine only)
extern int32_t move_number;
extern char engine_move_text[512][8];
extern char opp_move_text[512][8];
extern int32_t opp_promo_piece;
extern int32_t endgame_rules;

// Move chosen by the think driver (or the book).
extern int32_t chosen_from;
extern int32_t chosen_to;

// Search-wide scalars that the generators and the evaluation read.
extern int32_t ply;          // root is ply 1; the engine moves at odd plies
extern int32_t depth_limit;  // ply at which the full-width search ends

// The pieces on the board: one scan, the count of each piece code and the
// square colours of each side's bishops (bit 1 dark squares, bit 2 light).
struct MaterialCount {
  int32_t of[NUM_CODES] = {};
  int32_t engine_bishop_colours = 0;
  int32_t opp_bishop_colours = 0;
};
MaterialCount count_material();

void setup_position();
void build_piece_lists();
void compute_keys();
void init_zobrist();
void apply_move(int from, int to);
int scale_material();
void classify_endgame();

}  // namespace tamsin
