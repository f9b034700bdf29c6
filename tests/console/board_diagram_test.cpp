#include "console/board_diagram.h"

#include <gtest/gtest.h>

#include <string>

namespace tamsin {
namespace {

rules::Position from_fen(const char* fen) {
  rules::Position pos;
  std::string error;
  EXPECT_TRUE(rules::parse_fen(fen, &pos, &error)) << error;
  return pos;
}

TEST(BoardDiagram, RanksEightToOneFilesAToHThenSideLastMoveAndFen) {
  const char* fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";
  EXPECT_EQ(board_diagram(from_fen(fen), false, "2. Nf3"),
            "  +-----------------+\n"
            "8 | r n b q k b n r |\n"
            "7 | p p p p . p p p |\n"
            "6 | . . . . . . . . |\n"
            "5 | . . . . p . . . |\n"
            "4 | . . . . P . . . |\n"
            "3 | . . . . . N . . |\n"
            "2 | P P P P . P P P |\n"
            "1 | R N B Q K B . R |\n"
            "  +-----------------+\n"
            "    a b c d e f g h\n"
            "Black to move; last move: 2. Nf3\n"
            "FEN: rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2\n");
}

TEST(BoardDiagram, FromBlacksSideRanksOneToEightFilesHToA) {
  const char* fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2";
  EXPECT_EQ(board_diagram(from_fen(fen), false, "2. Nf3", true),
            "  +-----------------+\n"
            "1 | R . B K Q B N R |\n"
            "2 | P P P . P P P P |\n"
            "3 | . . N . . . . . |\n"
            "4 | . . . P . . . . |\n"
            "5 | . . . p . . . . |\n"
            "6 | . . . . . . . . |\n"
            "7 | p p p . p p p p |\n"
            "8 | r n b k q b n r |\n"
            "  +-----------------+\n"
            "    h g f e d c b a\n"
            "Black to move; last move: 2. Nf3\n"
            "FEN: rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2\n");
}

TEST(BoardDiagram, SymbolsForBothColoursAndNoLastMove) {
  const std::string d = board_diagram(from_fen("k7/8/8/8/8/8/8/1Q1K4 w - - 0 1"), true, "");
  EXPECT_NE(d.find("8 | \u265A . . . . . . . |\n"), std::string::npos) << d;
  EXPECT_NE(d.find("1 | . \u2655 . \u2654 . . . . |\n"), std::string::npos) << d;
  EXPECT_NE(d.find("White to move; last move: none\n"), std::string::npos) << d;
}

}  // namespace
}  // namespace tamsin
