#include "movegen/generate.h"

#include "core/board.h"
#include "core/geometry.h"
#include "movegen/movelist.h"
#include "movegen/side.h"

namespace tamsin {

namespace {

constexpr const int (&kRookDirs)[4] = ROOK_DIRECTIONS;
constexpr const int (&kBishopDirs)[4] = BISHOP_DIRECTIONS;
constexpr const int (&kQueenDirs)[8] = QUEEN_DIRECTIONS;
constexpr const int (&kKnightSteps)[8] = KNIGHT_STEPS;
constexpr const int (&kKingSteps)[8] = KING_STEPS;

// The generators work on a local copy of the fill index and of the bound of
// the ply's block, so the stores into the move store cannot make the compiler
// reload them; the store's fill index is written back once.
}  // namespace

struct MoveGen::Fill {
  MoveStore& store;
  int next;   // next free slot
  int limit;  // first slot past the ply's block (and inside the store)

  Fill(MoveGen& g, int start)
      : store(g),
        next(start),
        limit(block_start(g.ply) + BLOCK_SIZE < MOVE_STORE_SIZE ? block_start(g.ply) + BLOCK_SIZE : MOVE_STORE_SIZE) {}
  // The same bounds as append_move: never past the ply's block.
  void add(int from, int to, int score) {
    if (next < 0 || next >= limit) return;
    store.move_from[next] = from;
    store.move_to[next] = to;
    store.move_score[next] = score;
    ++next;
  }
};

template <class S>
inline void MoveGen::add_quiet(Fill& fill, int from, int to) {
  fill.add(from, to, history[from * 256 + to]);
}

// A capture of whatever enemy piece stands on to (an own piece or the border
// adds nothing).
template <class S>
inline void MoveGen::add_capture(Fill& fill, int from, int to) {
  const int victim = board[to];
  if ((victim & S::enemy_bit) != 0 && victim != OFF_BOARD) fill.add(from, to, capture_order[board[from] * 32 + victim]);
}

template <class S, GenMode M, int N>
inline void MoveGen::slide(Fill& fill, int f, const int (&dirs)[N]) {
  for (int d : dirs) {
    int t = f + d;
    while (board[t] == EMPTY) {
      if constexpr (M != GenMode::Captures) add_quiet<S>(fill, f, t);
      t += d;
    }
    if constexpr (M != GenMode::Quiet) add_capture<S>(fill, f, t);
  }
}

template <class S, GenMode M, int N>
inline void MoveGen::step(Fill& fill, int f, const int (&steps)[N]) {
  for (int d : steps) {
    const int t = f + d;
    if (board[t] == EMPTY) {
      if constexpr (M != GenMode::Captures) add_quiet<S>(fill, f, t);
    } else if constexpr (M != GenMode::Quiet) {
      add_capture<S>(fill, f, t);
    }
  }
}

template <class S, GenMode M>
inline void MoveGen::pawn_moves(Fill& fill, int f) {
  const int one = f + S::pawn_step;
  const int two = f + 2 * S::pawn_step;
  if constexpr (M != GenMode::Quiet) {
    add_capture<S>(fill, f, f + S::pawn_capture_first);
    add_capture<S>(fill, f, f + S::pawn_capture_second);
  }
  if constexpr (M == GenMode::All) {
    if (board[one] == EMPTY) {
      add_quiet<S>(fill, f, one);
      if (S::on_double_push_rank(f) && board[two] == EMPTY && !S::double_push_blocked_beside(*this, f))
        add_quiet<S>(fill, f, two);
    }
  } else if constexpr (M == GenMode::Captures) {
    if (S::capture_mode_promotion_push(f) && board[one] == EMPTY) fill.add(f, one, PROMOTION_PUSH_SCORE);
  } else {
    if (S::quiet_single_push(f) && board[one] == EMPTY) {
      add_quiet<S>(fill, f, one);
      if (S::on_double_push_rank(f) && board[two] == EMPTY && !S::double_push_blocked_beside(*this, f))
        add_quiet<S>(fill, f, two);
    }
  }
}

template <class S, GenMode M>
inline void MoveGen::piece_moves(Fill& fill, int f) {
  const int code = board[f];
  if (code == S::rook) slide<S, M>(fill, f, kRookDirs);
  else if (code == S::knight) step<S, M>(fill, f, kKnightSteps);
  else if (code == S::bishop) slide<S, M>(fill, f, kBishopDirs);
  else if (code == S::queen) slide<S, M>(fill, f, kQueenDirs);
  else if (code == S::king) step<S, M>(fill, f, kKingSteps);
  else if (code == S::pawn) pawn_moves<S, M>(fill, f);
}

// The piece generator on gen_from at the program-wide fill index.
template <class S>
void MoveGen::piece_moves_in(GenMode mode) {
  Fill fill(*this, S::fill(*this));
  switch (mode) {
    case GenMode::All: piece_moves<S, GenMode::All>(fill, gen_from); break;
    case GenMode::Captures: piece_moves<S, GenMode::Captures>(fill, gen_from); break;
    case GenMode::Quiet: piece_moves<S, GenMode::Quiet>(fill, gen_from); break;
  }
  S::fill(*this) = fill.next;
}

// Walks the side's piece list once, generating each square it names once
// and only where the board still holds a piece of the side.
template <class S, GenMode M>
void MoveGen::generate_side() {
  const int start = block_start(ply);
  Fill fill(*this, start);
  for_each_listed_square<S>(*this, [this, &fill](int s) {
    if (S::owns(board[s])) piece_moves<S, M>(fill, s);
  });
  S::fill(*this) = fill.next - 1;
  S::king_capture_flag(*this) = 0;
  if constexpr (M != GenMode::Quiet) {
    const int king = S::enemy_king_sq(*this);
    for (int i = start; i < fill.next; ++i) {
      if (move_to[i] == king) {
        S::king_capture_flag(*this) = 1;
        break;
      }
    }
  }
}

void MoveGen::generate_engine_moves() { generate_side<EngineSide, GenMode::All>(); }
void MoveGen::generate_engine_captures() { generate_side<EngineSide, GenMode::Captures>(); }
void MoveGen::generate_opp_moves() { generate_side<OppSide, GenMode::All>(); }
void MoveGen::generate_opp_captures() { generate_side<OppSide, GenMode::Captures>(); }

void MoveGen::generate_opp_quiets() { generate_side<OppSide, GenMode::Quiet>(); }

void MoveGen::generate_engine_quiets() {
  generate_side<EngineSide, GenMode::Quiet>();
  if (poll != nullptr) poll(poll_context);
}

void MoveGen::engine_piece_moves(GenMode mode) { piece_moves_in<EngineSide>(mode); }
void MoveGen::opp_piece_moves(GenMode mode) { piece_moves_in<OppSide>(mode); }

int MoveGen::opp_move_is_generated(int from, int to) {
  if (from < 0 || from >= BOARD_CELLS || to < 0 || to >= BOARD_CELLS) return 0;
  if (!is_opp_piece(board[from]) || is_opp_piece(board[to])) return 0;
  in_check_flag = 0;
  const int start = block_start(ply);
  opp_move_end = start;
  gen_from = from;
  opp_piece_moves(ply >= depth_limit ? GenMode::Captures : GenMode::All);
  for (gen_to = start; gen_to < opp_move_end; ++gen_to) {
    if (move_from[gen_to] == from && move_to[gen_to] == to) return 1;
  }
  return 0;
}

}  // namespace tamsin
