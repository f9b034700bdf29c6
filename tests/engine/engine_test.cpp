// The seam for protocol front ends: positions from FEN and moves, each kind
// of limit, root-move restriction, pondering, stop, the moves the engine's
// own generator lacks, mates, stalemates and table sizes.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/game_worker.h"
#include "book/book.h"
#include "seam_fixture.h"
#include "search/think.h"
#include "search/tt.h"

using namespace tamsin;
using engine::Limits;
using engine::PollAnswer;
using testing_support::fen;

namespace {

std::vector<rules::Move> moves_of(rules::Position pos, const std::vector<std::string>& texts) {
  std::vector<rules::Move> out;
  for (const std::string& t : texts) {
    rules::Move m;
    EXPECT_TRUE(rules::parse_uci_move(pos, t, &m)) << t;
    rules::make_move(pos, m);
    out.push_back(m);
  }
  return out;
}

struct SearchRun {
  engine::Result result;
  std::vector<engine::Report> reports;  // the iterations
  std::vector<engine::Report> bounds;   // the windows that failed
  int64_t ms = 0;
};

class EngineSeam : public testing_support::SeamFixture {
 protected:
  EngineSeam() : SeamFixture("engine") {}

  // Searches the current position; `answer` decides each poll from the
  // milliseconds since the search began.
  SearchRun go(const Limits& limits, std::function<PollAnswer(int64_t)> answer = nullptr) {
    SearchRun run;
    const int64_t start = clock_ms();
    engine::Hooks hooks;
    hooks.poll = [&] { return answer ? answer(clock_ms() - start) : PollAnswer::Continue; };
    hooks.report = [&](const engine::Report& r) {
      (r.bound == engine::Bound::Exact ? run.reports : run.bounds).push_back(r);
    };
    run.result = engine::search(limits, hooks);
    run.ms = clock_ms() - start;
    return run;
  }

  // Every report's principal variation and the result are legal moves of the position.
  void expect_legal(const SearchRun& run) {
    const rules::Position& root = engine::current_position();
    ASSERT_TRUE(run.result.has_move);
    EXPECT_TRUE(rules::is_legal(root, run.result.best)) << rules::move_to_uci(run.result.best);
    if (run.result.has_ponder) {
      rules::Position after = root;
      rules::make_move(after, run.result.best);
      EXPECT_TRUE(rules::is_legal(after, run.result.ponder));
    }
    std::vector<engine::Report> all = run.reports;
    all.insert(all.end(), run.bounds.begin(), run.bounds.end());
    for (const engine::Report& r : all) {
      EXPECT_GE(r.seldepth, r.depth);
      EXPECT_GE(r.hashfull, 0);
      EXPECT_LE(r.hashfull, 1000);
      rules::Position pos = root;
      for (int k = 0; k < r.pv_length; ++k) {
        ASSERT_TRUE(rules::is_legal(pos, r.pv[k])) << "depth " << r.depth << " pv move " << k;
        rules::make_move(pos, r.pv[k]);
      }
    }
  }

  // The game record as the seam writes it now.
  static std::string record_text() {
    EXPECT_TRUE(engine::write_game_record("record.txt"));
    std::string text;
    if (std::FILE* f = std::fopen("record.txt", "r")) {
      char buf[1024];
      text.assign(buf, std::fread(buf, 1, sizeof buf, f));
      std::fclose(f);
    }
    return text;
  }

};

// The sanitizer and debug-check builds search many times slower: their time
// bounds are wider by this factor.
#if defined(__SANITIZE_ADDRESS__) || TAMSIN_DEBUG_CHECKS
constexpr int64_t kSlowdown = 10;
#else
constexpr int64_t kSlowdown = 1;
#endif

// How late a search may end after its limit: the polls' spacing and the
// unwinding of the search, on a loaded machine.
constexpr int64_t kLatencyMs = 100 * kSlowdown;

const char* const kPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1",
};

}  // namespace

// The depth limit ends at the given depth, with reports for each depth and
// only legal moves, for either colour to move.
TEST_F(EngineSeam, DepthLimitReportsEachIterationWithLegalMoves) {
  for (const char* text : kPositions) {
    engine::set_position(fen(text), {});
    Limits limits;
    limits.depth = 4;
    const SearchRun run = go(limits);
    SCOPED_TRACE(text);
    expect_legal(run);
    ASSERT_EQ(run.reports.size(), 4u);
    for (size_t i = 0; i < run.reports.size(); ++i) EXPECT_EQ(run.reports[i].depth, static_cast<int>(i) + 1);
    EXPECT_GT(run.reports.back().pv_length, 0);
    EXPECT_EQ(run.result.depth, 4);
    EXPECT_FALSE(run.result.stopped);
  }
}

// Each time limit is kept, and a node limit stops the search near the count.
TEST_F(EngineSeam, TimeAndNodeLimitsHold) {
  const struct {
    int64_t left, inc, move_time, overhead;
    int to_go;
    int64_t most_ms;
  } cases[] = {
      {-1, 0, 100, 0, 0, 100 + kLatencyMs},    // fixed time
      {-1, 0, 300, 200, 0, 100 + kLatencyMs},  // the overhead comes off the fixed time
      {1000, 10, -1, 0, 0, 250 + kLatencyMs},  // a quarter of the clock at most
      {400, 0, -1, 30, 0, 100 + kLatencyMs},
      // Moves to go: the control's share, not a quarter of the clock. The
      // search may run an iteration on past its soft limit, but it stops at
      // twice the target (2 * 2 * 6000 / 41 ms); a quarter would be 1500 ms.
      {6000, 0, -1, 0, 40, 586 + kLatencyMs},
      {60, 0, -1, 0, 0, 60},
  };
  engine::set_position(fen(kPositions[2]), {});
  for (const auto& c : cases) {
    Limits limits;
    limits.time_left_ms = c.left;
    limits.increment_ms = c.inc;
    limits.move_time_ms = c.move_time;
    limits.overhead_ms = c.overhead;
    limits.moves_to_go = c.to_go;
    const SearchRun run = go(limits);
    SCOPED_TRACE(testing::Message() << "left " << c.left << " movetime " << c.move_time);
    expect_legal(run);
    EXPECT_LE(run.ms, c.most_ms * kSlowdown);
  }
  // The node limit is seen at the search's polls: it ends the search well
  // before the depth the same search reaches without it.
  Limits limits;
  limits.depth = 7;
  engine::clear_hash();
  const SearchRun deep = go(limits);
  limits.nodes = 20000;
  engine::clear_hash();
  const SearchRun run = go(limits);
  expect_legal(run);
  EXPECT_GE(run.result.nodes, 20000);
  EXPECT_LT(run.result.nodes, deep.result.nodes / 4);
  EXPECT_LT(run.result.depth, deep.result.depth);
}

// A clock counts from the arrival of the line that started it: with most of
// it gone before the search began, the search ends at the clock less the
// reserve, well before the quarter of the clock it would take otherwise.
TEST_F(EngineSeam, ClockCountsFromTheLineThatStartedIt) {
  engine::set_position(fen(kPositions[2]), {});
  Limits limits;
  limits.time_left_ms = 4000;
  limits.moves_to_go = 1;  // alone, the allocation would spend a third of a second or more
  limits.clock_start_ms = engine::clock_now_ms() - 3900;
  const SearchRun run = go(limits);
  expect_legal(run);
  EXPECT_LE(run.ms, 4000 - 3900 - 30 + kLatencyMs);
}

// A fixed time is used, not cut short at an early iteration.
TEST_F(EngineSeam, FixedTimeIsSpent) {
  engine::set_position(fen(kPositions[2]), {});
  Limits limits;
  limits.move_time_ms = 300;
  const SearchRun run = go(limits);
  EXPECT_GE(run.ms, 200);
}

// Until told to stop: the poll's Stop ends it within a few milliseconds.
TEST_F(EngineSeam, StopEndsAnUnlimitedSearch) {
  engine::set_position(fen(kPositions[2]), {});
  const SearchRun run = go(Limits{}, [](int64_t ms) { return ms >= 150 ? PollAnswer::Stop : PollAnswer::Continue; });
  expect_legal(run);
  EXPECT_TRUE(run.result.stopped);
  EXPECT_GE(run.ms, 150);
  EXPECT_LE(run.ms, 150 + kLatencyMs);
}

// A ponder search keeps no limit until the hit; then the fixed time runs
// from the hit. Stop ends a ponder search as well.
TEST_F(EngineSeam, PonderThenHitThenStop) {
  engine::set_position(fen(kPositions[2]), {});
  Limits limits;
  limits.ponder = true;
  limits.move_time_ms = 200;
  SearchRun run = go(limits, [](int64_t ms) { return ms >= 300 ? PollAnswer::PonderHit : PollAnswer::Continue; });
  expect_legal(run);
  EXPECT_TRUE(run.result.ponder_hit);
  EXPECT_GE(run.ms, 300 + 150);
  EXPECT_LE(run.ms, 300 + 200 + kLatencyMs);

  run = go(limits, [](int64_t ms) { return ms >= 200 ? PollAnswer::Stop : PollAnswer::Continue; });
  expect_legal(run);
  EXPECT_FALSE(run.result.ponder_hit);
  EXPECT_TRUE(run.result.stopped);
  EXPECT_LE(run.ms, 200 + kLatencyMs);
}

// With a clock, the thinking done before a ponder hit counts towards the
// move: after a ponder longer than the move could take, the answer comes at
// the hit; after a short one the engine still thinks on its own clock. The
// clock itself (the flag guard) counts from the hit.
TEST_F(EngineSeam, PonderTimeCountsTowardsTheMove) {
  engine::set_position(fen(kPositions[2]), {});
  Limits limits;
  limits.ponder = true;
  limits.time_left_ms = 20000;  // a target of about half a second, a few seconds at most
  SearchRun run = go(limits, [](int64_t ms) { return ms >= 3600 ? PollAnswer::PonderHit : PollAnswer::Continue; });
  expect_legal(run);
  EXPECT_TRUE(run.result.ponder_hit);
  EXPECT_GE(run.ms, 3600);
  // The move comes at once after the hit rather than a fresh target later:
  // in the optimised build; the slow builds' clock checks stand too far apart
  // under a loaded machine to tell the two.
  if (kSlowdown == 1) {
    EXPECT_LE(run.ms, 3600 + kLatencyMs);
  }

  run = go(limits, [](int64_t ms) { return ms >= 50 ? PollAnswer::PonderHit : PollAnswer::Continue; });
  expect_legal(run);
  EXPECT_TRUE(run.result.ponder_hit);
  EXPECT_GE(run.ms, 130);  // the least the target can shrink to, less the ponder

  limits.time_left_ms = 200;
  run = go(limits, [](int64_t ms) { return ms >= 1000 ? PollAnswer::PonderHit : PollAnswer::Continue; });
  expect_legal(run);
  EXPECT_TRUE(run.result.ponder_hit);
  EXPECT_GE(run.ms, 1000);
  EXPECT_LE(run.ms, 1000 + 200 - 30 + kLatencyMs);
}

// The best move is one of the allowed root moves, the rules' moves the
// engine cannot generate included.
TEST_F(EngineSeam, SearchMovesRestrictTheRoot) {
  const struct {
    const char* fen;
    std::vector<std::string> allowed;
  } cases[] = {
      {kPositions[0], {"a2a3"}},
      {kPositions[0], {"h2h4", "g1f3"}},
      {kPositions[2], {"e8c8", "a8b8"}},
      {kPositions[4], {"b7b8n"}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {"e5d6"}},  // en passant
      {"4k3/8/8/8/3p4/8/2P5/4K3 w - - 0 1", {"c2c4"}},  // a double step beside an enemy pawn
  };
  for (const auto& c : cases) {
    const rules::Position pos = fen(c.fen);
    engine::set_position(pos, {});
    Limits limits;
    limits.depth = 3;
    limits.search_moves = moves_of(pos, {});
    for (const std::string& t : c.allowed) limits.search_moves.push_back(moves_of(pos, {t})[0]);
    const SearchRun run = go(limits);
    SCOPED_TRACE(c.fen);
    expect_legal(run);
    const std::string best = rules::move_to_uci(run.result.best);
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), best), c.allowed.end()) << best;
  }
}

// Positions where the engine's generator has no move but the rules have one,
// and positions without a move at all.
TEST_F(EngineSeam, OnlyMovesTheGeneratorLacksAndNoMove) {
  const struct {
    const char* fen;
    const char* best;  // nullptr: no legal move
  } cases[] = {
      {"1R6/8/8/k1N5/1Pp5/2P5/8/7K b - b3 0 1", "c4b3"},  // only an en-passant capture
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", nullptr},         // stalemate
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", nullptr},     // checkmate
  };
  for (const auto& c : cases) {
    engine::set_position(fen(c.fen), {});
    for (bool infinite_then_stop : {false, true}) {
      Limits limits;
      if (!infinite_then_stop) limits.depth = 5;
      const SearchRun run = go(limits, [](int64_t ms) { return ms >= 50 ? PollAnswer::Stop : PollAnswer::Continue; });
      SCOPED_TRACE(c.fen);
      EXPECT_EQ(run.result.has_move, c.best != nullptr);
      if (c.best != nullptr) {
        EXPECT_EQ(rules::move_to_uci(run.result.best), c.best);
      }
    }
  }
}

// Several lines: from the second iteration on, each iteration reports every
// line once, in order, each led by another move; the first line's move is
// the one played. A position with fewer moves gives as many lines as it has.
TEST_F(EngineSeam, SeveralLinesEachLedByAnotherMove) {
  const struct {
    const char* fen;
    int lines;
    size_t expected;  // lines per iteration
  } cases[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1", 3, 3},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 16, 16},
      {"7k/8/8/8/8/8/6q1/5K2 w - - 0 1", 4, 2},  // in check: Ke1 and Kxg2 only
  };
  for (const auto& c : cases) {
    engine::set_position(fen(c.fen), {});
    rules::Move legal[rules::MAX_MOVES];
    const size_t legal_count = static_cast<size_t>(rules::legal_moves(engine::current_position(), legal));
    const size_t expected = std::min(c.expected, legal_count);
    Limits limits;
    limits.depth = 4;
    limits.lines = c.lines;
    const SearchRun run = go(limits);
    SCOPED_TRACE(c.fen);
    expect_legal(run);
    std::map<int, std::vector<engine::Report>> by_depth;
    for (const engine::Report& r : run.reports) by_depth[r.depth].push_back(r);
    ASSERT_EQ(by_depth.size(), 4u);
    ASSERT_EQ(by_depth[1].size(), 1u);  // the first iteration scores one ply: one line
    for (int depth = 2; depth <= 4; ++depth) {
      const std::vector<engine::Report>& lines = by_depth[depth];
      ASSERT_EQ(lines.size(), expected) << "depth " << depth;
      std::set<std::string> leaders;
      for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].line, static_cast<int>(k) + 1);
        ASSERT_GT(lines[k].pv_length, 0);
        leaders.insert(rules::move_to_uci(lines[k].pv[0]));
      }
      EXPECT_EQ(leaders.size(), lines.size()) << "depth " << depth;
    }
    EXPECT_EQ(run.reports.back().line, static_cast<int>(expected));
    EXPECT_EQ(by_depth[4][0].pv[0], run.result.best);
  }
}

// A failed root window is reported as a bound: a fail high as a lower bound
// led by the move that failed high, a fail low as an upper bound.
TEST_F(EngineSeam, FailedWindowsReportBounds) {
  engine::set_position(fen(kPositions[2]), {});
  Limits limits;
  limits.depth = 9;
  const SearchRun run = go(limits);
  expect_legal(run);
  bool lower = false, upper = false;
  for (const engine::Report& r : run.bounds) {
    ASSERT_GT(r.pv_length, 0);
    lower = lower || r.bound == engine::Bound::Lower;
    upper = upper || r.bound == engine::Bound::Upper;
    EXPECT_GE(r.depth, 1);
    EXPECT_LE(r.depth, 9);
  }
  // This position's windows fail both ways within nine iterations.
  EXPECT_TRUE(lower);
  EXPECT_TRUE(upper);
}

// "Mate in N": the search ends at the iteration that finds one, even one
// that would otherwise go on (a ponder search).
TEST_F(EngineSeam, MateLimitEndsTheSearch) {
  engine::set_position(fen("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1"), {});
  Limits limits;
  limits.mate = 2;
  limits.ponder = true;
  const SearchRun run = go(limits, [](int64_t ms) { return ms > 20000 ? PollAnswer::Stop : PollAnswer::Continue; });
  ASSERT_FALSE(run.reports.empty());
  EXPECT_EQ(run.reports.back().mate, 2);
  EXPECT_FALSE(run.result.stopped);
  EXPECT_EQ(rules::move_to_uci(run.result.best), "d5f6");
}

// Mate scores: moves to mate for the side that mates, negative for the side
// that is mated.
TEST_F(EngineSeam, MateScoresInMoves) {
  const struct {
    const char* fen;
    int mate;
    const char* best;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, "a1a8"},
      {"6k1/5ppp/8/8/8/8/r7/1R4K1 b - - 0 1", 0, nullptr},
      {"7k/8/5K2/8/8/8/8/R7 w - - 0 1", 2, nullptr},
      {"7k/8/8/8/2P5/1r6/r7/7K w - - 0 1", -1, nullptr},
  };
  for (const auto& c : cases) {
    engine::set_position(fen(c.fen), {});
    Limits limits;
    limits.depth = 6;
    const SearchRun run = go(limits);
    SCOPED_TRACE(c.fen);
    expect_legal(run);
    ASSERT_FALSE(run.reports.empty());
    EXPECT_EQ(run.reports.back().mate, c.mate);
    if (c.best != nullptr) {
      EXPECT_EQ(rules::move_to_uci(run.result.best), c.best);
    }
  }
}

// The game's earlier positions count for repetition: the knight's return to
// the start is a draw after two round trips, and not in the same position
// set up without its history.
TEST_F(EngineSeam, GameHistoryMakesARepetitionADraw) {
  const rules::Position start = rules::start_position();
  const std::vector<rules::Move> line = moves_of(start, {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1"});
  engine::set_position(start, line);
  // A ponder search: one allowed move is searched, not played at once.
  Limits limits;
  limits.depth = 3;
  limits.ponder = true;
  limits.search_moves = moves_of(engine::current_position(), {"f6g8"});
  const SearchRun with_history = go(limits);
  const rules::Position same = engine::current_position();
  engine::set_position(fen(rules::to_fen(same).c_str()), {});
  const SearchRun without = go(limits);
  ASSERT_FALSE(with_history.reports.empty());
  ASSERT_FALSE(without.reports.empty());
  EXPECT_EQ(with_history.reports.back().score, 0);
  EXPECT_NE(without.reports.back().score, 0);
}

// A move list stops at the first illegal move; the game continues from the
// last legal one, and play/take_back step through it.
TEST_F(EngineSeam, PositionKeepsTheLegalPrefix) {
  const rules::Position start = rules::start_position();
  std::vector<rules::Move> line = moves_of(start, {"e2e4", "e7e5"});
  line.push_back(line[0]);  // e2e4 again: not legal
  EXPECT_EQ(engine::set_position(start, line), 2);
  EXPECT_EQ(engine::game_moves().size(), 2u);
  EXPECT_EQ(engine::current_position().side, 0);
  EXPECT_FALSE(engine::play(line[0]));
  EXPECT_TRUE(engine::take_back());
  EXPECT_EQ(engine::current_position().side, 1);
  EXPECT_TRUE(engine::take_back());
  EXPECT_FALSE(engine::take_back());
}

// The book answers in a book position without a search; the record is
// written for a game from a set-up position with its FEN.
TEST_F(EngineSeam, BookAndRecord) {
  // The committed books, whatever folders an earlier test in this process set.
  book_install_dir = nullptr;
  book_data_dir = TAMSIN_DATA_DIR;
  engine::set_own_book(true);
  engine::new_game();
  engine::set_position(rules::start_position(), {});
  // A depth limit, so that a book that is not found fails the test instead of
  // searching without end.
  Limits limits;
  limits.depth = 3;
  SearchRun run = go(limits);
  expect_legal(run);
  EXPECT_TRUE(run.result.from_book);
  EXPECT_TRUE(run.reports.empty());

  engine::set_game_record(true);
  const rules::Position pos = fen("4k3/8/8/8/8/8/4P3/4K3 b - - 0 7");
  engine::set_position(pos, moves_of(pos, {"e8d7", "e2e4"}));
  const std::string text = record_text();
  EXPECT_NE(text.find("[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 7\"]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("7. ... e8d7\n8. e2e4\n"), std::string::npos) << text;
}

// The record names the side the engine played, also after a search aside
// (the reply it expects, or analysis) that had the other side to move.
TEST_F(EngineSeam, RecordNamesTheEnginesSideAfterASearchAside) {
  engine::set_game_record(true);
  const rules::Position start = rules::start_position();
  engine::set_position(start, {});
  Limits limits;
  limits.depth = 2;
  const SearchRun own = go(limits);  // the engine plays White
  const std::vector<rules::Move> played = {own.result.best};
  engine::set_position(start, played);
  limits.aside = true;
  go(limits);  // Black's expected reply
  EXPECT_NE(record_text().find("[White \"Tamsin v"), std::string::npos) << record_text();
  limits.aside = false;
  go(limits);  // now the engine plays Black
  EXPECT_NE(record_text().find("[Black \"Tamsin v"), std::string::npos) << record_text();
}

// Hash sizes: a power of two of buckets within the megabytes; all tables
// within the megabytes for the memory setting.
TEST_F(EngineSeam, TableSizes) {
  for (int mb : {1, 3, 16, 100}) {
    ASSERT_TRUE(engine::set_hash_mb(mb));
    EXPECT_EQ(tt_buckets & (tt_buckets - 1), 0u);
    const int64_t bytes = static_cast<int64_t>(tt_buckets) * static_cast<int64_t>(sizeof(TTBucket));
    EXPECT_LE(bytes, static_cast<int64_t>(mb) << 20);
    EXPECT_GT(bytes * 2, static_cast<int64_t>(mb) << 20);
    ASSERT_TRUE(engine::set_memory_mb(mb + 8));
    EXPECT_LE(static_cast<int64_t>(tt_buckets) * static_cast<int64_t>(sizeof(TTBucket)) + engine::fixed_table_bytes(),
              static_cast<int64_t>(mb + 8) << 20);
  }
  ASSERT_TRUE(engine::set_hash_mb(engine::default_hash_mb()));
  EXPECT_EQ(tt_buckets, static_cast<uint32_t>(TT_BUCKETS));
  // Searching after a resize: the smaller table works as the larger.
  engine::set_hash_mb(1);
  engine::set_position(fen(kPositions[2]), {});
  Limits limits;
  limits.depth = 5;
  expect_legal(go(limits));
}
