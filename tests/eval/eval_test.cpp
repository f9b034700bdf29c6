#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include <string>

#include "core/board.h"
#include "engine/board_link.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "eval/eval_positions.h"
#include "movegen/attack.h"
#include "movegen/movelist.h"

namespace tamsin {
namespace {
using eval_testing::mirrored;
using eval_testing::Placement;
using eval_testing::put;

struct EvalTest : ::testing::Test {
  void SetUp() override { eval_testing::reset_eval_state(); }
};

TEST_F(EvalTest, InitialPositionScoresOnlyTheTempo) {
  for (int colour : {WHITE, BLACK}) {
    engine_colour = colour;
    setup_position();
    build_piece_lists();
    compute_keys();
    for (int p : {1, 3, 7}) {
      ply = p;
      EXPECT_EQ(evaluate(0, 0, 0, 0), 4) << "colour " << colour << " ply " << p;
      EXPECT_EQ(ply, p);
    }
    for (int p : {2, 4}) {
      ply = p;
      EXPECT_EQ(evaluate(0, 0, 0, 0), -4) << "colour " << colour << " ply " << p;
    }
  }
}

TEST_F(EvalTest, CachedScoreIsReturnedAtAnotherPlyWithoutSideEffects) {
  setup_position();
  build_piece_lists();
  compute_keys();
  ply = 1;
  EXPECT_EQ(evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi), 4);
  EXPECT_EQ(last_score, 4);
  const EvalCacheEntry& e = eval_cache[hash_key.lo & 0x3ffff];
  EXPECT_EQ(e.lo, hash_key.lo);
  EXPECT_EQ(e.hi, hash_key.hi);
  EXPECT_EQ(e.score, 4);

  // At an even ply the tempo would be -80, but the stored score comes back
  // and nothing else is touched.
  ply = 2;
  last_score = 999;
  in_check_flag = opp_in_check_flag = 1;
  EXPECT_EQ(evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi), 4);
  EXPECT_EQ(last_score, 999);
  EXPECT_EQ(in_check_flag, 1);
  EXPECT_EQ(opp_in_check_flag, 1);

  // Zero keys bypass the cache: computed afresh, and not stored, even when
  // entry 0 happens to hold a zero key pair.
  eval_cache[0] = {0, 0, 77};
  pawn_cache[0] = {0, 0, 1234};
  EXPECT_EQ(evaluate(0, 0, 0, 0), -4);
  EXPECT_EQ(last_score, -4);
  EXPECT_EQ(eval_cache[0].score, 77);
  EXPECT_EQ(pawn_cache[0].score, 1234);
  eval_cache[0] = {};
  pawn_cache[0] = {};
  EXPECT_EQ(evaluate(0, 0, 0, 0), -4);
  EXPECT_EQ(last_score, -4);
  EXPECT_EQ(eval_cache[0].lo, 0u);
  EXPECT_EQ(eval_cache[0].score, 0);

  // Only the exact key pair hits: the same low word with another high word
  // is computed (and overwrites the entry).
  EXPECT_EQ(evaluate(hash_key.lo, hash_key.hi ^ 1u, 0, 0), -4);
  EXPECT_EQ(e.hi, hash_key.hi ^ 1u);
  EXPECT_EQ(e.score, -4);
}

TEST_F(EvalTest, ResultIsTruncatedTowardZero) {
  // The initial position has T = tempo + pawn structure; a pawn score planted
  // in the pawn cache sets T to any value.
  setup_position();
  build_piece_lists();
  const uint32_t lo = 0x1234, hi = 0x5678;
  struct Case { int ply, pawn_score, expected; };
  const Case cases[] = {
      {1, -119, -1},  // T = -39
      {1, -41, 1},    // T = 39
      {2, 41, -1},    // T = -80 + 41 = -39
      {1, -120, -2},  // T = -40
      {1, -99, 0},    // T = -19
      {2, 99, 0},     // T = 19
  };
  for (const Case& c : cases) {
    pawn_cache[lo & 0x3ffff] = {lo, hi, static_cast<int16_t>(c.pawn_score)};
    ply = c.ply;
    EXPECT_EQ(evaluate(0, 0, lo, hi), c.expected) << "pawn score " << c.pawn_score;
  }
}

TEST_F(EvalTest, KnightOnItsHomeSquareInTheInitialPosition) {
  setup_position();
  build_piece_lists();
  // Mobility 2 (41, 43): -120; square table -158; undeveloped -110; tropism
  // to the opponent king on 95 (rank distance 7, file distance 3): -60.
  EXPECT_EQ(engine_piece_terms(22), -120 - 158 - 110 - 60);
  // The opponent's knight on 92 is the mirror image, with the opposite sign.
  EXPECT_EQ(opp_piece_terms(92), 120 + 158 + 110 + 60);
}

struct PieceCase {
  const char* what;
  Placement extra;
  int square;
  int expected;
};

// Each case's pieces are placed beside the two kings; the engine piece on the
// case's square must score the expected terms.
template <std::size_t N>
void expect_engine_terms(const Placement& kings, const PieceCase (&cases)[N]) {
  for (const PieceCase& c : cases) {
    Placement p = kings;
    p.insert(p.end(), c.extra.begin(), c.extra.end());
    put(WHITE, p);
    EXPECT_EQ(engine_piece_terms(c.square), c.expected) << c.what;
  }
}

TEST_F(EvalTest, RookAndQueenLineTerms) {
  const PieceCase cases[] = {
      // Rook on 84: mobility 14 (310), line to the king -16, open +200, seventh +400.
      {"rook 84, 94 empty", {{84, E_ROOK}}, 84, 310 - 16 + 200 + 400},
      {"rook 84, opponent pawn 94", {{84, E_ROOK}, {94, O_PAWN}}, 84, 310 - 16 + 200 + 400},
      {"rook 84, engine pawn 94", {{84, E_ROOK}, {94, E_PAWN}}, 84, 300 - 16 + 200 + 400},
      {"rook 84, engine rook 94", {{84, E_ROOK}, {94, E_ROOK}}, 84, 300 - 16 + 120 + 200 + 400},
      // Rook on 44: 9 squares off the file; line to the king -16 x 4.
      {"rook 44, open file", {{44, E_ROOK}}, 44, 310 - 64 + 200},
      {"rook 44, enemy pawn first", {{44, E_ROOK}, {64, O_PAWN}, {84, E_PAWN}}, 44, 280 - 64 + 100},
      {"rook 44, own pawn first", {{44, E_ROOK}, {64, E_PAWN}, {84, O_PAWN}}, 44, 270 - 64},
      {"rook 44, a knight does not close the file", {{44, E_ROOK}, {54, O_KNIGHT}}, 44, 270 - 64 + 200},
      {"rook 44 behind a rook", {{44, E_ROOK}, {74, E_ROOK}}, 44, 280 - 64 + 120 + 200},
      {"rook 44 behind a queen", {{44, E_ROOK}, {74, E_QUEEN}}, 44, 280 - 64 + 200},
      // Queens: no mobility; file +100 / +50; seventh +200.
      {"queen 44, half-open", {{44, E_QUEEN}, {84, O_PAWN}}, 44, -64 + 50},
      {"queen 84", {{84, E_QUEEN}}, 84, -16 + 100 + 200},
      // Outposts (weight 2 on 65, rank 5); an opponent pawn that could advance
      // to attack the square removes them. Line to the king on 65: -16 x 3.
      {"rook outpost", {{65, E_ROOK}, {85, E_PAWN}}, 65, rook_mobility[1 + 3 + 4 + 4] + 200 - 48},
      {"queen outpost", {{65, E_QUEEN}}, 65, 200 - 48 + 100},
      {"queen, outpost chased by a pawn on 86", {{65, E_QUEEN}, {86, O_PAWN}}, 65, -48 + 100},
      {"queen, weight 1 on rank 4", {{55, E_QUEEN}}, 55, 100 - 48 + 100},
  };
  expect_engine_terms({{21, E_KING}, {98, O_KING}}, cases);
}

TEST_F(EvalTest, MinorPieceTerms) {
  const PieceCase cases[] = {
      // Bishop on 81: mobility 2 (92, and the pawn on 72) = 30, trapped -1200.
      {"trapped on 81", {{81, E_BISHOP}, {72, O_PAWN}}, 81, 30 - 1200},
      {"free on 81", {{81, E_BISHOP}}, 81, 650},
      {"trapped on 88", {{88, E_BISHOP}, {77, O_PAWN}}, 88, 30 - 1200},
      {"82 is never trapped", {{82, E_BISHOP}, {73, O_PAWN}, {71, O_PAWN}}, 82, bishop_mobility[4]},
      // Knight on 65: table 96, mobility 8 (380), outpost 150 x 2, tropism to
      // 95 (3 ranks, 0 files) 24.
      {"knight outpost", {{65, E_KNIGHT}}, 65, 96 + 380 + 300 + 24},
      {"knight chased from its outpost", {{65, E_KNIGHT}, {76, O_PAWN}}, 65, 96 + 380 + 24},
      {"knight, enemy pawn already past it", {{65, E_KNIGHT}, {56, O_PAWN}}, 65, 96 + 380 + 300 + 24},
      {"knight on rank 4, weight 1", {{55, E_KNIGHT}}, 55, 96 + 380 + 150 + 12},
      {"undeveloped bishop", {{23, E_BISHOP}}, 23, 650 - 110},
  };
  expect_engine_terms({{21, E_KING}, {95, O_KING}}, cases);
}

TEST_F(EvalTest, TrappedBishopThroughTheScore) {
  // T = 80 - 1170 (bishop) - 276 (engine king on 21) + 138 (opponent king on
  // 95) + 12 (the pawn on 72: passed -288, isolated +300) = -1216.
  ply = 1;
  put(WHITE, {{21, E_KING}, {95, O_KING}, {81, E_BISHOP}, {72, O_PAWN}});
  EXPECT_EQ(evaluate(0, 0, 0, 0), -60);
  put(WHITE, {{21, E_KING}, {95, O_KING}, {81, E_BISHOP}});
  EXPECT_EQ(evaluate(0, 0, 0, 0), (80 + 650 - 276 + 138) / 20);
  // The opponent's bishop on 31 with an engine pawn on 42, engine to move.
  put(WHITE, {{91, O_KING}, {25, E_KING}, {31, O_BISHOP}, {42, E_PAWN}});
  EXPECT_EQ(opp_piece_terms(31), 1170);
}

// The opponent's terms are the mirror images of the engine's, with the sign
// reversed, except for the rook-behind walk, which goes toward higher
// squares for both sides.
TEST_F(EvalTest, OpponentPieceTermsMirrorTheEngine) {
  const PieceCase cases[] = {
      {"rook 84", {{84, E_ROOK}, {94, O_PAWN}}, 84, 894},
      {"rook 44 half-open", {{44, E_ROOK}, {64, O_PAWN}, {84, E_PAWN}}, 44, 316},
      {"trapped bishop", {{81, E_BISHOP}, {72, O_PAWN}}, 81, -1170},
      {"knight outpost", {{65, E_KNIGHT}}, 65, 96 + 380 + 300 - 12},  // tropism to 98: -12
      {"queen on the seventh", {{84, E_QUEEN}}, 84, 284},
  };
  for (const PieceCase& c : cases) {
    Placement p = {{21, E_KING}, {98, O_KING}};
    p.insert(p.end(), c.extra.begin(), c.extra.end());
    put(WHITE, p);
    EXPECT_EQ(engine_piece_terms(c.square), c.expected) << c.what;
    put(BLACK, mirrored(p));
    EXPECT_EQ(opp_piece_terms(mirror_square(c.square)), -c.expected) << c.what << " (mirrored)";
  }

  // Engine rooks on 44 and 74: the lower one is behind a rook (+120).
  Placement rooks = {{21, E_KING}, {98, O_KING}, {44, E_ROOK}, {74, E_ROOK}};
  put(WHITE, rooks);
  EXPECT_EQ(engine_piece_terms(44), 280 - 64 + 120 + 200);
  EXPECT_EQ(engine_piece_terms(74), 280 - 32 + 200 + 200);  // outpost on rank 6
  // Mirrored, the opponent rooks stand on 74 and 44: the one on 74 does not
  // see the rook below it, the one on 44 sees the rook above it.
  put(WHITE, mirrored(rooks));
  EXPECT_EQ(opp_piece_terms(74), -(280 - 64 + 200));
  EXPECT_EQ(opp_piece_terms(44), -(280 - 32 + 200 + 200 + 120));
}

TEST_F(EvalTest, MirroredTablesAreDerivedFromTheEngineTables) {
  for (int s = 21; s <= 98; ++s) {
    if (!is_board_square(s)) continue;
    EXPECT_EQ(opp_knight_table[s], engine_knight_table[mirror_square(s)]) << s;
    EXPECT_EQ(opp_outpost_weight[s], engine_outpost_weight[mirror_square(s)]) << s;
    EXPECT_EQ(opp_king_danger_base[s], engine_king_danger_base[mirror_square(s)]) << s;
  }
  EXPECT_EQ(engine_knight_table[22], -158);
  EXPECT_EQ(opp_knight_table[92], -158);
  EXPECT_EQ(engine_knight_table[81], -64);  // a7
  EXPECT_EQ(opp_outpost_weight[62], 1);     // rank 5
  EXPECT_EQ(opp_outpost_weight[42], 2);     // rank 3
  EXPECT_EQ(opp_outpost_weight[41], 0);     // file a
  EXPECT_EQ(engine_outpost_weight[57], 1);  // rank 4
  EXPECT_EQ(engine_outpost_weight[47], 0);  // rank 3
  EXPECT_EQ(engine_outpost_weight[77], 2);  // rank 6
  EXPECT_EQ(opp_king_danger_base[92], 0);
  EXPECT_EQ(opp_king_danger_base[71], 4);
  EXPECT_EQ(opp_king_danger_base[72], 3);
  EXPECT_EQ(king_danger_curve[9], 750);
  EXPECT_EQ(king_danger_curve[10], 1000);
  EXPECT_EQ(king_danger_curve[30], 6000);
  EXPECT_EQ(king_danger_curve[32], 6000);
}

TEST_F(EvalTest, KingCentralisationWithoutEnemyQueen) {
  EXPECT_EQ(centre_distance(21), 6);
  EXPECT_EQ(centre_distance(98), 6);
  for (int s : {54, 55, 64, 65}) EXPECT_EQ(centre_distance(s), 0) << s;
  EXPECT_EQ(centre_distance(36), 3);

  ply = 1;
  put(WHITE, {{21, E_KING}, {55, O_KING}});
  EXPECT_EQ(evaluate(0, 0, 0, 0), (80 - 276) / 20);  // -9
  put(WHITE, {{55, E_KING}, {21, O_KING}});
  EXPECT_EQ(evaluate(0, 0, 0, 0), (80 + 276) / 20);  // 17
}

TEST_F(EvalTest, DangerIndexExamples) {
  // Sheltered king, opponent queen far off: 0 + 0 + 0 + 0.
  put(WHITE, {{27, E_KING}, {36, E_PAWN}, {37, E_PAWN}, {38, E_PAWN}, {84, O_QUEEN}, {98, O_KING}});
  EXPECT_EQ(engine_danger_index(), 0);

  // Bare king; the knight on 45 attacks 26 and 37: base 0, shelter 2, pawn
  // files 2, attacks 2 x 2.
  const Placement bare = {{27, E_KING}, {45, O_KNIGHT}, {81, O_QUEEN}, {91, O_KING}};
  put(WHITE, bare);
  EXPECT_EQ(engine_danger_index(), 8);
  EXPECT_EQ(king_danger_curve[8], 500);
  put(BLACK, mirrored(bare));
  EXPECT_EQ(opp_danger_index(), 8);

  // A piece named twice in the list counts once; a stale entry never.
  put(WHITE, bare);
  opp_piece_list[opp_list_end++] = 45;
  opp_piece_list[opp_list_end++] = 26;  // empty square
  opp_piece_list[opp_list_end] = -1;
  EXPECT_EQ(engine_danger_index(), 8);

  // A pawn on the king's file is enough; a pawn on a neighbouring file saves one.
  put(WHITE, {{27, E_KING}, {57, E_PAWN}, {84, O_QUEEN}, {98, O_KING}});
  EXPECT_EQ(engine_danger_index(), 0 + 2 + 0);
  put(WHITE, {{27, E_KING}, {48, E_PAWN}, {84, O_QUEEN}, {98, O_KING}});
  EXPECT_EQ(engine_danger_index(), 0 + 2 + 1);

  // Queen next to the king (attacks 26, 28, 36, 38) and the knight: A = 6,
  // 2 + 2 + 36 = 40, capped at 32.
  put(WHITE, {{27, E_KING}, {37, O_QUEEN}, {45, O_KNIGHT}, {91, O_KING}});
  EXPECT_EQ(engine_danger_index(), 32);
}

TEST_F(EvalTest, KingDangerEntersTheScoreOnlyWithTheEnemyQueen) {
  // The bare-king example through evaluate, checked against its parts.
  put(WHITE, {{27, E_KING}, {45, O_KNIGHT}, {81, O_QUEEN}, {91, O_KING}});
  ply = 1;
  const int opp_pieces = opp_piece_terms(45) + opp_piece_terms(81);
  const int expected = 80 - 500 + opp_pieces + 46 * centre_distance(91) + pawn_structure(0, 0);
  EXPECT_EQ(evaluate(0, 0, 0, 0), expected / 20);
}

// The score of the board in internal units rebuilt from the exposed terms,
// with the bishop-pair bonuses given by the caller.
int sum_of_parts(int engine_pairs, int opp_pairs) {
  int sum = ply % 2 != 0 ? 80 : -80;
  bool engine_queen = false, opp_queen = false;
  for (int s = 21; s <= 98; ++s) {
    if (!is_board_square(s)) continue;
    if (board[s] & ENGINE_BIT) sum += engine_piece_terms(s);
    if (board[s] & OPP_BIT) sum += opp_piece_terms(s);
    engine_queen |= board[s] == E_QUEEN;
    opp_queen |= board[s] == O_QUEEN;
  }
  sum -= opp_queen ? king_danger_curve[engine_danger_index()] : 46 * centre_distance(engine_king_sq);
  sum += engine_queen ? king_danger_curve[opp_danger_index()] : 46 * centre_distance(opp_king_sq);
  return sum + engine_pairs + opp_pairs + pawn_structure(0, 0);
}

TEST_F(EvalTest, ScoreIsTheSumOfItsParts) {
  struct Case {
    const char* what;
    Placement pieces;
    int engine_pairs, opp_pairs;  // bishop-pair bonuses expected
  };
  const Case cases[] = {
      {"middle game, both queens",
       {{27, E_KING}, {44, E_QUEEN}, {21, E_ROOK}, {23, E_BISHOP}, {36, E_BISHOP}, {43, E_KNIGHT},
        {31, E_PAWN}, {32, E_PAWN}, {37, E_PAWN}, {38, E_PAWN}, {55, E_PAWN},
        {96, O_KING}, {75, O_QUEEN}, {98, O_ROOK}, {63, O_KNIGHT}, {86, O_BISHOP}, {93, O_BISHOP},
        {81, O_PAWN}, {82, O_PAWN}, {87, O_PAWN}, {88, O_PAWN}, {64, O_PAWN}},
       300, -300},
      {"no queens",
       {{26, E_KING}, {34, E_BISHOP}, {45, E_BISHOP}, {28, E_ROOK}, {35, E_PAWN},
        {85, O_KING}, {66, O_BISHOP}, {92, O_ROOK}, {84, O_PAWN}, {76, O_KNIGHT}},
       400, 0},
  };
  for (int colour : {WHITE, BLACK}) {
    for (const Case& c : cases) {
      put(colour, c.pieces);
      for (int p : {1, 2}) {
        ply = p;
        EXPECT_EQ(evaluate(0, 0, 0, 0), sum_of_parts(c.engine_pairs, c.opp_pairs) / 20)
            << c.what << " colour " << colour << " ply " << p;
      }
    }
  }
}

TEST_F(EvalTest, GamePositionsAreTheSumOfTheirParts) {
  struct Case {
    const char* fen;
    int white_pair, black_pair;  // bonus of each colour's bishop pair
  };
  const Case cases[] = {
      {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 300, 300},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 300, 300},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 0, 0},
      {"2b1k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 400, 0},
      {"rnb1k2r/ppp2ppp/3b4/8/8/8/PPP2PPP/RNBQK1NR b KQkq - 0 1", 0, 400},
  };
  for (int colour : {WHITE, BLACK}) {
    for (const Case& c : cases) {
      std::string error;
      ASSERT_TRUE(set_position_from_fen(c.fen, colour, &error)) << c.fen << ": " << error;
      const int engine_pairs = colour == WHITE ? c.white_pair : c.black_pair;
      const int opp_pairs = -(colour == WHITE ? c.black_pair : c.white_pair);
      ply = 1;
      EXPECT_EQ(evaluate(0, 0, 0, 0), sum_of_parts(engine_pairs, opp_pairs) / 20) << c.fen << " colour " << colour;
    }
  }
}

TEST_F(EvalTest, SideEffects) {
  put(WHITE, {{27, E_KING}, {45, O_KNIGHT}, {81, O_QUEEN}, {91, O_KING}, {24, E_QUEEN}, {52, E_KNIGHT}});
  ply = 5;
  for (int i = 0; i < MOVE_STORE_SIZE; ++i) move_from[i] = move_to[i] = move_score[i] = 7;
  move_end = opp_move_end = -3;
  in_check_flag = opp_in_check_flag = 1;
  attacker_hint[5] = 0;
  const int result = evaluate(0, 0, 0, 0);
  EXPECT_EQ(last_score, result);
  EXPECT_EQ(ply, 5);
  EXPECT_EQ(in_check_flag, 0);
  EXPECT_EQ(opp_in_check_flag, 0);
  for (int s = 0; s < BOARD_CELLS; ++s) EXPECT_EQ(square_mark[s], 0) << s;
  // The fill indices served as counters in the block of the raised ply, and
  // no slot was written.
  EXPECT_GE(move_end, block_start(6));
  EXPECT_LT(move_end, block_start(7));
  EXPECT_GE(opp_move_end, block_start(6));
  EXPECT_LT(opp_move_end, block_start(7));
  EXPECT_TRUE(std::all_of(move_from, move_from + MOVE_STORE_SIZE, [](int v) { return v == 7; }));
  EXPECT_TRUE(std::all_of(move_score, move_score + MOVE_STORE_SIZE, [](int v) { return v == 7; }));
  // The attackers were counted at the raised ply; the hint of ply 5 is intact.
  EXPECT_EQ(attacker_hint[5], 0);
  EXPECT_EQ(attacker_hint[6], 45);
}

// At the deepest plies the raised ply lies at or past the last hint cell: the
// attackers are then counted without the hint, with the same result.
TEST_F(EvalTest, DeepestPliesGiveTheSameScore) {
  put(WHITE, {{27, E_KING}, {45, O_KNIGHT}, {81, O_QUEEN}, {91, O_KING}, {24, E_QUEEN}, {76, E_KNIGHT}});
  ply = 1;
  const int odd = evaluate(0, 0, 0, 0);
  ply = 2;
  const int even = evaluate(0, 0, 0, 0);
  for (int p : {63, 64, 65}) {
    ply = p;
    EXPECT_EQ(evaluate(0, 0, 0, 0), p % 2 != 0 ? odd : even) << "ply " << p;
    EXPECT_EQ(ply, p);
  }
}

// Pieces of both sides on every square, both kings on every square: every
// index stays in the board (checked by the sanitizer build), and each
// opponent term equals the engine term of the mirrored position, negated.
TEST_F(EvalTest, EveryPieceOnEverySquareMirrors) {
  const Placement base = {{26, E_KING}, {43, E_QUEEN}, {32, E_PAWN}, {55, E_PAWN},
                          {96, O_KING}, {73, O_QUEEN}, {82, O_PAWN}, {65, O_PAWN}};
  auto occupied = [&](int s) {
    return std::any_of(base.begin(), base.end(), [s](const auto& p) { return p.first == s; });
  };
  int placements = 0;
  for (int colour : {WHITE, BLACK}) {
    for (int s = 21; s <= 98; ++s) {
      if (!is_board_square(s) || occupied(s) || occupied(mirror_square(s))) continue;
      for (int code : {E_KNIGHT, E_BISHOP, E_ROOK, E_QUEEN, E_PAWN}) {
        ++placements;
        Placement p = base;
        p.emplace_back(s, code);
        put(colour, p);
        ply = 1;
        const int engine_terms = engine_piece_terms(s);
        const int engine_danger = engine_danger_index();
        const int opp_danger = opp_danger_index();
        const int pawns = pawn_structure(0, 0);
        evaluate(0, 0, 0, 0);

        put(colour, mirrored(p));
        EXPECT_EQ(opp_piece_terms(mirror_square(s)), -engine_terms) << s << " code " << code;
        EXPECT_EQ(opp_danger_index(), engine_danger) << s << " code " << code;
        EXPECT_EQ(engine_danger_index(), opp_danger) << s << " code " << code;
        // Central pawn weights differ on the c- and f-files only.
        const int file = s % 10;
        if (code != E_PAWN || (file != 3 && file != 6)) {
          EXPECT_EQ(pawn_structure(0, 0), -pawns) << s;
        }
        evaluate(0, 0, 0, 0);
      }
    }
  }
  EXPECT_EQ(placements, 2 * (64 - 8) * 5);
  // Both kings on every square, with both queens on the board.
  for (int k = 21; k <= 98; ++k) {
    if (!is_board_square(k)) continue;
    for (int other : {21, 98, 55}) {
      const int q1 = other == 55 ? 44 : 54, q2 = other == 98 ? 88 : 78;
      if (other == k || q1 == k || q2 == k) continue;
      const Placement kings = {{k, E_KING}, {other, O_KING}, {q1, O_QUEEN}, {q2, E_QUEEN}};
      put(WHITE, kings);
      const int engine_danger = engine_danger_index();
      evaluate(0, 0, 0, 0);
      put(WHITE, mirrored(kings));
      EXPECT_EQ(opp_danger_index(), engine_danger) << "king " << k;
      evaluate(0, 0, 0, 0);
    }
  }
}

}  // namespace
}  // namespace tamsin
