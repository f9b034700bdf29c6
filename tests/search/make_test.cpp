#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../test_board.h"
#include "engine/game_worker.h"
#include "search/make.h"

namespace tamsin {
namespace {

using testing_support::place;

// The keys compute_keys gives for the board, leaving the current keys alone.
std::pair<Key, Key> fresh_keys() {
  const Key h = hash_key, p = pawn_key;
  compute_keys();
  const std::pair<Key, Key> r{hash_key, pawn_key};
  hash_key = h;
  pawn_key = p;
  return r;
}
Key fresh_hash() { return fresh_keys().first; }
Key fresh_pawn() { return fresh_keys().second; }

std::vector<int> list_set(const int32_t* list, int end) {
  std::vector<int> v(list, list + end);
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

TEST(MakeMove, EnginePawnPromotesToQueen) {
  place(WHITE, {{25, E_KING}, {98, O_KING}, {85, E_PAWN}});
  const Key h0 = hash_key, p0 = pawn_key;
  MoveRecord r;
  const int dm = make_move<EngineNode, MakeForm::Full>(85, 95, r);
  EXPECT_EQ(board[95], E_QUEEN);
  EXPECT_EQ(dm, 1100);  // material_value[12] - material_value[14]
  EXPECT_EQ(hash_key, fresh_hash());  // queen on 95, no pawn there
  Key expected_pawn = p0;
  expected_pawn ^= zobrist[E_PAWN * 128 + 85];
  expected_pawn ^= zobrist[E_PAWN * 128 + 95];
  EXPECT_EQ(pawn_key, expected_pawn);  // the pawn key keeps the pawn on 95
  unmake_move<EngineNode>(r);
  hash_key = h0;
  pawn_key = p0;
  EXPECT_EQ(board[85], E_PAWN);
  EXPECT_EQ(board[95], EMPTY);
  EXPECT_EQ(engine_piece_list[0], 85);
}

TEST(MakeMove, OpponentPawnTakesKnightAndPromotes) {
  place(WHITE, {{25, E_KING}, {98, O_KING}, {22, E_KNIGHT}, {33, O_PAWN}});
  MoveRecord r;
  const int dm = make_move<OppNode, MakeForm::Full>(33, 22, r);
  EXPECT_EQ(board[22], O_QUEEN);
  EXPECT_EQ(dm, material_value[O_PAWN] - material_value[O_QUEEN] - material_value[E_KNIGHT]);
  EXPECT_EQ(hash_key, fresh_hash());
  unmake_move<OppNode>(r);
  EXPECT_EQ(board[22], E_KNIGHT);
  EXPECT_EQ(board[33], O_PAWN);
}

TEST(MakeMove, QuietAndCaptureKeysMatchFreshComputation) {
  place(BLACK, {{24, E_KING}, {94, O_KING}, {35, E_PAWN}, {46, O_PAWN}, {57, O_KNIGHT}, {33, E_BISHOP}});
  MoveRecord a, b;
  int m = 0;
  m += make_move<EngineNode, MakeForm::Full>(35, 46, a);  // pawn takes pawn
  EXPECT_EQ(hash_key, fresh_hash());
  EXPECT_EQ(pawn_key, fresh_pawn());
  m += make_move<OppNode, MakeForm::Full>(57, 45, b);  // knight move
  EXPECT_EQ(hash_key, fresh_hash());
  EXPECT_EQ(pawn_key, fresh_pawn());
  EXPECT_EQ(m, 100);
  EXPECT_EQ(opp_piece_list[1], 45);  // 46 (taken) stays stale in entry 0
}

TEST(MakeMove, LightFormKeepsPawnKeyAndBareFormNoKeys) {
  place(WHITE, {{25, E_KING}, {98, O_KING}, {35, E_PAWN}});
  const Key h0 = hash_key, p0 = pawn_key;
  MoveRecord r;
  EXPECT_EQ((make_move<EngineNode, MakeForm::Light>(35, 45, r)), 0);
  EXPECT_EQ(hash_key, fresh_hash());
  EXPECT_EQ(pawn_key, p0);
  unmake_move<EngineNode>(r);
  hash_key = h0;
  make_move<EngineNode, MakeForm::Bare>(35, 45, r);
  EXPECT_EQ(hash_key, h0);
  unmake_move<EngineNode>(r);
}

TEST(MakeMove, RecaptureOnSquareNamedTwiceRestoresTheSet) {
  // An engine knight was taken on 44 earlier in the line: the engine list
  // still names 44, and the rook recaptures there.
  place(WHITE, {{25, E_KING}, {98, O_KING}, {44, E_KNIGHT}, {41, E_ROOK}, {55, O_PAWN}});
  const std::vector<int> before_engine = list_set(engine_piece_list, engine_list_end);
  MoveRecord pawn_takes, rook_takes;
  make_move<OppNode, MakeForm::Bare>(55, 44, pawn_takes);
  const std::vector<int> mid = list_set(engine_piece_list, engine_list_end);
  make_move<EngineNode, MakeForm::Bare>(41, 44, rook_takes);
  EXPECT_EQ(std::count(engine_piece_list, engine_piece_list + engine_list_end, 44), 2);
  unmake_move<EngineNode>(rook_takes);
  EXPECT_EQ(list_set(engine_piece_list, engine_list_end), mid);
  unmake_move<OppNode>(pawn_takes);
  EXPECT_EQ(list_set(engine_piece_list, engine_list_end), before_engine);
  EXPECT_EQ(board[44], E_KNIGHT);
  EXPECT_EQ(board[41], E_ROOK);
  EXPECT_EQ(board[55], O_PAWN);
}

TEST(MakeMove, KingMoveFollowsKingSquare) {
  place(WHITE, {{25, E_KING}, {98, O_KING}});
  MoveRecord r;
  make_move<OppNode, MakeForm::Full>(98, 87, r);
  EXPECT_EQ(opp_king_sq, 87);
  unmake_move<OppNode>(r);
  EXPECT_EQ(opp_king_sq, 98);
}

// Below an engine move that took the opponent's king, the king square is
// stale and names a square an engine piece now holds. An opponent piece that
// recaptures there must not drag the king square along when it is unmade.
TEST(MakeMove, StaleKingSquareStaysWhenAnotherPieceMovesThrough) {
  place(WHITE, {{25, E_KING}, {95, O_KING}, {62, E_BISHOP}, {85, O_QUEEN}});
  MoveRecord takes_king, recapture;
  make_move<EngineNode, MakeForm::Full>(62, 95, takes_king);
  ASSERT_EQ(opp_king_sq, 95);
  make_move<OppNode, MakeForm::Full>(85, 95, recapture);
  EXPECT_EQ(opp_king_sq, 95);
  unmake_move<OppNode>(recapture);
  EXPECT_EQ(opp_king_sq, 95);
  unmake_move<EngineNode>(takes_king);
  EXPECT_EQ(opp_king_sq, 95);
  EXPECT_EQ(board[95], O_KING);
  EXPECT_EQ(board[85], O_QUEEN);
}

TEST(MakeMove, EngineCastlingRecomputesKeys) {
  place(WHITE, {{25, E_KING}, {21, E_ROOK}, {98, O_KING}, {34, E_PAWN}});
  const Key h0 = hash_key, p0 = pawn_key;
  make_castle_move(CASTLE_WHITE_QUEEN);
  EXPECT_EQ(board[23], E_KING);
  EXPECT_EQ(board[24], E_ROOK);
  EXPECT_EQ(board[21], EMPTY);
  EXPECT_EQ(board[25], EMPTY);
  EXPECT_EQ(engine_king_sq, 23);
  EXPECT_EQ(hash_key, fresh_hash());
  EXPECT_EQ(pawn_key, p0);
  unmake_castle_move(CASTLE_WHITE_QUEEN, h0, p0);
  EXPECT_EQ(board[25], E_KING);
  EXPECT_EQ(board[21], E_ROOK);
  EXPECT_EQ(engine_king_sq, 25);
  EXPECT_EQ(hash_key, h0);
}

}  // namespace
}  // namespace tamsin
