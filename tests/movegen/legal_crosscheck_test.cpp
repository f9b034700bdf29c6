// Cross-check of the engine's legal move list against tests/data/legal_moves.txt,
// which tools/crosscheck/generate.mjs wrote from an independent rules library
// with this engine's known differences applied (no en passant, one promotion
// move per square, no double push beside an enemy pawn).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "engine/board_link.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "movegen/movelist.h"

namespace tamsin {
namespace {

struct LegalCase {
  std::string fen;
  int count = 0;
  std::vector<std::string> moves;
};

// Test names show the FEN instead of the bytes of the case.
void PrintTo(const LegalCase& c, std::ostream* os) { *os << c.fen; }

std::vector<LegalCase> load_cases() {
  std::vector<LegalCase> cases;
  std::ifstream in(std::string(TAMSIN_TEST_DATA_DIR) + "/legal_moves.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    LegalCase c;
    std::string count, moves;
    std::getline(fields, c.fen, '\t');
    std::getline(fields, count, '\t');
    std::getline(fields, moves);
    c.count = std::stoi(count);
    std::istringstream words(moves);
    for (std::string m; words >> m;) c.moves.push_back(m);
    cases.push_back(c);
  }
  return cases;
}

bool next_to(int a, int b) {
  const int d = a > b ? a - b : b - a;
  return d == 1 || d == 9 || d == 10 || d == 11;
}

// The engine's legal moves as the root filter builds them: all pseudo-legal
// moves at ply 1 that leave the king unattacked and away from the other
// king, then the castlings that the rights and the castling test allow.
std::vector<std::string> engine_legal_moves() {
  ply = 1;
  depth_limit = 1;
  build_piece_lists();
  generate_engine_moves();
  const int last = move_end;
  std::vector<std::string> out;
  for (int i = block_start(1); i <= last; ++i) {
    const int from = move_from[i], to = move_to[i];
    const int piece = board[from], captured = board[to];
    const int king_before = engine_king_sq;
    board[from] = EMPTY;
    board[to] = piece == E_PAWN && to > 90 ? E_QUEEN : piece;
    if (piece == E_KING) engine_king_sq = to;
    const bool legal = !opp_attacks_square(engine_king_sq) && !next_to(engine_king_sq, opp_king_sq);
    board[from] = piece;
    board[to] = captured;
    engine_king_sq = king_before;
    if (legal) out.emplace_back(move_to_text(from, to));
  }
  const int king_side = engine_colour == WHITE ? CASTLE_WHITE_KING : CASTLE_BLACK_KING;
  const int queen_side = engine_colour == WHITE ? CASTLE_WHITE_QUEEN : CASTLE_BLACK_QUEEN;
  if ((castle_rights & 1) && castle_allowed(king_side)) out.emplace_back(move_to_text(king_side, king_side));
  if ((castle_rights & 2) && castle_allowed(queen_side)) out.emplace_back(move_to_text(queen_side, queen_side));
  std::sort(out.begin(), out.end());
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& m : v) s += (s.empty() ? "" : " ") + m;
  return s.empty() ? "(none)" : s;
}

TEST(LegalCrosscheckData, HasEnoughPositionsForBothSides) {
  const auto cases = load_cases();
  ASSERT_GE(cases.size(), 30u);
  int white = 0, black = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<size_t>(c.count), c.moves.size()) << c.fen;
    (c.fen.find(" w ") != std::string::npos ? white : black)++;
  }
  EXPECT_GE(white, 10);
  EXPECT_GE(black, 10);
}

class LegalCrosscheck : public ::testing::TestWithParam<LegalCase> {
 protected:
  void SetUp() override {
    engine_colour = WHITE;
    init_tables();
    for (int& h : history) h = 0;
  }
};

TEST_P(LegalCrosscheck, EngineMovesMatchTheReferenceList) {
  const LegalCase& c = GetParam();
  const int colour = c.fen.find(" b ") != std::string::npos ? BLACK : WHITE;
  std::string error;
  ASSERT_TRUE(set_position_from_fen(c.fen.c_str(), colour, &error)) << c.fen << ": " << error;
  const std::vector<std::string> got = engine_legal_moves();
  std::vector<std::string> missing, extra;
  std::set_difference(c.moves.begin(), c.moves.end(), got.begin(), got.end(), std::back_inserter(missing));
  std::set_difference(got.begin(), got.end(), c.moves.begin(), c.moves.end(), std::back_inserter(extra));
  EXPECT_EQ(static_cast<int>(got.size()), c.count) << c.fen;
  EXPECT_TRUE(missing.empty() && extra.empty())
      << c.fen << "\n  missing: " << joined(missing) << "\n  extra:   " << joined(extra);
}

std::string case_name(const ::testing::TestParamInfo<LegalCase>& info) {
  return "Position" + std::to_string(info.index + 1);
}

INSTANTIATE_TEST_SUITE_P(Positions, LegalCrosscheck, ::testing::ValuesIn(load_cases()), case_name);

}  // namespace
}  // namespace tamsin
