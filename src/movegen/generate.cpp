#include "movegen/generate.h"

#include "core/board.h"
#include "core/geometry.h"
#include "movegen/movelist.h"
#include "movegen/side.h"

namespace tamsin {

void no_poll() {}
PollHook poll_hook = no_poll;

namespace {

constexpr const int (&kRookDirs)[4] = ROOK_DIRECTIONS;
constexpr const int (&kBishopDirs)[4] = BISHOP_DIRECTIONS;
constexpr const int (&kQueenDirs)[8] = QUEEN_DIRECTIONS;
constexpr const int (&kKnightSteps)[8] = KNIGHT_STEPS;
constexpr const int (&kKingSteps)[8] = KING_STEPS;

template <class S>
inline void add_quiet(int to) {
  append_move(S::fill(), gen_from, to, history[gen_from * 256 + to]);
}

template <class S, GenMode M, int N>
inline void slide(const int (&dirs)[N]) {
  const int f = gen_from;
  for (int d : dirs) {
    int t = f + d;
    while (board[t] == EMPTY) {
      if constexpr (M != GenMode::Captures) add_quiet<S>(t);
      t += d;
    }
    if constexpr (M != GenMode::Quiet) {
      gen_to = t;
      S::add_capture();
    }
  }
}

template <class S, GenMode M, int N>
inline void step(const int (&steps)[N]) {
  const int f = gen_from;
  for (int d : steps) {
    const int t = f + d;
    gen_to = t;
    if (board[t] == EMPTY) {
      if constexpr (M != GenMode::Captures) add_quiet<S>(t);
    } else if constexpr (M != GenMode::Quiet) {
      S::add_capture();
    }
  }
}

template <class S, GenMode M>
inline void pawn_moves() {
  const int f = gen_from;
  const int one = f + S::pawn_step;
  const int two = f + 2 * S::pawn_step;
  if constexpr (M != GenMode::Quiet) {
    gen_to = f + S::pawn_capture_first;
    S::add_capture();
    gen_to = f + S::pawn_capture_second;
    S::add_capture();
  }
  if constexpr (M == GenMode::All) {
    if (board[one] == EMPTY) {
      add_quiet<S>(one);
      if (S::on_double_push_rank(f) && board[two] == EMPTY && !S::double_push_blocked_beside(f)) add_quiet<S>(two);
    }
  } else if constexpr (M == GenMode::Captures) {
    if (S::capture_mode_promotion_push(f) && board[one] == EMPTY)
      append_move(S::fill(), f, one, PROMOTION_PUSH_SCORE);
  } else {
    if (S::quiet_single_push(f) && board[one] == EMPTY) {
      add_quiet<S>(one);
      if (S::on_double_push_rank(f) && board[two] == EMPTY && !S::double_push_blocked_beside(f)) add_quiet<S>(two);
    }
  }
}

template <class S, GenMode M>
void piece_moves() {
  const int code = board[gen_from];
  if (code == S::rook) slide<S, M>(kRookDirs);
  else if (code == S::knight) step<S, M>(kKnightSteps);
  else if (code == S::bishop) slide<S, M>(kBishopDirs);
  else if (code == S::queen) slide<S, M>(kQueenDirs);
  else if (code == S::king) step<S, M>(kKingSteps);
  else if (code == S::pawn) pawn_moves<S, M>();
}

template <class S>
void piece_moves_in(GenMode mode) {
  switch (mode) {
    case GenMode::All: piece_moves<S, GenMode::All>(); break;
    case GenMode::Captures: piece_moves<S, GenMode::Captures>(); break;
    case GenMode::Quiet: piece_moves<S, GenMode::Quiet>(); break;
  }
}

// Walks the side's piece list once, generating each square it names once
// and only where the board still holds a piece of the side.
template <class S, GenMode M>
void generate_side() {
  const int start = block_start(ply);
  S::fill() = start;
  S::king_capture_flag() = 0;
  for_each_listed_square<S>([](int s) {
    gen_from = s;
    if (S::owns(board[s])) piece_moves<S, M>();
  });
  --S::fill();
  if constexpr (M != GenMode::Quiet) {
    const int king = S::enemy_king_sq();
    for (int i = start; i <= S::fill(); ++i) {
      if (move_to[i] == king) {
        S::king_capture_flag() = 1;
        break;
      }
    }
  }
}

}  // namespace

void generate_engine_moves() { generate_side<EngineSide, GenMode::All>(); }
void generate_engine_captures() { generate_side<EngineSide, GenMode::Captures>(); }
void generate_opp_moves() { generate_side<OppSide, GenMode::All>(); }
void generate_opp_captures() { generate_side<OppSide, GenMode::Captures>(); }

void generate_opp_quiets() { generate_side<OppSide, GenMode::Quiet>(); }

void generate_engine_quiets() {
  generate_side<EngineSide, GenMode::Quiet>();
  poll_hook();
}

void engine_piece_moves(GenMode mode) { piece_moves_in<EngineSide>(mode); }
void opp_piece_moves(GenMode mode) { piece_moves_in<OppSide>(mode); }

int opp_move_is_generated(int from, int to) {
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
