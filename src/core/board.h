// Position model: the mailbox board seen from the engine's side, piece codes,
// piece lists, value tables, position keys and the game-state record.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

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

// The pieces on the board: one scan, the count of each piece code and the
// square colours of each side's bishops (bit 1 dark squares, bit 2 light).
struct MaterialCount {
  int32_t of[NUM_CODES] = {};
  int32_t engine_bishop_colours = 0;
  int32_t opp_bishop_colours = 0;
};

// Command words met by the parser go to a handler (core/notation.h); the
// default does nothing.
using CommandHandler = std::function<void(const char* word, char* text)>;
void ignore_command(const char* word, char* text);

// The engine's castling rights (the opponent's are read from the board).
constexpr int32_t CASTLE_KING_SIDE_BIT = 1, CASTLE_QUEEN_SIDE_BIT = 2;
constexpr int32_t CASTLE_BOTH_SIDES = CASTLE_KING_SIDE_BIT | CASTLE_QUEEN_SIDE_BIT;

// The zobrist keys of each piece code on each cell, drawn from a fixed seed
// when the program is compiled: every board keys its positions alike.
struct ZobristTable {
  Key keys[NUM_CODES * 128] = {};
};
extern const ZobristTable zobrist_keys;
inline constexpr const auto& zobrist = zobrist_keys.keys;

constexpr int POSITION_HISTORY_SIZE = 500;
constexpr int KEY_TEXT_SIZE = 80;
// Up to one move-list block of generated moves, two castling codes and two
// en-passant captures.
constexpr int MAX_REPLIES = 132;
constexpr int GAME_MOVES = 512;

// One game's board as the engine sees it: the squares, the piece lists and
// king squares, the keys, the castling rights, the game's record of moves and
// positions and the opponent's listed replies. The layers above extend it
// (movegen/move_store.h, eval/evaluator.h, search/worker.h); a search worker
// owns one, and every routine of these layers reads and writes the board of
// the object it runs on, never a program-wide one.
struct Board {
  Board();

  int32_t board[BOARD_CELLS] = {};

  int32_t engine_king_sq = 0;
  int32_t opp_king_sq = 0;
  // Piece lists: squares terminated by -1. The end index names the terminator.
  int32_t engine_piece_list[PIECE_LIST_SIZE] = {-1};
  int32_t opp_piece_list[PIECE_LIST_SIZE] = {-1};
  int32_t engine_list_end = 0;
  int32_t opp_list_end = 0;

  int32_t piece_value[NUM_CODES] = {};
  int32_t material_value[NUM_CODES] = {};

  Key hash_key;
  Key pawn_key;

  // Game-state record.
  int32_t engine_colour = WHITE;  // 1 white, 2 black
  int32_t castle_rights = CASTLE_BOTH_SIDES;  // CASTLE_KING_SIDE_BIT | CASTLE_QUEEN_SIDE_BIT (engine only)
  int32_t move_number = 0;
  char engine_move_text[GAME_MOVES][8] = {};
  char opp_move_text[GAME_MOVES][8] = {};
  int32_t opp_promo_piece = O_QUEEN;
  int32_t endgame_rules = 0;

  // Move chosen by the think driver (or the book).
  int32_t chosen_from = 0;
  int32_t chosen_to = 0;

  // Search-wide scalars that the generators and the evaluation read.
  int32_t ply = 1;          // root is ply 1; the engine moves at odd plies
  int32_t depth_limit = 0;  // ply at which the full-width search ends

  // Position history of the game (one key text per engine move): entry n
  // (1-based) is position_history[n - 1].
  char position_history[POSITION_HISTORY_SIZE][KEY_TEXT_SIZE] = {};
  int32_t history_count = 0;

  // The opponent's move as read, and its accepted replies (movegen fills
  // the list).
  int32_t input_from = 0;
  int32_t input_to = 0;
  int32_t reply_from[MAX_REPLIES] = {};
  int32_t reply_to[MAX_REPLIES] = {};
  int32_t reply_count = 0;
  // The square an engine pawn has just passed over with a two-square step
  // (internal rank 3, squares 41..48), or 0. The opponent's move generator has
  // no en-passant captures; list_replies adds them from this square.
  int32_t en_passant_square = 0;
  // The one text buffer of move_to_text: four characters and the terminator.
  char move_text[5] = {};

  MaterialCount count_material() const;

  void setup_position();
  void build_piece_lists();
  void compute_keys();
  void apply_move(int from, int to);
  int scale_material();
  void classify_endgame();

  // ---- Castling (core/castle.cpp) ----
  // The castling codes of each side for the engine's colour (engine_colour).
  int engine_castle_code(bool king_side) const;
  int opp_castle_code(bool king_side) const;
  // Moves the engine piece list entry on `from` (and the king square) to `to`.
  void move_engine_piece(int from, int to);
  // Plays or takes back the engine's castling `code` on the board and its piece
  // lists; other codes change nothing.
  void make_castle(int code);
  void unmake_castle(int code);

  // ---- Position history (core/position_history.cpp) ----
  // Writes the key text of the current board into out (KEY_TEXT_SIZE bytes).
  void position_key_text(char* out) const;
  // Sets squares 21..98 from a key text (every on-board square emptied first).
  void decode_position_key_text(const char* text);
  void record_position();
  int repetition_count() const;
  void clear_position_history();

  // ---- Move texts (core/notation.cpp) ----
  const char* move_to_text(int from, int to);
  void parse_move(char* text, int32_t* out_from, int32_t* out_to, const CommandHandler& handler = ignore_command);

 private:
  void shift_castling_pieces(int king_from, int king_to, int rook_from, int rook_to);
  void square_text(int s, char* dst) const;
  void set_text(const char* t);
  bool reply_list_holds_code(int code) const;
};

}  // namespace tamsin
