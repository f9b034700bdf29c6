#include <gtest/gtest.h>

#include "engine/board_link.h"
#include "rules/chess.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/position_history.h"
#include "eval/eval.h"
#include "search/root.h"
#include "search_harness.h"

namespace tamsin {
namespace {

using testing_support::SearchFixture;

// Internal square of a real square text such as "e4".
int sq(const char* s) { return engine_cell(rules::parse_square(std::string_view(s, 2)), engine_colour); }

// One call of the search under a root move, as the scripted search saw it.
struct Call {
  int slot;  // root slot whose move was on the board (-1: none matched)
  int alpha, beta, material, depth_limit, root_alpha, root_beta, pv_second_from;
};

// The scripted search: records each call, costs kCallNodes nodes, and
// answers with the next scripted score (the last one again when the script
// runs out).
std::vector<Call> g_calls;
std::vector<int> g_script;
Key g_slot_keys[BLOCK_SIZE + 2];
int g_slot_count;
constexpr int kCallNodes = 7;

int scripted_child(int beta, int alpha, int material) {
  int slot = -1;
  for (int k = 0; k < g_slot_count; ++k)
    if (g_slot_keys[k] == hash_key) slot = ROOT_BLOCK + k;
  g_calls.push_back(Call{slot, alpha, beta, material, depth_limit, root_alpha, root_beta, pv_from[1][1]});
  node_count += kCallNodes;
  const size_t n = g_calls.size() - 1;
  if (g_script.empty()) return alpha;
  return g_script[n < g_script.size() ? n : g_script.size() - 1];
}

// Forwards to the real search and notes which root moves it was asked about.
int recording_real_child(int beta, int alpha, int material) {
  int slot = -1;
  for (int k = 0; k < g_slot_count; ++k)
    if (g_slot_keys[k] == hash_key) slot = ROOT_BLOCK + k;
  g_calls.push_back(Call{slot, alpha, beta, material, depth_limit, root_alpha, root_beta, 0});
  return search_opponent_node(beta, alpha, material);
}

struct Root : SearchFixture {
  void SetUp() override {
    SearchFixture::SetUp();
    clear_position_history();
    g_calls.clear();
    g_script.clear();
    g_slot_count = 0;
    for (int r = 0; r < PV_ROWS; ++r)
      for (int k = 0; k < PV_COLS; ++k) pv_from[r][k] = pv_to[r][k] = 0;
  }
  void TearDown() override { root_child_search = search_opponent_node; }

  // The legal root list of the position (no castling), each slot holding the
  // root material, as the think driver leaves it.
  void legal_root_list() {
    ply = 1;
    generate_engine_moves();
    int end = 127;
    const Key h = hash_key, p = pawn_key;
    for (int i = ROOT_BLOCK; i <= move_end; ++i) {
      MoveRecord r;
      make_move<EngineNode, MakeForm::Bare>(move_from[i], move_to[i], r);
      const bool legal = !opp_attacks_square(engine_king_sq);
      unmake_move<EngineNode>(r);
      if (!legal) continue;
      ++end;
      move_from[end] = move_from[i];
      move_to[end] = move_to[i];
      move_score[end] = 0;
      move_material[end] = material;
    }
    hash_key = h;
    pawn_key = p;
    move_end = end;
  }

  // Remembers the key after each slot's move, so a scripted search can tell
  // which root move it is searching.
  void note_slot_keys() {
    const Key h = hash_key, p = pawn_key;
    g_slot_count = move_end - 127;
    for (int i = ROOT_BLOCK; i <= move_end; ++i) {
      MoveRecord r;
      make_move<EngineNode, MakeForm::Full>(move_from[i], move_to[i], r);
      g_slot_keys[i - ROOT_BLOCK] = hash_key;
      unmake_move<EngineNode>(r);
      hash_key = h;
      pawn_key = p;
    }
  }

  int slot_of(const char* text) const {
    for (int i = ROOT_BLOCK; i <= move_end; ++i)
      if (move_from[i] == sq(text) && move_to[i] == sq(text + 2)) return i;
    return -1;
  }

  // The game's position history: the position after the engine's piece
  // moves from -> to, then the current position (the newest entry, which the
  // repetition count never compares).
  static void record_game_position_after(const char* from, const char* to) {
    const int piece = board[sq(from)];
    board[sq(from)] = EMPTY;
    board[sq(to)] = piece;
    record_position();
    board[sq(to)] = EMPTY;
    board[sq(from)] = piece;
    record_position();
  }

  void begin_iteration(int d) {
    ply = 1;
    depth_limit = d;
    pv_limit = d + 1;
    node_count = 0;
  }
};

// ----- iteration 2: the one-ply scores

TEST_F(Root, OnePlyScoreIsEvaluationPlusVictimAndTheBestGoesFirst) {
  // The queen can take the undefended rook on d5.
  setup("7k/8/8/3r4/8/8/8/3QK3 w - - 0 1", WHITE);
  legal_root_list();
  const int end = move_end;
  const int capture = slot_of("d1d5");
  ASSERT_GE(capture, ROOT_BLOCK);
  ASSERT_GT(material_value[O_ROOK], 0);

  // Expected score of every move: the evaluation of the position after it
  // plus the victim's value.
  struct Expect {
    int from, to, score;
  };
  std::vector<Expect> expected;
  const Key h = hash_key, p = pawn_key;
  for (int i = ROOT_BLOCK; i <= end; ++i) {
    MoveRecord r;
    make_move<EngineNode, MakeForm::Full>(move_from[i], move_to[i], r);
    const int s = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi) + material_value[r.victim];
    unmake_move<EngineNode>(r);
    hash_key = h;
    pawn_key = p;
    expected.push_back({move_from[i], move_to[i], s});
  }
  int best = -SCORE_INFINITY;
  for (const Expect& e : expected) best = std::max(best, e.score);

  begin_iteration(2);
  EXPECT_EQ(root_one_ply_search(), best);
  EXPECT_EQ(node_count, 0);
  EXPECT_EQ(move_end, end);
  EXPECT_EQ(hash_key, h);
  EXPECT_EQ(pawn_key, p);

  // The capture is best: it sits first with its score plus 1000; every
  // other slot keeps its plain score, largest first.
  EXPECT_EQ(move_from[ROOT_BLOCK], sq("d1"));
  EXPECT_EQ(move_to[ROOT_BLOCK], sq("d5"));
  EXPECT_EQ(killer_from[1], sq("d1"));
  EXPECT_EQ(killer_to[1], sq("d5"));
  EXPECT_EQ(pv_from[1][0], sq("d1"));
  for (int i = ROOT_BLOCK; i <= end; ++i) {
    int want = 0;
    for (const Expect& e : expected)
      if (e.from == move_from[i] && e.to == move_to[i]) want = e.score + (i == ROOT_BLOCK ? 1000 : 0);
    EXPECT_EQ(move_score[i], want) << move_to_text(move_from[i], move_to[i]);
    if (i > ROOT_BLOCK) {
      EXPECT_LE(move_score[i], move_score[i - 1]);
    }
  }
  {
    MoveRecord r;
    make_move<EngineNode, MakeForm::Full>(sq("d1"), sq("d5"), r);
    const int eval_after = evaluate(hash_key.lo, hash_key.hi, pawn_key.lo, pawn_key.hi);
    unmake_move<EngineNode>(r);
    hash_key = h;
    pawn_key = p;
    EXPECT_EQ(move_score[ROOT_BLOCK], eval_after + material_value[O_ROOK] + 1000);
  }

  // Iteration 3 searches the capture first.
  note_slot_keys();
  root_child_search = scripted_child;
  begin_iteration(3);
  root_search(best - 30, best + 30);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls[0].slot, ROOT_BLOCK);
  EXPECT_EQ(g_calls[0].material, material + material_value[O_ROOK]);
}

// ----- repetition of a game position

TEST_F(Root, MoveThatRepeatsAGamePositionScoresZeroAndCostsNoNodes) {
  // The engine is a queen up; g1h1 recreates a position of the game.
  setup("7k/6pp/8/8/8/8/8/3Q2K1 w - - 0 1", WHITE);
  record_game_position_after("g1", "h1");

  legal_root_list();
  note_slot_keys();
  root_child_search = recording_real_child;
  const int repeat = slot_of("g1h1");
  ASSERT_GE(repeat, ROOT_BLOCK);
  begin_iteration(3);
  const int end = move_end;
  const int score = root_search(-SCORE_INFINITY, SCORE_INFINITY);
  move_end = end;  // the search below reuses the fill index
  EXPECT_GT(score, 500);
  for (const Call& c : g_calls) EXPECT_NE(c.slot, repeat) << "the repeating move was searched";
  const int now = slot_of("g1h1");
  ASSERT_GT(now, ROOT_BLOCK);  // not the best move
  EXPECT_EQ(move_score[now], 0);
  for (int i = 129; i <= move_end; ++i)
    if (i != now) {
      EXPECT_GT(move_score[i], 0) << move_to_text(move_from[i], move_to[i]);
    }
}

TEST_F(Root, RepetitionScoresExactlyZero) {
  // The engine's bare king against a queen: every move loses, except g1h2,
  // which recreates a game position and so scores the draw.
  setup("3q3k/8/8/8/8/8/8/6K1 w - - 0 1", WHITE);
  record_game_position_after("g1", "h2");

  legal_root_list();
  begin_iteration(3);
  EXPECT_EQ(root_search(-SCORE_INFINITY, SCORE_INFINITY), 0);
  EXPECT_EQ(killer_from[1], sq("g1"));
  EXPECT_EQ(killer_to[1], sq("h2"));
  EXPECT_EQ(pv_from[1][0], sq("g1"));
  EXPECT_EQ(pv_to[1][0], sq("h2"));
  EXPECT_EQ(move_from[ROOT_BLOCK], sq("g1"));
  EXPECT_EQ(move_to[ROOT_BLOCK], sq("h2"));
  EXPECT_EQ(move_score[ROOT_BLOCK], 1000);
}

// ----- window widening

struct WindowCase {
  const char* name;
  int alpha, beta;          // root window
  std::vector<int> script;  // answers of the search, call by call
  struct Want {
    int slot, alpha, beta, root_alpha, root_beta;
  };
  std::vector<Want> calls;  // the first calls expected
  int result;
};

TEST_F(Root, WindowWidening) {
  const WindowCase cases[] = {
      {"first move fails low three times",
       100, 160, {50, 10, -200, -250, -300},
       {{128, 100, 160, 100, 160},
        {128, 22, 51, 100, 160},
        {128, -165, 11, 100, 160},
        {128, -SCORE_INFINITY, -199, 100, 160},
        {129, -250, -249, 100, 160},
        {130, -250, -249, 100, 160}},
       -250},
      {"first move fails low once, then scores inside the window",
       100, 160, {50, 40, 0},
       {{128, 100, 160, 100, 160}, {128, 22, 51, 100, 160}, {129, 40, 41, 100, 160}},
       40},
      {"later move fails high on the null window and keeps failing high",
       100, 160, {130, 140, 200, 400, 500, 0},
       {{128, 100, 160, 100, 160},
        {129, 130, 131, 100, 160},
        {129, 139, 168, 139, 168},
        {129, 199, 375, 199, 375},
        {129, 399, SCORE_INFINITY, 399, SCORE_INFINITY},
        {130, 500, 501, 399, SCORE_INFINITY}},
       500},
      {"a fail high that settles inside the widened window",
       100, 160, {130, 140, 150, 0},
       {{128, 100, 160, 100, 160}, {129, 130, 131, 100, 160}, {129, 139, 168, 139, 168}, {130, 150, 151, 139, 168}},
       150},
      {"a fail high whose re-search fails low keeps the lowered alpha",
       100, 160, {130, 140, 0},
       {{128, 100, 160, 100, 160}, {129, 130, 131, 100, 160}, {129, 139, 168, 139, 168}, {130, 139, 140, 139, 168}},
       139},
      {"the first move fails high on the aspiration window",
       100, 160, {170, 180, 0},
       {{128, 100, 160, 100, 160}, {128, 169, 198, 169, 198}, {129, 180, 181, 169, 198}},
       180},
      {"a score of 32000 ends the widening",
       100, 160, {130, SCORE_INFINITY, 0},
       {{128, 100, 160, 100, 160}, {129, 130, 131, 100, 160}, {130, SCORE_INFINITY, SCORE_INFINITY + 1, 100, 160}},
       SCORE_INFINITY},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    setup("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1", WHITE);
    legal_root_list();
    ASSERT_GE(move_end, 130);
    note_slot_keys();
    root_child_search = scripted_child;
    g_calls.clear();
    g_script = c.script;
    pv_from[2][0] = sq("e8");  // a reply below the root, copied into PV row 1
    pv_to[2][0] = sq("d8");
    begin_iteration(5);
    EXPECT_EQ(root_search(c.alpha, c.beta), c.result);
    ASSERT_GE(g_calls.size(), c.calls.size());
    for (size_t k = 0; k < c.calls.size(); ++k) {
      SCOPED_TRACE("call " + std::to_string(k));
      const Call& got = g_calls[k];
      EXPECT_EQ(got.slot, c.calls[k].slot);
      EXPECT_EQ(got.alpha, c.calls[k].alpha);
      EXPECT_EQ(got.beta, c.calls[k].beta);
      EXPECT_EQ(got.root_alpha, c.calls[k].root_alpha);
      EXPECT_EQ(got.root_beta, c.calls[k].root_beta);
      EXPECT_EQ(got.depth_limit, 5);
    }
    // Every slot was searched, the last visit of each counted its nodes.
    for (int i = ROOT_BLOCK; i <= move_end; ++i) EXPECT_EQ(move_score[i] == 1000 || move_score[i] == kCallNodes, true);
    EXPECT_EQ(move_score[ROOT_BLOCK], 1000);
  }
}

TEST_F(Root, FailHighReSearchStartsWithTheSecondPvEntryCleared) {
  setup("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1", WHITE);
  legal_root_list();
  note_slot_keys();
  root_child_search = scripted_child;
  g_script = {130, 140, 150, 0};
  pv_from[2][0] = sq("e8");
  pv_to[2][0] = sq("d8");
  begin_iteration(5);
  root_search(100, 160);
  ASSERT_GE(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[1].pv_second_from, sq("e8"));  // slot 128's PV: its move, then e8d8
  EXPECT_EQ(g_calls[2].pv_second_from, 0);         // re-search of slot 129 after its fail high
  EXPECT_EQ(pv_from[1][1], sq("e8"));              // slot 129 became best and copied the reply again
}

TEST_F(Root, StopDuringTheFirstMoveLeavesTheLoop) {
  setup("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1", WHITE);
  legal_root_list();
  note_slot_keys();
  root_child_search = [](int beta, int alpha, int material) {
    stop_search = 1;
    return scripted_child(beta, alpha, material) - 500;
  };
  killer_from[1] = 77;  // stays: no move improved
  begin_iteration(5);
  EXPECT_EQ(root_search(100, 160), 100);  // a stopped search scores alpha
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(killer_from[1], 77);
  // The learning store is skipped after a stop.
  EXPECT_EQ(learn_depth[learn_index(hash_key.lo)], 0);
  EXPECT_EQ(learn_key[learn_index(hash_key.lo)], 0);
}

TEST_F(Root, FailLowAtTheWidestWindowMovesOn) {
  // A search that answers -32000 even at the widest window: the first move
  // is searched four times, and then the root goes on with the next move
  // instead of repeating the same search forever.
  setup("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1", WHITE);
  legal_root_list();
  note_slot_keys();
  root_child_search = scripted_child;
  g_script = {50, 10, -200, -SCORE_INFINITY};
  begin_iteration(5);
  EXPECT_EQ(root_search(100, 160), -SCORE_INFINITY);
  int first = 0;
  for (const Call& c : g_calls) first += c.slot == 128;
  EXPECT_EQ(first, 4);
  EXPECT_EQ(static_cast<int>(g_calls.size()), 4 + (move_end - 128));
}

// ----- late-move reductions at the root

TEST_F(Root, LateQuietMovesAreReducedByTheirSlot) {
  // 40 quiet moves that give no check (taken from this position's legal
  // moves), searched at depth_limit 9.
  setup("7k/5ppp/8/8/8/2N5/1B6/R2QK2R w - - 0 1", WHITE);
  legal_root_list();
  const int all = move_end;
  int end = 127;
  const Key h = hash_key, p = pawn_key;
  int check_from = 0, check_to = 0;
  for (int i = ROOT_BLOCK; i <= all; ++i) {
    MoveRecord r;
    make_move<EngineNode, MakeForm::Bare>(move_from[i], move_to[i], r);
    const bool check = engine_attacks_square(opp_king_sq);
    unmake_move<EngineNode>(r);
    if (check && r.victim == EMPTY) {
      check_from = move_from[i];
      check_to = move_to[i];
    }
    if (check || r.victim != EMPTY || end >= 167) continue;
    ++end;
    move_from[end] = move_from[i];
    move_to[end] = move_to[i];
    move_material[end] = material;
  }
  hash_key = h;
  pawn_key = p;
  ASSERT_EQ(end, 167) << "need 40 quiet moves";
  ASSERT_NE(check_from, 0) << "need a checking move";
  move_end = end;

  struct Case {
    int depth;
    int offset;       // slot 128 + offset
    bool checking;    // that slot holds a checking move instead
    int reduction;
  };
  const Case cases[] = {
      {9, 7, false, 0},  {9, 8, false, 1},  {9, 10, false, 1}, {9, 15, false, 1}, {9, 16, false, 2},
      {9, 20, false, 2}, {9, 39, false, 2}, {9, 20, true, 0},  {8, 20, false, 0}, {10, 20, false, 2},
  };
  int saved_from[40], saved_to[40];
  for (int i = 0; i < 40; ++i) saved_from[i] = move_from[128 + i], saved_to[i] = move_to[128 + i];
  for (const Case& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + " slot 128+" + std::to_string(c.offset) +
                 (c.checking ? " (check)" : ""));
    for (int i = 0; i < 40; ++i) {
      move_from[128 + i] = saved_from[i];
      move_to[128 + i] = saved_to[i];
      move_material[128 + i] = material;
    }
    if (c.checking) move_from[128 + c.offset] = check_from, move_to[128 + c.offset] = check_to;
    move_end = 167;
    note_slot_keys();
    root_child_search = scripted_child;
    g_calls.clear();
    g_script = {0, -10};  // the first move sets alpha 0, every other move fails low
    begin_iteration(c.depth);
    root_search(-30, 30);
    int seen = 0;
    for (const Call& call : g_calls) {
      if (call.slot != 128 + c.offset) continue;
      ++seen;
      EXPECT_EQ(call.depth_limit, c.depth - c.reduction);
      EXPECT_EQ(call.alpha, 0);
      EXPECT_EQ(call.beta, 1);
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(depth_limit, c.depth);
  }
}

TEST_F(Root, ReducedMoveThatBeatsAlphaIsSearchedAgainAtFullDepth) {
  setup("7k/5ppp/8/8/8/2N5/1B6/R2QK2R w - - 0 1", WHITE);
  legal_root_list();
  ASSERT_GE(move_end, 128 + 39);
  move_end = 128 + 39;
  note_slot_keys();
  // Slot 148 (reduced by 2) answers 5 > alpha at the reduced depth and 0 at
  // full depth; everything else as before.
  root_child_search = [](int beta, int alpha, int material) {
    const int r = scripted_child(beta, alpha, material);
    const Call& c = g_calls.back();
    if (c.slot == 128) return 0;
    if (c.slot == 148) return c.depth_limit == 7 ? 5 : 0;
    return r;
  };
  g_script = {-10};
  begin_iteration(9);
  EXPECT_EQ(root_search(-30, 30), 0);
  std::vector<int> depths;
  for (const Call& c : g_calls)
    if (c.slot == 148) {
      depths.push_back(c.depth_limit);
      EXPECT_EQ(c.alpha, 0);
      EXPECT_EQ(c.beta, 1);
      EXPECT_EQ(c.material, material);
    }
  EXPECT_EQ(depths, (std::vector<int>{7, 9}));
  // After the iteration: the best move first with 1000, then the moves by
  // node count; the re-searched move cost two searches and comes next.
  EXPECT_EQ(move_score[ROOT_BLOCK], 1000);
  EXPECT_EQ(move_score[129], 2 * kCallNodes);
  for (int i = 130; i <= move_end; ++i) EXPECT_EQ(move_score[i], kCallNodes);
}

TEST_F(Root, OnlyTheLastVisitOfASlotCountsItsNodes) {
  setup("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1", WHITE);
  legal_root_list();
  note_slot_keys();
  const int first_from = move_from[ROOT_BLOCK], first_to = move_to[ROOT_BLOCK];
  const int second_from = move_from[129], second_to = move_to[129];
  root_child_search = scripted_child;
  // Slot 128 is searched twice (it fails low once), then slot 129 beats it.
  g_script = {50, 40, 45, 0};
  begin_iteration(5);
  root_search(100, 160);
  EXPECT_EQ(move_from[ROOT_BLOCK], second_from);
  EXPECT_EQ(move_to[ROOT_BLOCK], second_to);
  EXPECT_EQ(move_score[ROOT_BLOCK], 1000);
  bool found = false;
  for (int i = 129; i <= move_end; ++i) {
    EXPECT_EQ(move_score[i], kCallNodes) << move_to_text(move_from[i], move_to[i]);
    found = found || (move_from[i] == first_from && move_to[i] == first_to);
  }
  EXPECT_TRUE(found);
}

// ----- the list routines

TEST_F(Root, SortMovesTieOrderIsTheProceduresOwn) {
  // Slots 128..132 hold A5 B7 C5 D7 E5 (name and score). Worked by hand:
  // the middle slot C goes first as pivot: C B A D E; B and D beat it:
  // C B D A E; pivot to the mark: D B C A E; the part before the pivot
  // (D B) and the part after (A E) keep their order. A stable sort would
  // give B D A C E.
  const int from[5] = {21, 22, 23, 24, 25}, score[5] = {5, 7, 5, 7, 5};
  for (int k = 0; k < 5; ++k) {
    move_from[128 + k] = from[k];
    move_to[128 + k] = 40 + k;
    move_score[128 + k] = score[k];
    move_material[128 + k] = 1000 + k;
  }
  sort_moves(128, 132);
  const int want[5] = {24, 22, 23, 21, 25};  // D B C A E
  for (int k = 0; k < 5; ++k) {
    const int orig = want[k] - 21;
    EXPECT_EQ(move_from[128 + k], want[k]) << "slot " << 128 + k;
    EXPECT_EQ(move_to[128 + k], 40 + orig);
    EXPECT_EQ(move_score[128 + k], score[orig]);
    EXPECT_EQ(move_material[128 + k], 1000 + orig);
  }
  // Untouched outside the range.
  move_from[133] = 99;
  move_score[133] = 1000;
  sort_moves(128, 132);
  EXPECT_EQ(move_from[133], 99);
}

TEST_F(Root, BestMoveToFront) {
  ply = 1;
  const int from[4] = {31, 32, 33, 34}, score[4] = {90, 80, 70, 40};
  for (int k = 0; k < 4; ++k) {
    move_from[128 + k] = from[k];
    move_to[128 + k] = 50 + k;
    move_score[128 + k] = score[k];
    move_material[128 + k] = 10 * k;
  }
  killer_from[1] = 34;
  killer_to[1] = 53;
  best_move_to_front(131);
  EXPECT_EQ(move_from[ROOT_BLOCK], 34);
  EXPECT_EQ(move_to[ROOT_BLOCK], 53);
  EXPECT_EQ(move_score[ROOT_BLOCK], 1000);
  EXPECT_EQ(move_material[128], 30);
  EXPECT_EQ(move_from[131], 31);  // the old block start, with its old score
  EXPECT_EQ(move_to[131], 50);
  EXPECT_EQ(move_score[131], 90);
  EXPECT_EQ(move_material[131], 0);
  EXPECT_EQ(move_from[129], 32);
  EXPECT_EQ(move_score[129], 80);
  EXPECT_EQ(move_from[130], 33);

  // A killer that is not in the list changes nothing.
  killer_from[1] = 35;
  best_move_to_front(131);
  EXPECT_EQ(move_from[ROOT_BLOCK], 34);
  EXPECT_EQ(move_score[ROOT_BLOCK], 1000);

  // At ply 2 the block starts at slot 256.
  ply = 2;
  move_from[256] = 41, move_to[256] = 61, move_score[256] = 5;
  move_from[257] = 42, move_to[257] = 62, move_score[257] = 9;
  killer_from[2] = 42, killer_to[2] = 62;
  best_move_to_front(257);
  EXPECT_EQ(move_from[256], 42);
  EXPECT_EQ(move_score[256], 1000);
  EXPECT_EQ(move_score[257], 5);
}

TEST_F(Root, SavePvAsKillers) {
  for (int k = 0; k < 6; ++k) pv_from[1][k] = 30 + k, pv_to[1][k] = 60 + k;
  for (int k = 0; k < 8; ++k) killer_from[k] = killer_to[k] = -1;
  pv_limit = 4;
  save_pv_as_killers();
  EXPECT_EQ(killer_from[0], -1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(killer_from[1 + k], 30 + k);
    EXPECT_EQ(killer_to[1 + k], 60 + k);
  }
  EXPECT_EQ(killer_from[5], -1);
  EXPECT_EQ(killer_to[5], -1);
}

TEST_F(Root, LearnStoreRoot) {
  struct Case {
    uint32_t key_lo;
    int score, from, to, depth_limit;
    int64_t want_key;
    int want_index, want_depth, want_from, want_to;
  };
  const Case cases[] = {
      {0x00001234u, 55, 31, 41, 7, 0x1234, 0x1235, 6, 31, 41},
      {0xFFFFFFF0u, -10001, 32, 42, 5, -16, 0x1FF1, 99, 32, 42},   // a lost root: depth 99
      {0x00000010u, -10000, 33, 43, 5, 16, 0x0011, 4, 33, 43},     // -10000 is not below -10000
      {0x00003FFFu, 20, 0, 0, 6, 0x3FFF, 0x0000, 5, 66, 77},       // no move: from/to stay
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key_lo);
    for (int i = 0; i < LEARN_ENTRIES; ++i) learn_key[i] = learn_score[i] = learn_depth[i] = 0, learn_from[i] = 66, learn_to[i] = 77;
    hash_key.lo = c.key_lo;
    hash_key.hi = 0xABCDEF01u;
    ply = 1;
    depth_limit = c.depth_limit;
    learn_store_root(c.score, c.from, c.to);
    EXPECT_EQ(learn_key[c.want_index], c.want_key);
    EXPECT_EQ(learn_depth[c.want_index], c.want_depth);
    EXPECT_EQ(learn_score[c.want_index], c.score);
    EXPECT_EQ(learn_from[c.want_index], c.want_from);
    EXPECT_EQ(learn_to[c.want_index], c.want_to);
  }
}

TEST_F(Root, IterationStoresItsResultInTheLearningTable) {
  setup("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1", WHITE);
  legal_root_list();
  note_slot_keys();
  root_child_search = scripted_child;
  g_script = {0, -10};
  const int i = learn_index(hash_key.lo);
  // Iteration 3 stores nothing.
  begin_iteration(3);
  root_search(-30, 30);
  EXPECT_EQ(learn_depth[i], 0);
  EXPECT_EQ(learn_key[i], 0);
  // Iteration 4 stores the final alpha and the best move.
  g_calls.clear();
  begin_iteration(4);
  const int best_from = move_from[ROOT_BLOCK], best_to = move_to[ROOT_BLOCK];
  EXPECT_EQ(root_search(-30, 30), 0);
  EXPECT_EQ(learn_key[i], static_cast<int64_t>(static_cast<int32_t>(hash_key.lo)));
  EXPECT_EQ(learn_depth[i], 3);
  EXPECT_EQ(learn_score[i], 0);
  EXPECT_EQ(learn_from[i], best_from);
  EXPECT_EQ(learn_to[i], best_to);
}

}  // namespace
}  // namespace tamsin
