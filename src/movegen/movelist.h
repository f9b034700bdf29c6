// The per-ply move store, its two fill indices, the generation scratch
// squares, and the board's move generation over them (MoveGen).
#pragma once
#include <cstdint>

#include "core/board.h"
#include "core/geometry.h"

namespace tamsin {

constexpr int MAX_PLY = 64;
constexpr int BLOCK_SIZE = 128;
// The root's moves: the block of ply 1, from slot ROOT_BLOCK to move_end.
constexpr int ROOT_BLOCK = 1 * BLOCK_SIZE;
constexpr int MOVE_STORE_SIZE = MAX_PLY * BLOCK_SIZE;
constexpr int PROMOTION_PUSH_SCORE = 26900;

enum class GenMode { All, Captures, Quiet };

struct EngineSide;
struct OppSide;

// The per-ply move store and the generators' state: a search worker's own.
struct MoveStore {
  // One spare slot past the last block holds the picker's sentinel.
  int32_t move_from[MOVE_STORE_SIZE + 1] = {};
  int32_t move_to[MOVE_STORE_SIZE + 1] = {};
  int32_t move_score[MOVE_STORE_SIZE + 1] = {};

  int32_t move_end = 0;      // fill index of the engine-side generators
  int32_t opp_move_end = 0;  // fill index of the opponent-side generators
  int32_t gen_from = 0;
  int32_t gen_to = 0;

  // Quiet-move ordering scores by (from, to); aged by the move-ordering code.
  int32_t history[133 * 256] = {};  // history[from * 256 + to]

  // Marks of a pass over a piece list, and the king-capture flags.
  int32_t square_mark[BOARD_CELLS] = {};
  int32_t opp_in_check_flag = 0;  // an engine move lands on the opponent king
  int32_t in_check_flag = 0;      // an opponent move lands on the engine king

  int32_t attacker_hint[65] = {};  // by ply; one spare for the castling test
};

inline int block_start(int p) { return p * BLOCK_SIZE; }

// The board with its move store: the move generators, the attack tests and
// the opponent's reply list, running on this object's board and store.
struct MoveGen : Board, MoveStore {
  // Appends one move at a fill index, never past the end of the ply's block
  // (a side with more than 128 pseudo-legal moves loses the surplus).
  void append_move(int32_t& fill, int from, int to, int score) {
    if (fill < 0 || fill >= MOVE_STORE_SIZE || fill >= block_start(ply) + BLOCK_SIZE) return;
    move_from[fill] = from;
    move_to[fill] = to;
    move_score[fill] = score;
    ++fill;
  }

  void add_engine_capture();
  void add_opp_capture();

  // ---- Generation (movegen/generate.cpp) ----
  // Whole-side generators: fill the block of `ply`, leave the fill index on the
  // last filled slot (block start - 1 when empty) and set the king-capture flag.
  void generate_engine_moves();
  void generate_engine_captures();
  void generate_opp_moves();
  void generate_opp_captures();
  // Quiet moves of every engine piece, then one call of the poll.
  void generate_engine_quiets();
  // Quiet moves of every opponent piece; no polling.
  void generate_opp_quiets();
  // Piece generators: append the moves of the piece on `gen_from` at the fill
  // index, which is left on the next free slot.
  void engine_piece_moves(GenMode mode);
  void opp_piece_moves(GenMode mode);
  // 1 when the piece generator in the mode of the current ply (captures at or
  // beyond `depth_limit`, all moves before it) produces from -> to.
  int opp_move_is_generated(int from, int to);

  // ---- Attack tests (movegen/attack.cpp) ----
  // Whether a slider on h reaches t along its line with every square between empty.
  bool clear_line(int h, int t) const {
    const int d = direction_of(t - h);
    int s = h + d;
    while (s != t) {
      if (board[s] != EMPTY) return false;
      s += d;
    }
    return true;
  }
  // Whether the piece of side S on square c attacks t on the current board.
  template <class S>
  bool piece_attacks(int c, int t) const {
    const int p = board[c];
    if (!S::owns(p) || !attacks(p, c, t)) return false;
    if (p == S::pawn || p == S::knight || p == S::king) return true;
    return clear_line(c, t);
  }
  // Whether any piece of the side attacks t (the attacker found is left as
  // the ply's hint).
  int opp_attacks_square(int t);
  int engine_attacks_square(int t);
  // Whether the engine's castling `code` is legal here.
  int castle_allowed(int code);
  // Whether the piece on c, if it is an opponent (engine) piece, attacks t:
  // its empty-board reach and, for a rook, bishop or queen, a clear line.
  int opp_piece_attacks(int c, int t);
  int engine_piece_attacks(int c, int t);

  // ---- The opponent's replies (movegen/replies.cpp) ----
  // Rebuilds the piece lists and the reply list for the current board.
  void list_replies();
  // 1 when (input_from, input_to) is in the reply list.
  int is_listed_reply();
  // Whether a listed reply is a legal move: it leaves the opponent's king
  // unattacked, and a castling neither starts from nor passes an attacked
  // square. The reply list is built from the pseudo-legal generator; a move
  // that leaves the king to be taken would corrupt the search's king square.
  // The board is unchanged afterwards.
  bool opponent_reply_legal(int from, int to);
  // Plays the opponent's listed reply on the board: castling rights, an
  // en-passant capture's removal of the engine's pawn, then the move itself.
  void apply_opponent_move(int from, int to);
  // The engine's move update of the castling rights for a piece leaving a square.
  void update_castle_rights(int piece, int from);
  // An opponent move landing on the engine's corner while its rook stands
  // there removes that rook's castling right.
  void opponent_move_rights(int to);
  // The same for a move already on the board that captured `victim` on `to`
  // (a predicted reply that came true).
  void opponent_capture_rights(int to, int victim);

  // The poll run at the end of every generation of the engine's quiet moves
  // (the search worker installs its own; nothing by default). A plain
  // function and its argument, so the generator's hot path pays one call.
  void (*poll)(void* context) = nullptr;
  void* poll_context = nullptr;

 private:
  struct Fill;
  template <class S>
  void add_quiet(Fill& fill, int from, int to);
  template <class S>
  void add_capture(Fill& fill, int from, int to);
  template <class S, GenMode M, int N>
  void slide(Fill& fill, int f, const int (&dirs)[N]);
  template <class S, GenMode M, int N>
  void step(Fill& fill, int f, const int (&steps)[N]);
  template <class S, GenMode M>
  void pawn_moves(Fill& fill, int f);
  template <class S, GenMode M>
  void piece_moves(Fill& fill, int f);
  template <class S>
  void piece_moves_in(GenMode mode);
  template <class S, GenMode M>
  void generate_side();
  template <class S>
  int side_attacks_square(int t);
  void take_en_passant_victim(int from, int to);
};

}  // namespace tamsin
