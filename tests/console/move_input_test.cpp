#include "console/move_input.h"

#include <gtest/gtest.h>

#include <iterator>
#include <span>
#include <string>

namespace tamsin {
namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kCastles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

struct Case {
  const char* fen;
  const char* text;
  PersonMove verdict;
  const char* result;  // the move in coordinates when accepted, else the explanation
};

const Case kCases[] = {
    // Pieces, pawns, check signs (optional, and not checked against the position).
    {kStart, "Nf3", PersonMove::Accepted, "g1f3"},
    {kStart, "e4", PersonMove::Accepted, "e2e4"},
    {kStart, " e3 ", PersonMove::Accepted, "e2e3"},
    {kStart, "Nc3+", PersonMove::Accepted, "b1c3"},
    {kStart, "Nh3#", PersonMove::Accepted, "g1h3"},
    {kStart, "e2e4", PersonMove::Accepted, "e2e4"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "Nf6", PersonMove::Accepted, "g8f6"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e5", PersonMove::Accepted, "e7e5"},
    // Captures, en passant.
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", PersonMove::Accepted, "e4d5"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "Qh5", PersonMove::Accepted, "d1h5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", PersonMove::Accepted, "e5d6"},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "Nxe5", PersonMove::Accepted, "f3e5"},
    // Castling on both sides, both colours, both spellings.
    {kCastles, "O-O", PersonMove::Accepted, "e1g1"},
    {kCastles, "O-O-O", PersonMove::Accepted, "e1c1"},
    {kCastles, "0-0-0+", PersonMove::Accepted, "e1c1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", PersonMove::Accepted, "e8g8"},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", PersonMove::Accepted, "e8c8"},
    // Promotion, with and without "=", under-promotion, capturing; a pawn
    // reaching the last rank without a letter becomes a queen.
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", PersonMove::Accepted, "e7e8q"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8N", PersonMove::Accepted, "e7e8n"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "exd8=R+", PersonMove::Accepted, "e7d8r"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8", PersonMove::Accepted, "e7e8q"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", PersonMove::Accepted, "e7e8b"},
    // Disambiguation by file and by rank, and what is ambiguous without it.
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nbd2", PersonMove::Accepted, "b1d2"},
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nfd2", PersonMove::Accepted, "f1d2"},
    {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "Nd2", PersonMove::Ambiguous,
     "Ambiguous move Nd2: knights on b1 and f1 can go to d2; write Nbd2 or Nfd2"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "R1a3", PersonMove::Accepted, "a1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "R5a3", PersonMove::Accepted, "a5a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "Ra3", PersonMove::Ambiguous,
     "Ambiguous move Ra3: rooks on a1 and a5 can go to a3; write R1a3 or R5a3"},
    // Illegal moves, each with its reason.
    {kStart, "Nd4", PersonMove::Illegal, "Illegal move Nd4: no white knight can reach d4"},
    {kStart, "Ke2", PersonMove::Illegal, "Illegal move Ke2: your own pawn stands on e2"},
    {kStart, "e5", PersonMove::Illegal, "Illegal move e5: no white pawn can reach e5"},
    {kStart, "exd3", PersonMove::Illegal, "Illegal move exd3: no white pawn can reach d3"},
    {kStart, "e2e5", PersonMove::Illegal, "Illegal move e2e5: the pawn on e2 cannot reach e5"},
    {kStart, "e3e4", PersonMove::Illegal, "Illegal move e3e4: no white piece stands on e3"},
    {kStart, "e7e5", PersonMove::Illegal, "Illegal move e7e5: no white piece stands on e7"},
    {kStart, "O-O", PersonMove::Illegal, "Illegal move O-O: a piece stands between the king and the rook"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "O-O", PersonMove::Illegal, "Illegal move O-O: the king or that rook has moved"},
    {"4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O", PersonMove::Illegal, "Illegal move O-O: your king is in check"},
    {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1", PersonMove::Illegal,
     "Illegal move e1g1: the king would pass through or land on an attacked square"},
    {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "Nc3", PersonMove::Illegal, "Illegal move Nc3: it would leave your king in check"},
    {"4k3/4r3/8/8/8/8/8/N3K3 w - - 0 1", "Nb3", PersonMove::Illegal,
     "Illegal move Nb3: it does not answer the check to your king"},
    {"4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e8=Q", PersonMove::Illegal, "Illegal move e8=Q: no white pawn can reach e8"},
    {"3r3k/8/8/8/8/8/4P3/4K3 w - - 0 1", "e3=Q", PersonMove::Illegal,
     "Illegal move e3=Q: a pawn promotes only on the last rank"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "Bc5", PersonMove::Illegal,
     "Illegal move Bc5: no black bishop can reach c5"},
    // Not move notation at all: command words, words, empty lines.
    {kStart, "board", PersonMove::NotAMove, ""},
    {kStart, "hello", PersonMove::NotAMove, ""},
    {kStart, "Nf9", PersonMove::NotAMove, ""},
    {kStart, "", PersonMove::NotAMove, ""},
    {kStart, "time 100", PersonMove::NotAMove, ""},
};

using Reader = PersonMove (*)(const rules::Position&, std::string_view, rules::Move*, std::string*);

void check_cases(Reader read, const Case* cases, size_t count) {
  for (const Case& c : std::span(cases, count)) {
    rules::Position pos;
    std::string error;
    ASSERT_TRUE(rules::parse_fen(c.fen, &pos, &error)) << c.fen << ": " << error;
    rules::Move move;
    std::string why;
    const PersonMove verdict = read(pos, c.text, &move, &why);
    EXPECT_EQ(verdict, c.verdict) << c.fen << " / " << c.text << " " << why;
    if (verdict != c.verdict) continue;
    if (verdict == PersonMove::Accepted) {
      EXPECT_EQ(rules::move_to_uci(move), c.result) << c.fen << " / " << c.text;
      EXPECT_EQ(why, "") << c.text;
    } else {
      EXPECT_EQ(why, c.result) << c.fen << " / " << c.text;
    }
  }
}

TEST(MoveInput, AlgebraicAndCoordinateMovesWithTheirVerdicts) {
  check_cases(read_person_move, kCases, std::size(kCases));
}

// The --board console reads every case above the same way.
TEST(MoveInput, TypedFormsReadEveryStrictFormAlike) { check_cases(read_typed_move, kCases, std::size(kCases)); }

constexpr const char* kPawnOrBishop = "4k3/8/8/8/8/2n5/1P6/4BK2 w - - 0 1";  // b2 and e1 both take c3
constexpr const char* kBishopOnly = "4k3/8/8/8/8/2n5/8/4BK2 w - - 0 1";

// What people type beside the strict forms, and what stays refused.
const Case kTypedCases[] = {
    {kStart, "e2-e4", PersonMove::Accepted, "e2e4"},
    {kStart, "E2E4", PersonMove::Accepted, "e2e4"},
    {kStart, "E2-E4", PersonMove::Accepted, "e2e4"},
    {kStart, "E4", PersonMove::Accepted, "e2e4"},
    {kStart, "B3", PersonMove::Accepted, "b2b3"},
    {kStart, "nf3", PersonMove::Accepted, "g1f3"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4xd5", PersonMove::Accepted, "e4d5"},
    {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "qh5", PersonMove::Accepted, "d1h5"},
    {"4k3/8/8/8/8/5n2/8/3QK3 w - - 0 1", "qxf3", PersonMove::Accepted, "d1f3"},
    {kPawnOrBishop, "bxc3", PersonMove::Accepted, "b2c3"},
    {kPawnOrBishop, "Bxc3", PersonMove::Accepted, "e1c3"},
    {kBishopOnly, "bxc3", PersonMove::Accepted, "e1c3"},
    {kCastles, "o-o", PersonMove::Accepted, "e1g1"},
    {kCastles, "oo", PersonMove::Accepted, "e1g1"},
    {kCastles, "OOO", PersonMove::Accepted, "e1c1"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7-e8=n", PersonMove::Accepted, "e7e8n"},
    // Trailing text after a coordinate move, and letters that stay what they are.
    {kStart, "e2e4e", PersonMove::NotAMove, ""},
    {kStart, "e2e4 please", PersonMove::NotAMove, ""},
    {kStart, "e2--e4", PersonMove::NotAMove, ""},
    {kStart, "Bb4", PersonMove::Illegal, "Illegal move Bb4: no white bishop can reach b4"},
    {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", "qxf3", PersonMove::Illegal, "Illegal move Qxf3: no white queen can reach f3"},
    {kStart, "e2-e5", PersonMove::Illegal, "Illegal move e2e5: the pawn on e2 cannot reach e5"},
};

TEST(MoveInput, TypedFormsOfTheBoardConsole) { check_cases(read_typed_move, kTypedCases, std::size(kTypedCases)); }

}  // namespace
}  // namespace tamsin
