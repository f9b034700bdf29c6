// The console for a person through the real binary: algebraic moves, the word
// "board" and --board mode, in scripted games (the engine's moves from an
// own book in the scratch directory, the person's as input lines).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "console/game_e2e_fixture.h"

namespace tamsin {
namespace {

struct ScriptedGame {
  const char* name;
  int engine;                            // the engine's colour
  std::vector<std::string> script;       // every move, White first; castling as OO / OOO
  std::vector<std::string> algebraic;    // the person's moves as a person writes them
  std::vector<std::string> bad;          // lines given before the person's move of the same index, "" none
  std::vector<std::string> explanations; // what --board mode says to each bad line
  std::vector<std::string> fens;         // positions the diagrams must show
};

// Engine black. Pieces, a capture with a check sign, castling written with
// zeros, disambiguation by file; an ambiguous and an illegal move.
const ScriptedGame kEngineBlack = {
    "engine black",
    BLACK,
    {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5c6", "d7c6", "OO", "c8g4", "h2h3", "g4h5", "d2d3", "d8f6",
     "b1d2", "f8d6", "f1e1", "g8e7", "d2c4", "OO", "c4d6", "c7d6", "a2a4", "f8e8", "a4a5", "f6g6"},
    {"e4", "Nf3", "Bb5", "Bxc6+", "0-0", "h3", "d3", "Nbd2", "Re1", "Nc4!", "Nxd6", "a4", "a5"},
    {"", "", "", "", "", "", "", "Nd2", "Qh5", "", "", "", ""},
    {"Ambiguous move Nd2: knights on b1 and f3 can go to d2; write Nbd2 or Nfd2",
     "Illegal move Qh5: no white queen can reach h5"},
    {"FEN: r3kbnr/1pp2ppp/p1p2q2/4p2b/4P3/3P1N1P/PPPN1PP1/R1BQ1RK1 b kq - 2 8",
     "FEN: r3r1k1/1p2nppp/p1pp1q2/P3p2b/4P3/3P1N1P/1PP2PP1/R1BQR1K1 b - - 0 13",
     "FEN: r3r1k1/1p2nppp/p1pp2q1/P3p2b/4P3/3P1N1P/1PP2PP1/R1BQR1K1 w - - 1 14"},
};

// Engine white. A capturing under-promotion, queen-side castling; illegal moves.
const ScriptedGame kEngineWhite = {
    "engine white",
    WHITE,
    {"b2b4", "a7a5", "g1f3", "a5b4", "f3e5", "b4b3", "e5c4", "b3c2", "c4b2", "c2d1n", "e1d1", "b8c6", "e2e3",
     "d7d6", "d1e1", "c8f5", "f1e2", "d8d7", "e2f3", "OOO", "b1c3"},
    {"a5", "axb4", "b3", "bxc2", "cxd1=N", "Nc6", "d6", "Bf5", "Qd7", "O-O-O"},
    {"", "", "", "", "", "", "", "Bb4", "O-O-O", ""},
    {"Illegal move Bb4: no black bishop can reach b4",
     "Illegal move O-O-O: a piece stands between the king and the rook"},
    {"FEN: rnbqkbnr/1ppppppp/8/8/8/8/PN1PPPPP/RNBnKB1R w KQkq - 0 6",
     "FEN: rnbqkbnr/1ppppppp/8/8/8/8/PN1PPPPP/RNBK1B1R b kq - 0 6",
     "FEN: 2kr1bnr/1ppqpppp/2np4/5b2/8/4PB2/PN1P1PPP/RNB1K2R w - - 6 11",
     "FEN: 2kr1bnr/1ppqpppp/2np4/5b2/8/2N1PB2/PN1P1PPP/R1B1K2R b - - 7 11"},
};

const ScriptedGame* const kGames[] = {&kEngineBlack, &kEngineWhite};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\n";
  return s;
}

class ConsoleE2E : public GameE2E {
 protected:
  // The input of a game: the person's moves (coordinates from the script, or
  // as written), each bad line before its move, then `tail`.
  static std::string input(const ScriptedGame& g, bool algebraic, bool with_bad, const std::string& tail) {
    std::string s = "easy\nlevel 40 0:10 0\n";
    if (g.engine == WHITE) s += "go\n";
    const std::string coordinates = opponent_lines(g.engine, g.script);
    size_t at = 0;
    for (size_t k = 0; k < g.algebraic.size(); ++k) {
      const size_t nl = coordinates.find('\n', at);
      if (with_bad && !g.bad[k].empty()) s += g.bad[k] + "\n";
      s += algebraic ? g.algebraic[k] : coordinates.substr(at, nl - at);
      s += "\n";
      at = nl + 1;
    }
    return s + tail;
  }

  EngineRun play(const ScriptedGame& g, bool algebraic, bool with_bad, const std::string& tail,
                 const std::vector<std::string>& args = {}) {
    write_script_book(g.engine, g.script);
    return run(input(g, algebraic, with_bad, tail), args);
  }

  static std::vector<std::string> engine_moves(const ScriptedGame& g) {
    std::vector<std::string> moves;
    for (size_t k = g.engine == WHITE ? 0 : 1; k < g.script.size(); k += 2) moves.push_back(g.script[k]);
    return moves;
  }
};

// The person's moves written as a person writes them (and the lines that are
// no moves) leave the engine's output exactly as the coordinate moves do.
TEST_F(ConsoleE2E, AlgebraicMovesPlayAsTheirCoordinatesDo) {
  for (const ScriptedGame* g : kGames) {
    SCOPED_TRACE(g->name);
    const EngineRun coordinates = play(*g, false, false, "exit\n");
    const std::string record = slurp(dir_ + "/chess.txt");
    const EngineRun algebraic = play(*g, true, true, "exit\n");
    EXPECT_EQ(coordinates.status, 0);
    EXPECT_EQ(algebraic.status, 0);
    EXPECT_EQ(algebraic.out, coordinates.out);
    EXPECT_EQ(slurp(dir_ + "/chess.txt"), record);
    // The whole game was played.
    std::vector<std::string> moves;
    for (const std::string& line : algebraic.out)
      if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
    ASSERT_EQ(moves.size(), engine_moves(*g).size()) << "the game stopped early:\n" << joined(algebraic.out);
  }
}

TEST_F(ConsoleE2E, BoardWordShowsThePositionSideLastMoveAndFen) {
  const EngineRun r = play(kEngineBlack, true, false, "board\nexit\n");
  EXPECT_EQ(r.status, 0);
  const int fen = find(r.out, kEngineBlack.fens.back());
  ASSERT_GE(fen, 12) << "no diagram with the game's last position";
  const std::vector<std::string> diagram(r.out.begin() + fen - 12, r.out.begin() + fen);
  const std::vector<std::string> expected = {
      "  +-----------------+", "8 | r . . . r . k . |", "7 | . p . . n p p p |", "6 | p . p p . . q . |",
      "5 | P . . . p . . b |",  "4 | . . . . P . . . |", "3 | . . . P . N . P |", "2 | . P P . . P P . |",
      "1 | R . B Q R . K . |",  "  +-----------------+", "    a b c d e f g h", "White to move; last move: 13... Qg6"};
  EXPECT_EQ(diagram, expected);
}

// --board for both colours: a diagram after every move, the engine's move
// with its score, a reason for every refused move, and no chatter.
TEST_F(ConsoleE2E, BoardModeShowsEveryMoveAndExplainsRefusedOnes) {
  const std::regex thinking(R"(^-?\d+ -?\d+ \d+ \d+ .*)");
  const char* chatter[] = {"g is ", "no of legal moves", "CASTLE is ", "Static eval is ", "Assumed ", "Please enter",
                           "You're playing"};
  for (const ScriptedGame* g : kGames) {
    SCOPED_TRACE(g->name);
    const EngineRun r = play(*g, true, true, "exit\n", {"--board"});
    EXPECT_EQ(r.status, 0);
    int diagrams = 0, plays = 0;
    for (const std::string& line : r.out) {
      EXPECT_FALSE(std::regex_match(line, thinking)) << line;
      for (const char* c : chatter) EXPECT_NE(line.rfind(c, 0), 0u) << line;
      diagrams += line.rfind("FEN: ", 0) == 0;
      plays += line.rfind("Tamsin plays ", 0) == 0;
    }
    const std::vector<std::string> moves = engine_moves(*g);
    EXPECT_EQ(plays, static_cast<int>(moves.size()));
    // One board at the start, then one after every move.
    EXPECT_EQ(diagrams, static_cast<int>(1 + moves.size() + g->algebraic.size()));
    int at = 0;
    for (const std::string& m : moves) {
      const std::string text = m == "OO" ? (g->engine == WHITE ? "e1g1" : "e8g8") : m;
      at = find(r.out, "move " + text, at);
      ASSERT_GE(at, 0) << "engine move " << text;
      ASSERT_LT(static_cast<size_t>(at) + 1, r.out.size());
      EXPECT_EQ(r.out[at + 1].rfind("Tamsin plays ", 0), 0u) << r.out[at + 1];
      EXPECT_NE(r.out[at + 1].find(", book move"), std::string::npos) << r.out[at + 1];
    }
    for (const std::string& why : g->explanations) EXPECT_GE(find(r.out, why), 0) << why;
    for (const std::string& fen : g->fens) EXPECT_GE(find(r.out, fen), 0) << fen;
  }
  const EngineRun r = play(kEngineBlack, true, false, "exit\n", {"--board"});
  EXPECT_GE(find(r.out, "Black to move; last move: 13. a5"), 0);
  EXPECT_GE(find(r.out, "Tamsin plays 1... e5, book move"), 0);
  EXPECT_GE(find(r.out, "Tamsin plays 10... O-O, book move"), 0);
  const EngineRun w = play(kEngineWhite, true, false, "exit\n", {"--board"});
  EXPECT_GE(find(w.out, "Tamsin plays 1. b4, book move"), 0);
  EXPECT_GE(find(w.out, "Tamsin plays 6. Kxd1, book move"), 0);
  EXPECT_GE(find(w.out, "White to move; last move: 5... cxd1=N"), 0);
}

// A castling the engine's own test would let through (king and rook stand
// on their squares again) is refused in --board mode as the message says:
// the rook has moved, so the engine waits for another move.
TEST_F(ConsoleE2E, BoardModeRefusesCastlingAfterTheRookCameBack) {
  const ScriptedGame g = {
      "castling after the rook came back",
      BLACK,
      {"e2e4", "e7e5", "g1f3", "b8c6", "f1e2", "g8f6", "h1g1", "f8c5", "g1h1", "d7d6", "d2d3", "c8g4"},
      {"e4", "Nf3", "Be2", "Rg1", "Rh1", "d3"},
      {"", "", "", "", "", "O-O\ne1g1"},
      {},
      {}};
  const EngineRun r = play(g, true, true, "exit\n", {"--board"});
  EXPECT_EQ(r.status, 0);
  EXPECT_GE(find(r.out, "Illegal move O-O: the king or that rook has moved"), 0);
  EXPECT_GE(find(r.out, "Illegal move e1g1: the king or that rook has moved"), 0);
  // The refused castling never reached the board: d3 came next, the engine
  // answered from its book, and the king is still on e1.
  EXPECT_GE(find(r.out, "Tamsin plays 6... Bg4, book move"), 0) << joined(r.out);
  EXPECT_GE(find(r.out, "FEN: r2qk2r/ppp2ppp/2np1n2/2b1p3/4P1b1/3P1N2/PPP1BPPP/RNBQK2R w Qkq - 1 7"), 0)
      << joined(r.out);
  EXPECT_LT(find(r.out, "move e1g1"), 0);
}

// Input the engine read before it knew algebraic moves and the word "board"
// (coordinate moves, castling words, take-backs, command words, lines it
// ignores) still gives exactly the output it gave then. The transcripts in
// tests/data/console were made by the engine as it was before; with
// TAMSIN_WRITE_TRANSCRIPTS=1 (and TAMSIN_E2E_BINARY naming such a build) the
// test writes them instead of comparing.
TEST_F(ConsoleE2E, DefaultModeOutputForEarlierInputIsUnchanged) {
  struct Transcript {
    const char* file;
    const ScriptedGame* game;
    const char* start;  // lines before the person's first move
    // Lines given before the person's move of the same index; "again" stands
    // for the person's previous move, played again after a take-back.
    std::vector<std::pair<size_t, std::string>> extra;
  };
  const Transcript transcripts[] = {
      {"default_engine_black.txt", &kEngineBlack, "easy\nlevel 40 5 0\nhello\n",
       {{3, "\nxyzzy\ne2e5\nhelp\ntime 30000\notim 100\n"}, {6, "undo\nagain\n"}, {9, "O-O-O\na1a3\nboards\n"}}},
      {"default_engine_white.txt", &kEngineWhite, "hard\nlevel 40 5 0\ngo\n",
       {{2, "remove\nagain\n"}, {4, "O-O-O\nooo\nd8d1\n\n"}, {7, "UNDO\nagain\nhelp me\n"}}},
  };
  const bool write = std::getenv("TAMSIN_WRITE_TRANSCRIPTS") != nullptr;
  for (const Transcript& t : transcripts) {
    SCOPED_TRACE(t.file);
    const std::string lines = opponent_lines(t.game->engine, t.game->script);
    std::vector<std::string> moves;
    for (size_t at = 0, nl; (nl = lines.find('\n', at)) != std::string::npos; at = nl + 1)
      moves.push_back(lines.substr(at, nl - at));
    std::string in = t.start;
    for (size_t k = 0; k < moves.size(); ++k) {
      for (const auto& [index, text] : t.extra) {
        if (index != k) continue;
        std::string extra = text;
        const size_t again = extra.find("again");
        if (again != std::string::npos) extra.replace(again, 5, moves[k - 1]);
        in += extra;
      }
      in += moves[k] + "\n";
    }
    write_script_book(t.game->engine, t.game->script);
    const EngineRun r = run(in + "exit\n");
    const std::string transcript = joined(r.out) + "-- chess.txt --\n" + slurp(dir_ + "/chess.txt");
    const std::string path = std::string(TAMSIN_TEST_DATA_DIR) + "/console/" + t.file;
    if (write) {
      std::ofstream(path, std::ios::binary) << transcript;
      continue;
    }
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(transcript, slurp(path));
  }
}

}  // namespace
}  // namespace tamsin
