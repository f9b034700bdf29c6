// Test support for the searches: a position from FEN prepared as the think
// driver prepares it, and a plain fixed-depth loop over the legal root moves
// that calls the full-width search below the root.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "book/learn.h"
#include "core/board.h"
#include "engine/board_link.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "console/game.h"
#include "engine/reset.h"
#include "console/poll.h"
#include "console/session.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "search/clock.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/search_state.h"
#include "rules/chess.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin::testing_support {

// The same position with colours exchanged and the board turned upside
// down; the side to move, the castling rights and the en-passant square
// change with it. Read and written by the rules (the side not to move may
// stand in check, as in the engine's own test positions).
inline std::string mirror_fen(const std::string& fen) {
  rules::Position pos, out;
  std::string error;
  EXPECT_TRUE(rules::parse_fen(fen, &pos, &error, rules::FenCheck::KingMayBeTaken)) << fen << ": " << error;
  for (int sq = 0; sq < 64; ++sq) {
    const int p = pos.sq[sq];
    out.sq[rules::square_of(rules::file_of(sq), 7 - rules::rank_of(sq))] =
        static_cast<int8_t>(p == 0 ? 0 : rules::make_piece(rules::colour_of(p) ^ 1, rules::kind_of(p)));
  }
  out.side = pos.side ^ 1;
  // White's two rights bits and Black's change places.
  out.castling = ((pos.castling & 3) << 2) | ((pos.castling >> 2) & 3);
  out.ep = pos.ep < 0 ? -1 : rules::square_of(rules::file_of(pos.ep), 7 - rules::rank_of(pos.ep));
  out.halfmove = pos.halfmove;
  out.fullmove = pos.fullmove;
  return rules::to_fen(out);
}

// Real-coordinate move text with its ranks turned upside down ("c1c8" -> "c8c1").
inline std::string mirror_move(const std::string& m) {
  std::string r = m;
  r[1] = static_cast<char>('1' + '8' - m[1]);
  r[3] = static_cast<char>('1' + '8' - m[3]);
  return r;
}

struct RootResult {
  int from = 0, to = 0, score = 0;
  std::string text;
};

class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key table is filled once per process, as at program start.
    static const bool zobrist_ready = (init_zobrist(), true);
    (void)zobrist_ready;
    engine_colour = WHITE;
    init_tables();
    init_history_bonus();
    reset_game_state();
    // The search's clock and input poll, as the console installs it (for a
    // session that lasts as long as the test program).
    static ConsoleSession console_session;
    install_console_poll(console_session);
    for (int i = 0; i < LEARN_ENTRIES; ++i) learn_key[i] = learn_score[i] = learn_from[i] = learn_to[i] = learn_depth[i] = 0;
    for (int i = 0; i < MAX_PLY; ++i) {
      killer_from[i] = killer_to[i] = 0;
      in_check[i] = null_move_made[i] = 0;
      key_history[i] = Key{};
    }
    stop_search = 0;
    node_count = 0;
    // The search polls the clock on the engine's own time: give it all the
    // time there is, counted from now.
    pondering = 0;
    time_target = time_soft_limit = time_hard_limit = 1e9;
    elapsed = 0.0;
    clock_mark = clock_ms();
    // No clock either: a deadline left by an earlier test's clocked move
    // would otherwise stop these searches at their first poll.
    clock_given = 0;
    start_move_clock();
  }

  // Sets the position up for the engine playing `colour` and prepares the
  // search state as before a search; returns the root material balance.
  int setup(const std::string& fen, int colour) {
    std::string error;
    EXPECT_TRUE(set_position_from_fen(fen.c_str(), colour, &error)) << fen << ": " << error;
    build_piece_lists();
    compute_keys();
    material = scale_material();
    classify_endgame();
    return material;
  }

  // Root bookkeeping of ply 1 before a call of the full-width search.
  void enter_root(int depth) {
    ply = 1;
    depth_limit = depth;
    pv_limit = depth + 1;
    key_history[1] = hash_key;
    in_check[1] = opp_attacks_square(engine_king_sq);
    null_move_made[0] = 0;
    in_check[0] = 0;
    root_alpha = -SCORE_INFINITY;
    root_beta = SCORE_INFINITY;
  }

  // Calls the engine-to-move node at ply 1 with remaining depth d.
  int engine_node(int d, int alpha, int beta) {
    ply = 0;
    depth_limit = 1 + d;
    pv_limit = depth_limit + 1;
    in_check[0] = null_move_made[0] = 0;
    return search_engine_node(alpha, beta, material);
  }

  // Calls the opponent-to-move node at ply 2 with remaining depth d; the
  // parent at ply 1 is taken to be the same board with the engine to move.
  int opponent_node(int d, int alpha, int beta) {
    ply = 1;
    depth_limit = 2 + d;
    pv_limit = depth_limit + 1;
    key_history[1] = hash_key;
    in_check[1] = null_move_made[1] = 0;
    return search_opponent_node(beta, alpha, material);
  }

  // Searches every legal root move (castling included) with a plain
  // alpha-beta window at fixed depth and returns the best.
  RootResult best_move(int depth) {
    enter_root(depth);
    int from[BLOCK_SIZE + 2], to[BLOCK_SIZE + 2], n = 0;
    generate_engine_moves();
    for (int i = block_start(1); i <= move_end; ++i) {
      from[n] = move_from[i];
      to[n] = move_to[i];
      ++n;
    }
    const int king_side = engine_colour == WHITE ? CASTLE_WHITE_KING : CASTLE_BLACK_KING;
    const int queen_side = engine_colour == WHITE ? CASTLE_WHITE_QUEEN : CASTLE_BLACK_QUEEN;
    if ((castle_rights & 1) && castle_allowed(king_side)) from[n] = to[n] = king_side, ++n;
    if ((castle_rights & 2) && castle_allowed(queen_side)) from[n] = to[n] = queen_side, ++n;
    RootResult best;
    int alpha = -SCORE_INFINITY;
    const int beta = SCORE_INFINITY;
    const Key h = hash_key, p = pawn_key;
    for (int k = 0; k < n; ++k) {
      int score;
      if (from[k] > 128) {
        make_castle_move(from[k]);
        score = search_opponent_node(beta, alpha, material);
        unmake_castle_move(from[k], h, p);
      } else {
        MoveRecord r;
        const int m = material + make_move<EngineNode, MakeForm::Full>(from[k], to[k], r);
        const bool legal = !opp_attacks_square(engine_king_sq);
        score = legal ? search_opponent_node(beta, alpha, m) : -SCORE_INFINITY;
        unmake_move<EngineNode>(r);
        hash_key = h;
        pawn_key = p;
      }
      if (score > alpha) {
        alpha = score;
        best.from = from[k];
        best.to = to[k];
        best.score = score;
      }
    }
    best.text = best.from ? move_to_text(best.from, best.to) : "";
    EXPECT_EQ(ply, 1);
    EXPECT_EQ(depth_limit, depth);
    return best;
  }

  int material = 0;
};

// Reference mate finder over strictly legal moves (no castling), written
// independently of the searches: whether the engine, to move, mates within n
// moves. Used to confirm the mate fixtures.
template <class S>
int legal_moves(int* from, int* to) {
  ++ply;
  S::gen_all();
  int n = 0;
  for (int i = block_start(ply); i <= S::fill(); ++i) {
    MoveRecord r;
    make_move<S, MakeForm::Bare>(move_from[i], move_to[i], r);
    if (!S::own_king_attacked()) {
      from[n] = r.from;
      to[n] = r.to;
      ++n;
    }
    unmake_move<S>(r);
  }
  --ply;
  return n;
}

bool engine_mates_within(int moves);

// Whether the engine move from -> to mates within `moves` moves (itself
// counted) against every legal defence.
inline bool engine_move_mates_within(int from, int to, int moves) {
  MoveRecord r;
  make_move<EngineNode, MakeForm::Bare>(from, to, r);
  bool mate = !EngineNode::own_king_attacked();
  ++ply;
  int of[BLOCK_SIZE], ot[BLOCK_SIZE];
  const int replies = mate ? legal_moves<OppNode>(of, ot) : 0;
  if (mate && replies == 0) {
    mate = OppNode::own_king_attacked();  // checkmate, not stalemate
  } else {
    mate = mate && moves > 1;
    for (int k = 0; mate && k < replies; ++k) {
      MoveRecord reply;
      make_move<OppNode, MakeForm::Bare>(of[k], ot[k], reply);
      ++ply;
      mate = engine_mates_within(moves - 1);
      --ply;
      unmake_move<OppNode>(reply);
    }
  }
  --ply;
  unmake_move<EngineNode>(r);
  return mate;
}

inline bool engine_mates_within(int moves) {
  int ef[BLOCK_SIZE], et[BLOCK_SIZE];
  const int n = legal_moves<EngineNode>(ef, et);
  for (int i = 0; i < n; ++i)
    if (engine_move_mates_within(ef[i], et[i], moves)) return true;
  return false;
}

// Score of a mate given by the engine in n moves, found from the root.
constexpr int engine_mates_in(int n) { return ENGINE_WIN_SCORE - MATE_PLY_STEP * (2 * n + 1); }

}  // namespace tamsin::testing_support
