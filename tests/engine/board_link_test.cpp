// The bridge between the rules' board and the engine's: a position loaded
// into the engine's board and taken back is the same position (as far as
// the engine's board keeps it), for either colour the engine plays, and
// every move of the engine's generators is exactly one legal rules move.
#include "engine/board_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/castle.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"
#include "movegen/replies.h"

namespace tamsin {
namespace {

struct BoardLink : ::testing::Test {
  void SetUp() override {
    static const bool keys_ready = (init_zobrist(), true);
    (void)keys_ready;
    engine_colour = WHITE;
    init_tables();
  }
};

rules::Position parsed(const std::string& fen) {
  rules::Position pos;
  std::string error;
  EXPECT_TRUE(rules::parse_fen(fen, &pos, &error)) << fen << ": " << error;
  return pos;
}

struct LinkCase {
  const char* fen;
  // What the engine's board gives back when the engine plays white, and
  // when it plays black ("" when it is the FEN itself).
  const char* as_white;
  const char* as_black;
};

const LinkCase kCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "", ""},
    // The opponent has no rights of its own on the engine's board: a king
    // and rook at home can castle.
    {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 12", "r3k2r/8/8/8/8/8/8/R3K2R b Kkq - 0 12",
     "r3k2r/8/8/8/8/8/8/R3K2R b KQq - 0 12"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b Q - 0 12", "r3k2r/8/8/8/8/8/8/R3K2R b Qkq - 0 12",
     "r3k2r/8/8/8/8/8/8/R3K2R b KQ - 0 12"},
    {"4k2r/6P1/8/8/8/8/1p6/R3K3 w Qk - 0 30", "", ""},
    // An en-passant square: kept for the opponent's capture of the engine's
    // pawn; the engine's own en-passant capture has no place on its board.
    {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
     "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", ""},
    {"rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3", "",
     "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq - 0 3"},
    // Promotions for both sides, and pieces on every edge.
    {"1n2k2r/P5P1/8/8/8/8/1p4p1/R3K1N1 w Q - 0 40", "1n2k2r/P5P1/8/8/8/8/1p4p1/R3K1N1 w Qk - 0 40", ""},
    {"1n2k2r/P5P1/8/8/8/8/1p4p1/R3K1N1 b k - 0 40", "", "1n2k2r/P5P1/8/8/8/8/1p4p1/R3K1N1 b Qk - 0 40"},
    {"7k/8/8/8/8/8/8/K7 b - - 0 1", "", ""},
};

TEST_F(BoardLink, RulesToEngineToRulesForBothColours) {
  for (const LinkCase& c : kCases) {
    const rules::Position pos = parsed(c.fen);
    for (int side : {0, 1}) {
      ASSERT_TRUE(load_engine_board(pos, side)) << c.fen;
      EXPECT_EQ(engine_colour, side == 0 ? WHITE : BLACK);
      move_number = pos.fullmove;
      const rules::Position back = engine_board_position(pos.side == side);
      const char* want = side == 0 ? c.as_white : c.as_black;
      // The engine keeps no half-move count.
      rules::Position expected = parsed(want[0] != '\0' ? want : c.fen);
      expected.halfmove = 0;
      EXPECT_EQ(rules::to_fen(back), rules::to_fen(expected)) << c.fen << (side == 0 ? " as white" : " as black");
      // The square function and its inverse agree on every square.
      for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(rules_square(engine_cell(sq, engine_colour), engine_colour), sq);
    }
  }
  // Cells off the board have no square.
  for (int cell : {0, 10, 20, 29, 30, 99, 100, 119}) EXPECT_EQ(rules_square(cell, WHITE), -1) << cell;
}

TEST_F(BoardLink, TheLoaderRefusesWhatTheBoardCannotHoldAndChangesNothing) {
  ASSERT_TRUE(load_engine_board(parsed("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"), 0));
  const std::string before(reinterpret_cast<const char*>(board), sizeof board);
  const int rights = castle_rights;
  rules::Position crowded = parsed("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  for (int sq = 16; sq < 33; ++sq) crowded.sq[sq] = static_cast<int8_t>(rules::make_piece(0, rules::KNIGHT));
  EXPECT_FALSE(load_engine_board(crowded, 1));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(board), sizeof board), before);
  EXPECT_EQ(castle_rights, rights);
  EXPECT_EQ(engine_colour, WHITE);
}

// A double step of the side to move that lands beside an enemy pawn: the
// engine's generator leaves it out.
bool double_step_beside_enemy_pawn(const rules::Position& pos, rules::Move m) {
  const int piece = pos.sq[m.from];
  if (rules::kind_of(piece) != rules::PAWN || (m.to > m.from ? m.to - m.from : m.from - m.to) != 16) return false;
  const int enemy = rules::make_piece(rules::colour_of(piece) ^ 1, rules::PAWN);
  const int file = rules::file_of(m.to);
  return (file > 0 && pos.sq[m.to - 1] == enemy) || (file < 7 && pos.sq[m.to + 1] == enemy);
}

// Whether a legal move is one the engine's own generators make: no
// en-passant capture and no under-promotion for the engine, no double step
// beside an enemy pawn.
bool engine_has(const rules::Position& pos, rules::Move m) {
  const bool pawn = rules::kind_of(pos.sq[m.from]) == rules::PAWN;
  if (pawn && m.to == pos.ep) return false;
  if (m.promo != 0 && m.promo != rules::QUEEN) return false;
  return !double_step_beside_enemy_pawn(pos, m);
}

// Checks that each engine move (from, to) maps to exactly one legal move, no
// two to the same one, and that every legal move the engine makes is mapped.
void expect_one_to_one(const rules::Position& pos, const std::vector<std::pair<int, int>>& engine_moves,
                       bool opponent_list, const std::string& where) {
  rules::Move legal[rules::MAX_MOVES];
  const int n = rules::legal_moves(pos, legal);
  std::vector<int> hits(static_cast<size_t>(n), 0);
  for (const auto& [from, to] : engine_moves) {
    rules::Move m;
    if (!engine_move_to_rules(pos, from, to, &m)) {
      // Refused only when no legal move joins the two squares (the move's
      // text names them, castlings as the king's move): a pseudo-legal move
      // that leaves the king attacked, or an opponent's castling whose right
      // the rules know is lost with king and rook at home.
      const std::string text = move_to_text(from, to);
      const int sq_from = rules::parse_square(text.substr(0, 2)), sq_to = rules::parse_square(text.substr(2, 2));
      for (int i = 0; i < n; ++i)
        EXPECT_FALSE(legal[i].from == sq_from && legal[i].to == sq_to) << where << ": " << text << " refused";
      continue;
    }
    int matches = 0;
    for (int i = 0; i < n; ++i)
      if (legal[i] == m) ++matches, ++hits[static_cast<size_t>(i)];
    EXPECT_EQ(matches, 1) << where << ": " << move_to_text(from, to) << " -> " << rules::move_to_uci(m);
  }
  for (int i = 0; i < n; ++i) {
    EXPECT_LE(hits[static_cast<size_t>(i)], 1) << where << ": two engine moves give " << rules::move_to_uci(legal[i]);
    // The reply list holds the opponent's en-passant captures too.
    const bool made = engine_has(pos, legal[i]) ||
                      (opponent_list && rules::kind_of(pos.sq[legal[i].from]) == rules::PAWN && legal[i].to == pos.ep);
    if (made) {
      EXPECT_EQ(hits[static_cast<size_t>(i)], 1) << where << ": no engine move gives " << rules::move_to_uci(legal[i]);
    }
  }
}

TEST_F(BoardLink, EveryEngineMoveIsExactlyOneRulesMove) {
  for (const LinkCase& c : kCases) {
    const rules::Position pos = parsed(c.fen);
    // The engine to move: its generator's moves and its castlings.
    ASSERT_TRUE(load_engine_board(pos, pos.side));
    ply = 1;
    depth_limit = 1;
    generate_engine_moves();
    std::vector<std::pair<int, int>> moves;
    for (int i = block_start(1); i <= move_end; ++i) moves.emplace_back(move_from[i], move_to[i]);
    for (const bool king_side : {true, false}) {
      const int code = engine_castle_code(king_side);
      if ((castle_rights & engine_castle(code).rights_bit) && castle_allowed(code)) moves.emplace_back(code, code);
    }
    expect_one_to_one(pos, moves, false, std::string(c.fen) + " (the engine to move)");
    // The opponent to move: the reply list of the console, castlings and
    // en-passant captures included.
    ASSERT_TRUE(load_engine_board(pos, pos.side ^ 1));
    list_replies();
    moves.clear();
    for (int i = 0; i < reply_count; ++i) moves.emplace_back(reply_from[i], reply_to[i]);
    expect_one_to_one(pos, moves, true, std::string(c.fen) + " (the opponent to move)");
  }
}

}  // namespace
}  // namespace tamsin
