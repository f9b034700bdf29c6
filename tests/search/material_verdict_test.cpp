#include <gtest/gtest.h>

#include <initializer_list>

#include "../test_board.h"
#include "engine/game_worker.h"
#include "eval/material_verdict.h"

namespace tamsin {
namespace {

using testing_support::place;

TEST(MaterialVerdict, Cases) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<int, int>> extra;
    int verdict;
  };
  const Case cases[] = {
      {"bare kings", {}, 1},
      {"bare king vs two knights", {{71, O_KNIGHT}, {72, O_KNIGHT}}, 1},
      {"bare king vs bishop and knight", {{71, O_KNIGHT}, {72, O_BISHOP}}, 0},
      {"bare king vs two bishops", {{71, O_BISHOP}, {72, O_BISHOP}}, 0},
      {"bare king vs one pawn", {{71, O_PAWN}}, 0},
      {"knight vs pawn", {{41, E_KNIGHT}, {71, O_PAWN}}, 2},
      {"knight vs bare king", {{41, E_KNIGHT}}, 1},
      {"bishop vs rook", {{41, E_BISHOP}, {71, O_ROOK}}, 2},
      {"bishop vs bishop", {{41, E_BISHOP}, {71, O_BISHOP}}, 1},
      {"two knights vs bishop", {{41, E_KNIGHT}, {42, E_KNIGHT}, {71, O_BISHOP}}, 3},
      {"two knights vs bare king", {{41, E_KNIGHT}, {42, E_KNIGHT}}, 1},
      {"two knights vs rook", {{41, E_KNIGHT}, {42, E_KNIGHT}, {71, O_ROOK}}, 0},
      {"rook vs knight", {{41, E_ROOK}, {71, O_KNIGHT}}, 3},
      {"rook vs bare king", {{41, E_ROOK}}, 0},
      {"queen vs bishop", {{41, E_QUEEN}, {71, O_BISHOP}}, 3},
      {"pawns vs knight and pawn", {{41, E_PAWN}, {71, O_KNIGHT}, {72, O_PAWN}}, 0},
  };
  for (const Case& c : cases) {
    place(WHITE, {{25, E_KING}, {95, O_KING}});
    for (auto [sq, code] : c.extra) board[sq] = code;
    ply = 1;
    depth_limit = 6;
    EXPECT_EQ(material_verdict(), c.verdict) << c.what;
    depth_limit = 5;  // ply >= depth_limit - 4: nothing known
    EXPECT_EQ(material_verdict(), 0) << c.what;
  }
}

}  // namespace
}  // namespace tamsin
