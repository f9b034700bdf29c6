// The plain-board rules: move counts against published perft figures, FEN
// round trips and refusals, both move notations, keys and game-end facts.
#include "rules/chess.h"

#include <gtest/gtest.h>

#include <string>

using namespace tamsin::rules;

namespace {

Position fen(const char* text) {
  Position pos;
  std::string error;
  EXPECT_TRUE(parse_fen(text, &pos, &error)) << text << ": " << error;
  return pos;
}

long long perft(const Position& pos, int depth) {
  Move moves[MAX_MOVES];
  const int n = legal_moves(pos, moves);
  if (depth == 1) return n;
  long long total = 0;
  for (int i = 0; i < n; ++i) {
    Position next = pos;
    make_move(next, moves[i]);
    total += perft(next, depth - 1);
  }
  return total;
}

Move uci(const Position& pos, const char* text) {
  Move m;
  EXPECT_TRUE(parse_uci_move(pos, text, &m)) << text;
  return m;
}

}  // namespace

// Widely published node counts: castling through and out of check, en
// passant (including the discovered check along a rank), promotions.
TEST(RulesPerft, MatchesPublishedCounts) {
  const struct {
    const char* fen;
    int depth;
    long long nodes;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
      {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
  };
  for (const auto& c : cases) EXPECT_EQ(perft(fen(c.fen), c.depth), c.nodes) << c.fen;
}

TEST(RulesFen, RoundTripsAndRefusals) {
  for (const char* text : {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                           "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 12 40", "8/8/8/8/8/8/8/K6k b - - 99 120"})
    EXPECT_EQ(to_fen(fen(text)), text);
  // Fields after the placement may be left off.
  EXPECT_EQ(to_fen(fen("8/8/8/8/8/8/8/K6k")), "8/8/8/8/8/8/8/K6k w - - 0 1");
  // Rights without king and rook at home, and an impossible en-passant square, are dropped.
  EXPECT_EQ(to_fen(fen("4k3/8/8/8/8/8/8/4K2R w KQkq e6 0 1")), "4k3/8/8/8/8/8/8/4K2R w K - 0 1");

  const char* refused[] = {
      "",                                                           // empty
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",            // seven ranks
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // rank too long
      "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",   // bad letter
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",   // side
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkz - 0 1",   // castling letter
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e5 0 1",  // en-passant rank
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - x 1",   // counter
      "8/8/8/8/8/8/8/K7 w - - 0 1",                                 // one king
      "kk6/8/8/8/8/8/8/K7 w - - 0 1",                               // two black kings
      "P3k3/8/8/8/8/8/8/4K3 w - - 0 1",                             // pawn on the last rank
      "4k3/8/8/8/8/8/8/4K2r b - - 0 1",                             // side not to move in check
      "4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra",                        // seventh field
  };
  for (const char* text : refused) {
    Position pos = start_position();
    std::string error;
    EXPECT_FALSE(parse_fen(text, &pos, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(to_fen(pos), to_fen(start_position())) << "changed by a refused FEN: " << text;
  }
}

TEST(RulesMoves, CoordinateTexts) {
  Position pos = start_position();
  Move m;
  EXPECT_TRUE(parse_uci_move(pos, "e2e4", &m));
  EXPECT_EQ(move_to_uci(m), "e2e4");
  for (const char* bad : {"e2e5", "e7e5", "e2", "e2e4q", "z9e4", "e1g1", ""}) EXPECT_FALSE(parse_uci_move(pos, bad, &m)) << bad;

  // Promotion with and without a letter, castling as the king's move, en passant.
  pos = fen("r3k2r/1P6/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  EXPECT_EQ(move_to_uci(uci(pos, "b7a8n")), "b7a8n");
  EXPECT_EQ(move_to_uci(uci(pos, "b7b8")), "b7b8q");
  EXPECT_EQ(move_to_uci(uci(pos, "b7b8R")), "b7b8r");
  const Move castle = uci(pos, "e1c1");
  Position after = pos;
  make_move(after, castle);
  EXPECT_EQ(to_fen(after), "r3k2r/1P6/8/3pP3/8/8/8/2KR3R b kq - 1 1");
  after = pos;
  make_move(after, uci(pos, "e5d6"));
  EXPECT_EQ(to_fen(after), "r3k2r/1P6/3P4/8/8/8/8/R3K2R b KQkq - 0 1");
  // Castling through an attacked square is not a move.
  EXPECT_FALSE(parse_uci_move(fen("r3k2r/8/8/8/8/8/5r2/R3K2R w KQ - 0 1"), "e1g1", &m));
  EXPECT_TRUE(parse_uci_move(fen("r3k2r/8/8/8/8/8/5r2/R3K2R w KQ - 0 1"), "e1c1", &m));
}

TEST(RulesSan, ParsesAndPrints) {
  const struct {
    const char* fen;
    const char* san;
    SanResult result;
    const char* move;  // the move, and the text move_to_san prints for it
    const char* printed;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Nf3", SanResult::Ok, "g1f3", "Nf3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e4", SanResult::Ok, "e2e4", "e4"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e5", SanResult::Illegal, nullptr, nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "Zf3", SanResult::Malformed, nullptr, nullptr},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "N", SanResult::Malformed, nullptr, nullptr},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", SanResult::Ok, "e4d5", "exd5"},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd6", SanResult::Ok, "e5d6", "exd6"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", SanResult::Ok, "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "0-0-0", SanResult::Ok, "e8c8", "O-O-O"},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "O-O", SanResult::Illegal, nullptr, nullptr},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=Q+", SanResult::Ok, "b7b8q", "b8=Q+"},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8N", SanResult::Ok, "b7b8n", "b8=N"},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8", SanResult::Ok, "b7b8q", "b8=Q+"},
      {"4k3/8/8/8/8/8/1P6/4K3 w - - 0 1", "b3=Q", SanResult::Illegal, nullptr, nullptr},
      // Two knights on one rank: the file decides; on one file: the rank decides.
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nd2", SanResult::Ambiguous, nullptr, nullptr},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbd2", SanResult::Ok, "b1d2", "Nbd2"},
      {"4k3/8/8/N7/8/8/8/N3K3 w - - 0 1", "N1b3", SanResult::Ok, "a1b3", "N1b3"},
      {"4k3/8/8/N7/8/8/8/N3K3 w - - 0 1", "Nb3", SanResult::Ambiguous, nullptr, nullptr},
      // Three queens: only the full square names one.
      {"6k1/8/8/8/Q6Q/8/8/Q3K3 w - - 0 1", "Qad4", SanResult::Ambiguous, nullptr, nullptr},
      {"6k1/8/8/8/Q6Q/8/8/Q3K3 w - - 0 1", "Qa4d4", SanResult::Ok, "a4d4", "Qa4d4"},
      {"6k1/8/8/8/Q6Q/8/8/Q3K3 w - - 0 1", "Qe4", SanResult::Ambiguous, nullptr, nullptr},
      // A pinned knight does not count for disambiguation.
      {"4k3/8/8/8/4r3/8/2N1N3/4K3 w - - 0 1", "Nd4", SanResult::Ok, "c2d4", "Nd4"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "Ra8#", SanResult::Ok, "a1a8", "Ra8#"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "Ra8", SanResult::Ok, "a1a8", "Ra8#"},
  };
  for (const auto& c : cases) {
    const Position pos = fen(c.fen);
    Move m;
    EXPECT_EQ(parse_san(pos, c.san, &m), c.result) << c.san << " in " << c.fen;
    if (c.move && c.result == SanResult::Ok) {
      EXPECT_EQ(move_to_uci(m), c.move) << c.san;
      EXPECT_EQ(move_to_san(pos, m), c.printed) << c.san;
    }
  }
}

TEST(RulesGame, StatusDeadPositionsAndKeys) {
  EXPECT_EQ(status(fen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1")), Status::Ongoing);
  EXPECT_EQ(status(fen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1")), Status::Checkmate);
  EXPECT_EQ(status(fen("7k/5Q2/8/8/8/8/8/6K1 b - - 0 1")), Status::Stalemate);

  const struct {
    const char* fen;
    bool dead;
  } dead_cases[] = {
      {"8/8/8/4k3/8/8/8/4K3 w - - 0 1", true},    {"8/8/8/4k3/8/8/8/4KN2 w - - 0 1", true},
      {"8/8/8/4k3/8/8/8/4KB2 w - - 0 1", true},   {"8/8/8/3bk3/8/8/8/4KB2 w - - 0 1", true},   // d5 and f1: both light
      {"8/8/8/2b1k3/8/8/8/4KB2 w - - 0 1", false}, {"8/8/8/4k3/8/8/8/3NKN2 w - - 0 1", false},
      {"8/8/8/4k3/8/8/5P2/4K3 w - - 0 1", false},  {"8/8/8/2n1k3/8/8/8/4KB2 w - - 0 1", false},
  };
  for (const auto& c : dead_cases) EXPECT_EQ(dead_position(fen(c.fen)), c.dead) << c.fen;

  // The same position reached by different move orders has one key; the
  // en-passant square counts only when a capture can use it.
  Position a = start_position(), b = start_position();
  for (const char* m : {"g1f3", "g8f6", "b1c3", "b8c6"}) make_move(a, uci(a, m));
  for (const char* m : {"b1c3", "b8c6", "g1f3", "g8f6"}) make_move(b, uci(b, m));
  EXPECT_EQ(position_key(a), position_key(b));
  EXPECT_EQ(position_key(fen("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1")), position_key(fen("4k3/8/8/8/4P3/8/8/4K3 b - - 0 1")));
  EXPECT_NE(position_key(fen("4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1")), position_key(fen("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1")));
  EXPECT_NE(position_key(fen("r3k3/8/8/8/8/8/8/4K3 w q - 0 1")), position_key(fen("r3k3/8/8/8/8/8/8/4K3 w - - 0 1")));
  EXPECT_NE(position_key(fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1")), position_key(fen("4k3/8/8/8/8/8/8/4K3 b - - 0 1")));
}
