#include <gtest/gtest.h>

#include "engine/game_worker.h"
#include "core/geometry.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace tamsin {
namespace {

struct TTFixture : ::testing::Test {
  void SetUp() override {
    engine_colour = WHITE;
    init_tables();
    tt_clear();
    stop_search = 0;
    hash_key = Key{0x1234567u, 0x89abcdefu};
  }
  // Stores at remaining depth d (ply 1).
  static void at_depth(int d) {
    ply = 1;
    depth_limit = 1 + d;
  }
  static TTBucket& engine_bucket() { return tt[(hash_key.lo + 1) & 0x3FFFF]; }
  static TTBucket& opp_bucket() { return tt[(hash_key.lo + 2) & 0x3FFFF]; }
};

// A slot whose two words come from two different stores (as when another
// thread's store lands between this thread's reads): its key decodes to no
// position, so it neither cuts off nor offers its move.
TEST_F(TTFixture, ATornSlotReadsAsEmpty) {
  const Key ours = hash_key;
  const Key other{ours.lo, ours.hi ^ 0x40u};  // the same bucket
  struct Case {
    const char* name;
    bool data_from_other;  // else the check word from the other store
  };
  for (const Case c : {Case{"data word of another store", true}, Case{"check word of another store", false}}) {
    SCOPED_TRACE(c.name);
    tt_clear();
    at_depth(4);
    hash_key = other;
    tt_store_engine(35, 55, -100, 100, 50);
    TTSlot& slot = engine_bucket().slot[0];
    const uint64_t other_check = slot.check.load(), other_data = slot.data.load();
    hash_key = ours;
    tt_store_engine(22, 42, -100, 100, 20);  // slot 0 now ours, the other in slot 1
    engine_bucket().slot[1] = TTSlot{};
    if (c.data_from_other) slot.data.store(other_data);
    else slot.check.store(other_check);
    int alpha = -100, beta = 100, score = 0, from = 0, to = 0;
    EXPECT_EQ(tt_probe_node(SIDE_ENGINE, 1, alpha, beta, score, from, to), ProbeResult::None);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 0);
    EXPECT_EQ(alpha, -100);
    EXPECT_EQ(beta, 100);
    hash_key = other;
    alpha = -100, beta = 100;
    EXPECT_EQ(tt_probe_node(SIDE_ENGINE, 1, alpha, beta, score, from, to), ProbeResult::None);
    EXPECT_EQ(from, 0);
    hash_key = ours;
  }
}

TEST_F(TTFixture, BucketOffsetsWrapAtTableEnd) {
  EXPECT_EQ(tt_bucket_index(0x3FFFF, ENGINE_BUCKET_OFFSET), 0u);
  EXPECT_EQ(tt_bucket_index(0x3FFFF, OPP_BUCKET_OFFSET), 1u);
  EXPECT_EQ(tt_bucket_index(0xFFFC0005u, ENGINE_BUCKET_OFFSET), 6u);
}

TEST_F(TTFixture, DecreasingDepthGoesToSlotOneAndProbeFindsSlotZeroFirst) {
  at_depth(5);
  tt_store_engine(35, 55, -100, 100, 20);
  at_depth(3);
  tt_store_engine(22, 43, -100, 100, 30);
  TTBucket& b = engine_bucket();
  EXPECT_EQ(b.slot[0].load().depth, 5);
  EXPECT_EQ(b.slot[0].load().score, 20);
  EXPECT_EQ(b.slot[1].load().depth, 3);
  EXPECT_EQ(b.slot[1].load().from, 22);
  int alpha = -100, beta = 100, score = 0, slot = -1;
  const TTBucket* bk = nullptr;
  EXPECT_EQ(tt_probe(SIDE_ENGINE, 3, alpha, beta, score, slot, bk), ProbeResult::Cutoff);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(score, 20);
  // Slot 0 too shallow for d = 6; slot 1 too.
  EXPECT_EQ(tt_probe(SIDE_ENGINE, 6, alpha, beta, score, slot, bk), ProbeResult::None);
  EXPECT_EQ(slot, -1);
}

TEST_F(TTFixture, EqualDepthMovesSlotZeroToSlotOne) {
  at_depth(4);
  tt_store_engine(35, 55, -100, 100, 20);
  tt_store_engine(22, 43, -100, 100, 30);
  TTBucket& b = engine_bucket();
  EXPECT_EQ(b.slot[0].load().from, 22);
  EXPECT_EQ(b.slot[0].load().score, 30);
  EXPECT_EQ(b.slot[1].load().from, 35);
  EXPECT_EQ(b.slot[1].load().score, 20);
  EXPECT_EQ(b.slot[1].load().side, SIDE_ENGINE);
}

TEST_F(TTFixture, SideCodeAndBucketKeepSidesApart) {
  at_depth(4);
  tt_store_engine(35, 55, -100, 100, 20);
  int alpha = -100, beta = 100, score = 0, slot = -1;
  const TTBucket* bk = nullptr;
  EXPECT_EQ(tt_probe(SIDE_OPPONENT, 1, alpha, beta, score, slot, bk), ProbeResult::None);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(opp_bucket().slot[0].load().side, 0);
  // The same key stored in the opponent's bucket with the engine's side code
  // would still not match an opponent probe.
  opp_bucket() = engine_bucket();
  EXPECT_EQ(tt_probe(SIDE_OPPONENT, 1, alpha, beta, score, slot, bk), ProbeResult::None);
}

TEST_F(TTFixture, StoreBoundsAndScores) {
  struct Case {
    bool engine;
    int alpha, beta, score;
    int bound, stored;
  };
  const Case cases[] = {
      {true, -50, 50, -80, BOUND_UPPER, -50},    // below alpha: alpha itself
      {true, -50, 50, 70, BOUND_LOWER, 50},      // at least beta: beta
      {true, -50, 50, 10, BOUND_EXACT, 10},
      {true, 60, 40, 50, BOUND_LOWER, 40},       // empty window: engine prefers bound 3
      {false, -50, 50, -80, BOUND_UPPER, -50},
      {false, -50, 50, 70, BOUND_LOWER, 50},
      {false, -50, 50, 10, BOUND_EXACT, 10},
      {false, 60, 40, 50, BOUND_UPPER, 60},      // empty window: opponent prefers bound 2
  };
  for (const Case& c : cases) {
    tt_clear();
    at_depth(2);
    if (c.engine) tt_store_engine(0, 0, c.alpha, c.beta, c.score);
    else tt_store_opponent(0, 0, c.beta, c.alpha, c.score);
    TTBucket& b = c.engine ? engine_bucket() : opp_bucket();
    EXPECT_EQ(b.slot[0].load().bound, c.bound) << c.engine << " " << c.score;
    EXPECT_EQ(b.slot[0].load().score, c.stored) << c.engine << " " << c.score;
    EXPECT_EQ(b.slot[0].load().side, c.engine ? SIDE_ENGINE : SIDE_OPPONENT);
  }
}

TEST_F(TTFixture, StoreWithoutMoveKeepsTheSlotsMove) {
  at_depth(3);
  tt_store_engine(35, 55, -100, 100, 20);
  at_depth(3);
  tt_store_engine(0, 0, -100, 100, 25);  // equal depth: slot 0 copied to 1, then rewritten
  TTBucket& b = engine_bucket();
  EXPECT_EQ(b.slot[0].load().from, 35);
  EXPECT_EQ(b.slot[0].load().to, 55);
  EXPECT_EQ(b.slot[0].load().score, 25);
}

TEST_F(TTFixture, NothingStoredWhileStopping) {
  stop_search = 1;
  at_depth(3);
  tt_store_opponent(35, 55, 100, -100, 20);
  EXPECT_EQ(opp_bucket().slot[0].load().side, 0);
}

TEST_F(TTFixture, ProbeNarrowsWindowOrCuts) {
  at_depth(3);
  tt_store_engine(0, 0, 10, 100, 40);  // exact 40
  TTBucket& b = engine_bucket();
  {
    TTEntry e = b.slot[0].load();
    e.bound = BOUND_LOWER;
    b.slot[0].store(e);
  }
  int alpha = 0, beta = 100, score = 0, slot = -1;
  const TTBucket* bk = nullptr;
  EXPECT_EQ(tt_probe(SIDE_ENGINE, 3, alpha, beta, score, slot, bk), ProbeResult::None);
  EXPECT_EQ(alpha, 40);
  beta = 40;
  EXPECT_EQ(tt_probe(SIDE_ENGINE, 3, alpha, beta, score, slot, bk), ProbeResult::Cutoff);
  EXPECT_EQ(score, 40);
  {
    TTEntry e = b.slot[0].load();
    e.bound = BOUND_UPPER;
    b.slot[0].store(e);
  }
  alpha = 0;
  beta = 100;
  EXPECT_EQ(tt_probe(SIDE_ENGINE, 3, alpha, beta, score, slot, bk), ProbeResult::None);
  EXPECT_EQ(beta, 40);
  alpha = 40;
  EXPECT_EQ(tt_probe(SIDE_ENGINE, 3, alpha, beta, score, slot, bk), ProbeResult::Cutoff);
}

TEST_F(TTFixture, DeleteEmptiesBothSlotsAndClearEmptiesAll) {
  at_depth(3);
  tt_store_opponent(35, 55, 100, -100, 20);
  tt_store_opponent(36, 56, 100, -100, 21);
  TTBucket& b = opp_bucket();
  EXPECT_EQ(b.slot[0].load().side, SIDE_OPPONENT);
  EXPECT_EQ(b.slot[1].load().side, SIDE_OPPONENT);
  tt_delete_engine(hash_key.lo, hash_key.hi);  // wrong bucket: untouched
  EXPECT_EQ(b.slot[0].load().side, SIDE_OPPONENT);
  tt_delete_opponent(hash_key.lo, hash_key.hi);
  EXPECT_EQ(b.slot[0].load().side, 0);
  EXPECT_EQ(b.slot[1].load().side, 0);
  EXPECT_EQ(b.slot[1].load().from, 0);
  tt_store_engine(35, 55, -100, 100, 20);
  tt_clear();
  int alpha = -100, beta = 100, score = 0, slot = -1;
  const TTBucket* bk = nullptr;
  EXPECT_EQ(tt_probe(SIDE_ENGINE, 0, alpha, beta, score, slot, bk), ProbeResult::None);
  EXPECT_EQ(engine_bucket().slot[0].load().key.lo, 0u);
}

TEST_F(TTFixture, NodeProbeOffersTheMoveToTryFirst) {
  // Slots of the engine's bucket, each a lower bound 100 that does not cut the
  // window (-50, 200); `from` 0 is a slot without a move, to = from + 20.
  enum Owner { Ours, OtherKey, OtherSide };
  struct Slot {
    Owner owner;
    int depth, from;
  };
  struct Case {
    Slot s0, s1;
    int d;
    int from;  // offered from-square; -1 when nothing is offered
  };
  const Case cases[] = {
      {{Ours, 5, 35}, {Ours, 3, 22}, 4, 35},     // slot 0 deep enough
      {{Ours, 2, 35}, {Ours, 5, 22}, 4, 22},     // slot 1 deep enough, slot 0 not
      {{Ours, 5, 0}, {Ours, 3, 22}, 4, 0},       // the deciding slot has no move: none
      {{Ours, 2, 35}, {Ours, 3, 22}, 6, 35},     // none deep enough: slot 0's move
      {{Ours, 2, 0}, {Ours, 3, 22}, 6, 22},      // slot 0 without a move: slot 1's
      {{OtherKey, 5, 35}, {Ours, 1, 22}, 6, 22},
      {{OtherSide, 5, 35}, {Ours, 1, 22}, 6, 22},
      {{OtherKey, 5, 35}, {OtherSide, 5, 22}, 1, -1},
  };
  for (const Case& c : cases) {
    TTBucket& b = engine_bucket();
    b = TTBucket{};
    const Slot slots[2] = {c.s0, c.s1};
    for (int s = 0; s < 2; ++s) {
      TTEntry e;
      e.key = slots[s].owner == OtherKey ? Key{hash_key.lo, hash_key.hi ^ 1u} : hash_key;
      e.side = slots[s].owner == OtherSide ? SIDE_OPPONENT : SIDE_ENGINE;
      e.depth = static_cast<int8_t>(slots[s].depth);
      e.bound = BOUND_LOWER;
      e.score = 100;
      e.from = static_cast<uint8_t>(slots[s].from);
      e.to = static_cast<uint8_t>(slots[s].from == 0 ? 0 : slots[s].from + 20);
      b.slot[s].store(e);
    }
    int alpha = -50, beta = 200, score = 0, from = -1, to = -1;
    EXPECT_EQ(tt_probe_node(SIDE_ENGINE, c.d, alpha, beta, score, from, to), ProbeResult::None);
    EXPECT_EQ(from, c.from) << "case d=" << c.d << " s0 from " << c.s0.from;
    EXPECT_EQ(to, c.from <= 0 ? c.from : c.from + 20);
  }
}

TEST_F(TTFixture, NodeProbeCutsLikeTheWindowProbe) {
  at_depth(3);
  tt_store_engine(35, 55, -100, 100, 40);  // exact 40
  int alpha = -100, beta = 100, score = 0, from = -1, to = -1;
  EXPECT_EQ(tt_probe_node(SIDE_ENGINE, 3, alpha, beta, score, from, to), ProbeResult::Cutoff);
  EXPECT_EQ(score, 40);
  EXPECT_EQ(from, -1);  // a cutoff offers no move
  score = 0;
  EXPECT_EQ(tt_probe_window(SIDE_ENGINE, 3, alpha, beta, score), ProbeResult::Cutoff);
  EXPECT_EQ(score, 40);
  EXPECT_EQ(tt_probe_window(SIDE_OPPONENT, 3, alpha, beta, score), ProbeResult::None);
}

}  // namespace
}  // namespace tamsin
