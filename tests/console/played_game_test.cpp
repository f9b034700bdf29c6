#include "console/played_game.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace tamsin {
namespace {

rules::Position from_fen(const std::string& fen) {
  rules::Position pos;
  std::string error;
  EXPECT_TRUE(rules::parse_fen(fen, &pos, &error)) << fen << ": " << error;
  return pos;
}

PlayedGame game_of(const std::string& fen, const std::vector<std::string>& moves) {
  PlayedGame game;
  game.restart(fen.empty() ? rules::start_position() : from_fen(fen));
  for (const std::string& text : moves) {
    rules::Move move;
    EXPECT_TRUE(rules::parse_uci_move(game.current(), text, &move)) << text;
    game.play(move);
  }
  return game;
}

const std::vector<std::string> kKnightsOutAndBack = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};

struct EndCase {
  const char* name;
  const char* fen;  // "" the initial position
  std::vector<std::string> moves;
  GameEnd end;
  const char* result;
};

const EndCase kEndCases[] = {
    {"fool's mate", "", {"f2f3", "e7e5", "g2g4", "d8h4"}, GameEnd::Checkmate, "0-1"},
    {"mate by White", "k7/8/1K6/8/8/8/8/7R w - - 0 1", {"h1h8"}, GameEnd::Checkmate, "1-0"},
    {"stalemate", "7k/8/6K1/8/8/8/8/5Q2 w - - 0 1", {"f1f7"}, GameEnd::Stalemate, "1/2-1/2"},
    {"the third time", "", kKnightsOutAndBack, GameEnd::Repetition, "1/2-1/2"},
    {"only twice", "",
     std::vector<std::string>(kKnightsOutAndBack.begin(), kKnightsOutAndBack.end() - 1), GameEnd::None, "*"},
    // The same placement with other castling rights is another position.
    {"rights lost on the way", "r3k3/8/8/8/8/8/8/4K3 b q - 0 1",
     {"a8a7", "e1e2", "a7a8", "e2e1", "a8a7", "e1e2", "a7a8", "e2e1"}, GameEnd::None, "*"},
    {"fifty moves", "4k3/8/8/8/8/8/8/R3K3 w - - 99 80", {"a1a2"}, GameEnd::FiftyMoves, "1/2-1/2"},
    {"forty-nine and a half", "4k3/8/8/8/8/8/8/R3K3 w - - 98 80", {"a1a2"}, GameEnd::None, "*"},
    {"a capture resets the count", "4k3/8/8/8/8/8/r7/R3K3 w - - 99 80", {"a1a2"}, GameEnd::None, "*"},
    {"mate on the hundredth half-move", "k7/8/1K6/8/8/8/8/7R w - - 99 80", {"h1h8"}, GameEnd::Checkmate, "1-0"},
    {"bare kings", "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", {"e1d2"}, GameEnd::DeadPosition, "1/2-1/2"},
    {"a pawn can still mate", "4k3/8/8/8/8/8/3r3P/4K3 w - - 0 1", {"e1d2"}, GameEnd::None, "*"},
};

TEST(PlayedGame, EndsByTheRules) {
  for (const EndCase& c : kEndCases) {
    SCOPED_TRACE(c.name);
    const GameOutcome outcome = game_of(c.fen, c.moves).outcome_by_rules();
    EXPECT_EQ(outcome.end, c.end);
    EXPECT_STREQ(outcome.result, c.result);
  }
}

TEST(PlayedGame, KeepFirstReturnsToAnEarlierPositionWithItsCounters) {
  PlayedGame game = game_of("", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"});
  const std::string after_nc6 = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  game.keep_first(4);
  EXPECT_EQ(rules::to_fen(game.current()), after_nc6);
  EXPECT_EQ(game.numbered_last_move(), "2... Nc6");
  game.keep_first(9);  // more than it holds: kept as it is
  EXPECT_EQ(game.plies(), 4u);
  game.keep_first(0);
  EXPECT_EQ(game.numbered_last_move(), "");
  // Taken back, the repetition count forgets the moves too.
  game = game_of("", kKnightsOutAndBack);
  game.keep_first(7);
  EXPECT_EQ(game.outcome_by_rules().end, GameEnd::None);
}

TEST(PlayedGame, PgnOfAGameFromTheStart) {
  PgnTags tags;
  tags.date = "2026.12.25";
  tags.white = "Ann \"the Rook\"";
  tags.black = "Tamsin";
  const PlayedGame game = game_of("", {"f2f3", "e7e5", "g2g4", "d8h4"});
  EXPECT_EQ(game.pgn(tags, game.outcome_by_rules()),
            "[Event \"Casual game\"]\n[Site \"?\"]\n[Date \"2026.12.25\"]\n[Round \"-\"]\n"
            "[White \"Ann \\\"the Rook\\\"\"]\n[Black \"Tamsin\"]\n[Result \"0-1\"]\n\n"
            "1. f3 e5 2. g4 Qh4# {Checkmate} 0-1\n\n");
}

TEST(PlayedGame, PgnOfASetUpGameWithBlackFirstAndResignation) {
  const PlayedGame game = game_of("4k3/8/8/8/8/8/8/R3K3 b - - 0 40", {"e8d7", "a1a7"});
  const std::string pgn = game.pgn(PgnTags{}, {GameEnd::Resigned, "1-0"});
  EXPECT_NE(pgn.find("[Result \"1-0\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 b - - 0 40\"]\n\n"),
            std::string::npos)
      << pgn;
  EXPECT_NE(pgn.find("\n40... Kd7 41. Ra7+ {Resignation} 1-0\n\n"), std::string::npos) << pgn;
  EXPECT_EQ(game_of("", {"e2e4"}).pgn(PgnTags{}, {}).find("SetUp"), std::string::npos);
}

TEST(PlayedGame, PgnLinesStayBelowEightyCharacters) {
  std::vector<std::string> moves;
  for (int i = 0; i < 12; ++i) moves.insert(moves.end(), kKnightsOutAndBack.begin(), kKnightsOutAndBack.begin() + 4);
  const std::string pgn = game_of("", moves).pgn(PgnTags{}, {GameEnd::Unfinished, "*"});
  std::istringstream lines(pgn);
  int movetext_lines = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LT(line.size(), 80u) << line;
    movetext_lines += !line.empty() && line[0] != '[';
  }
  EXPECT_GT(movetext_lines, 1);
  EXPECT_NE(pgn.find("24. Ng1 Ng8 {Game left unfinished} *\n\n"), std::string::npos) << pgn;
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(PlayedGame, AppendKeepsEarlierGamesAndEndsTheirLastLine) {
  testing_support::ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(dir.create("archive", false));
  const std::string path = dir.path + "/games.pgn";
  std::string error;
  ASSERT_TRUE(append_to_file(path, "game one\n\n", &error)) << error;
  ASSERT_TRUE(append_to_file(path, "game two\n\n", &error)) << error;
  EXPECT_EQ(slurp(path), "game one\n\ngame two\n\n");
  std::ofstream(path, std::ios::binary | std::ios::app) << "a line cut short";
  ASSERT_TRUE(append_to_file(path, "game three\n\n", &error)) << error;
  EXPECT_EQ(slurp(path), "game one\n\ngame two\n\na line cut short\ngame three\n\n");
  // A folder or a pipe in its place: refused with the reason, and nothing
  // written (a pipe without a reader would block the game).
  error.clear();
  EXPECT_FALSE(append_to_file(dir.path, "x", &error));
  EXPECT_FALSE(error.empty());
  const std::string pipe = dir.path + "/pipe.pgn";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  error.clear();
  EXPECT_FALSE(append_to_file(pipe, "x", &error));
  EXPECT_EQ(error, "not a regular file");
  // Through a link to the archive, the archive grows.
  const std::string link = dir.path + "/link.pgn";
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  ASSERT_TRUE(append_to_file(link, "game four\n\n", &error)) << error;
  EXPECT_EQ(slurp(path), "game one\n\ngame two\n\na line cut short\ngame three\n\ngame four\n\n");
  dir.remove();
}

}  // namespace
}  // namespace tamsin
