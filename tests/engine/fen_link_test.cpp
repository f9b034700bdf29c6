#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/board.h"
#include "engine/board_link.h"
#include "core/geometry.h"

namespace tamsin {
namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Everything set_position_from_fen may write.
struct Snapshot {
  int32_t cells[BOARD_CELLS];
  int32_t elist[PIECE_LIST_SIZE], olist[PIECE_LIST_SIZE];
  int32_t eend, oend, eking, oking, colour, rights;
  int32_t pvalue[NUM_CODES], mvalue[NUM_CODES];
  Key hash, pawns;

  static Snapshot take() {
    Snapshot s;
    std::memcpy(s.cells, board, sizeof board);
    // The lists up to their terminators; slots past them mean nothing.
    for (int i = 0; i < PIECE_LIST_SIZE; ++i) {
      s.elist[i] = i <= engine_list_end ? engine_piece_list[i] : 0;
      s.olist[i] = i <= opp_list_end ? opp_piece_list[i] : 0;
    }
    std::memcpy(s.pvalue, piece_value, sizeof piece_value);
    std::memcpy(s.mvalue, material_value, sizeof material_value);
    s.eend = engine_list_end;
    s.oend = opp_list_end;
    s.eking = engine_king_sq;
    s.oking = opp_king_sq;
    s.colour = engine_colour;
    s.rights = castle_rights;
    s.hash = hash_key;
    s.pawns = pawn_key;
    return s;
  }
  bool operator==(const Snapshot& o) const {
    return std::memcmp(cells, o.cells, sizeof cells) == 0 && std::memcmp(elist, o.elist, sizeof elist) == 0 &&
           std::memcmp(olist, o.olist, sizeof olist) == 0 && std::memcmp(pvalue, o.pvalue, sizeof pvalue) == 0 &&
           std::memcmp(mvalue, o.mvalue, sizeof mvalue) == 0 && eend == o.eend && oend == o.oend &&
           eking == o.eking && oking == o.oking && colour == o.colour && rights == o.rights && hash == o.hash &&
           pawns == o.pawns;
  }
};

struct FenTest : ::testing::Test {
  void SetUp() override {
    engine_colour = WHITE;
    init_tables();
    init_zobrist_once();
  }
  static void init_zobrist_once() {
    static bool done = false;
    if (!done) init_zobrist();
    done = true;
  }
};

TEST_F(FenTest, StartFenEqualsSetupPositionForBothColours) {
  for (int colour : {WHITE, BLACK}) {
    engine_colour = colour;
    setup_position();
    castle_rights = 3;
    build_piece_lists();
    compute_keys();
    const Snapshot expected = Snapshot::take();
    // Disturb everything first.
    engine_colour = colour == WHITE ? BLACK : WHITE;
    setup_position();
    board[130] = 77;
    board[55] = E_QUEEN;
    material_value[O_QUEEN] = 1;
    castle_rights = 0;
    build_piece_lists();
    std::string error;
    ASSERT_TRUE(set_position_from_fen(kStart, colour, &error)) << error;
    EXPECT_TRUE(Snapshot::take() == expected) << colour;
  }
}

TEST_F(FenTest, BlackEngineSeesTheBoardRotated) {
  std::string error;
  ASSERT_TRUE(set_position_from_fen("r3k3/8/8/8/3P4/8/8/R3K2R b KQq - 0 1", BLACK, &error)) << error;
  EXPECT_EQ(engine_colour, BLACK);
  EXPECT_EQ(board[24], E_KING);  // e8
  EXPECT_EQ(board[94], O_KING);  // e1
  EXPECT_EQ(board[91], O_ROOK);  // h1
  EXPECT_EQ(board[98], O_ROOK);  // a1
  EXPECT_EQ(board[119 - 54], O_PAWN);  // d4
  EXPECT_EQ(board[28], E_ROOK);        // a8
  EXPECT_EQ(engine_king_sq, 24);
  EXPECT_EQ(opp_king_sq, 94);
  EXPECT_EQ(engine_list_end, 2);
  EXPECT_EQ(opp_list_end, 4);
  // Only Black's letters count: "q" but no "k".
  EXPECT_EQ(castle_rights, 2);
}

TEST_F(FenTest, CastleRightsAreTheEnginesOwn) {
  struct Case {
    const char* field;
    int colour, rights;
  };
  const Case cases[] = {{"KQkq", WHITE, 3}, {"KQkq", BLACK, 3}, {"Kq", WHITE, 1}, {"Kq", BLACK, 2},
                        {"kq", WHITE, 0},   {"Q", WHITE, 2},    {"-", BLACK, 0}};
  for (const Case& c : cases) {
    const std::string fen = std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.field + " - 0 1";
    ASSERT_TRUE(set_position_from_fen(fen.c_str(), c.colour, nullptr)) << fen;
    EXPECT_EQ(castle_rights, c.rights) << c.field << " " << c.colour;
  }
  // Placement alone is accepted and gives no rights.
  castle_rights = 3;
  ASSERT_TRUE(set_position_from_fen("4k3/8/8/8/8/8/8/4K3", WHITE, nullptr));
  EXPECT_EQ(castle_rights, 0);
}

TEST_F(FenTest, MalformedFenIsRefusedAndChangesNothing) {
  struct Case {
    const char* fen;
    const char* reason;  // a word the error must contain
  };
  const Case cases[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"4k3/8/8/8/8/8/4K3 w - - 0 1", "ranks"},
      {"4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "rank"},
      {"4k4/8/8/8/8/8/8/4K3 w - - 0 1", "rank"},
      {"4k2/8/8/8/8/8/8/4K3 w - - 0 1", "rank"},
      {"4k3/8/8/8/8/8/8/4K2 w - - 0 1", "ranks"},
      {"4k3/8/8/8/8/8/8/3NK3N w - - 0 1", "rank too long"},
      {"8/8/8/8/8/8/8/4K3 w - - 0 1", "exactly one king"},
      {"4k3/8/8/8/8/8/8/8 w - - 0 1", "exactly one king"},
      {"4k3/8/8/8/8/8/8/3KK3 w - - 0 1", "exactly one king"},
      {"4k3/8/QQQQQQQQ/8/8/8/PPPPPPPP/4K3 w - - 0 1", "more than 16"},
      {"4k3/pppppppp/pppppppp/8/8/8/8/4K3 w - - 0 1", "more than 16"},
      {"3pk3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn on the first or last rank"},
      {"4k3/8/8/8/8/8/8/4K2P w - - 0 1", "pawn on the first or last rank"},
      {"4k3/8/8/8/8/8/8/4K2x w - - 0 1", "bad character"},
      {"4k3/8/8/8/8/8/8/4K3x w - - 0 1", "bad character"},
      {"4k3/8/8/9/8/8/8/4K3 w - - 0 1", "bad character"},
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side to move"},
      {"4k3/8/8/8/8/8/8/4K3 w KX - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "castling"},
      {"4k3/8/8/8/8/8/8/4K3 w - e5 0 1", "en-passant"},
      {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "halfmove"},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", "too many fields"},
  };
  for (int colour : {WHITE, BLACK}) {
    ASSERT_TRUE(set_position_from_fen("r3k2r/pp6/8/8/8/8/6PP/R3K2R w KQkq - 0 1", colour, nullptr));
    const Snapshot before = Snapshot::take();
    for (const Case& c : cases) {
      std::string error;
      EXPECT_FALSE(set_position_from_fen(c.fen, colour == WHITE ? BLACK : WHITE, &error)) << c.fen;
      EXPECT_NE(error.find(c.reason), std::string::npos) << c.fen << ": " << error;
      EXPECT_TRUE(Snapshot::take() == before) << c.fen;
    }
  }
  EXPECT_FALSE(set_position_from_fen(kStart, 3, nullptr));
  EXPECT_FALSE(set_position_from_fen(nullptr, WHITE, nullptr));
}

TEST_F(FenTest, PositionToFenRoundTripsForBothColours) {
  const char* fens[] = {
      kStart,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 b - - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 0 1",
  };
  for (const char* fen : fens) {
    const bool white_to_move = std::strstr(fen, " w ") != nullptr;
    for (int colour : {WHITE, BLACK}) {
      ASSERT_TRUE(set_position_from_fen(fen, colour, nullptr)) << fen;
      move_number = 0;
      const int engine_to_move = white_to_move == (colour == WHITE);
      // The opponent's letters follow its king and rooks, so the engine's
      // rights must match the board for an exact round trip; these FENs do.
      EXPECT_EQ(position_to_fen(engine_to_move), fen) << colour;
    }
  }
}

TEST_F(FenTest, PositionToFenCastlingLetters) {
  // The engine's letters follow castle_rights, the opponent's the board.
  ASSERT_TRUE(set_position_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", WHITE, nullptr));
  move_number = 7;
  EXPECT_EQ(position_to_fen(1), "r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 7");
  castle_rights = 3;
  board[21] = EMPTY;  // a1 rook gone: no "Q" even with the right set
  EXPECT_EQ(position_to_fen(0), "r3k2r/8/8/8/8/8/8/4K2R b Kkq - 0 7");
  ASSERT_TRUE(set_position_from_fen("r3k3/8/8/8/8/8/8/R3K2R b KQq - 0 1", BLACK, nullptr));
  move_number = 0;
  EXPECT_EQ(position_to_fen(1), "r3k3/8/8/8/8/8/8/R3K2R b KQq - 0 1");
}

}  // namespace
}  // namespace tamsin
