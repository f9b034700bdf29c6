// Side traits of the searches: on top of the generator traits, everything in
// which an engine-to-move node and an opponent-to-move node differ. Scores
// are always the engine's; the engine side raises alpha and cuts at beta,
// the opponent side lowers beta and cuts at alpha.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "movegen/attack.h"
#include "movegen/generate.h"
#include "movegen/side.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace tamsin {

struct OppNode;

struct EngineNode : EngineSide {
  using Enemy = OppNode;
  static constexpr int sign = 1;  // direction in which this side's scores improve
  static constexpr int side_code = SIDE_ENGINE;
  static constexpr uint32_t bucket_offset = ENGINE_BUCKET_OFFSET;
  static constexpr int worst_score = -SCORE_INFINITY;

  static int32_t& king_sq() { return engine_king_sq; }
  static int32_t& list_end_ref() { return engine_list_end; }
  // Engine pawns promote on 91..98.
  static bool promotes(int t) { return t > 90; }

  // The side to move captures the enemy king: the enemy's last move was illegal.
  static int king_capture_score(int q) { return ENGINE_WIN_SCORE - MATE_PLY_STEP * q; }

  // Is the own king attacked / does the side attack the enemy king.
  static int own_king_attacked() { return opp_attacks_square(engine_king_sq); }
  static int attacks_enemy_king() { return engine_attacks_square(opp_king_sq); }

  static void gen_all() { generate_engine_moves(); }
  static void gen_captures() { generate_engine_captures(); }
  static void gen_piece(GenMode m) { engine_piece_moves(m); }

  // Score comparisons from the side's point of view.
  static bool better(int score, int bound) { return score > bound; }   // raises alpha
  static bool cuts(int score, int bound) { return score >= bound; }    // reaches beta
  static int plus(int v, int margin) { return v + margin; }           // v moved in the side's favour
  static int minus(int v, int margin) { return v - margin; }          // v moved against the side

  static void tt_store(int from, int to, int entry_bound, int other, int score) {
    tt_store_engine(from, to, entry_bound, other, score);
  }
  static void tt_delete(const Key& k) { tt_delete_engine(k.lo, k.hi); }
};

struct OppNode : OppSide {
  using Enemy = EngineNode;
  static constexpr int sign = -1;
  static constexpr int side_code = SIDE_OPPONENT;
  static constexpr uint32_t bucket_offset = OPP_BUCKET_OFFSET;
  static constexpr int worst_score = SCORE_INFINITY;

  static int32_t& king_sq() { return opp_king_sq; }
  static int32_t& list_end_ref() { return opp_list_end; }
  // Opponent pawns promote on 21..28.
  static bool promotes(int t) { return t < 29; }

  static int king_capture_score(int q) { return MATE_PLY_STEP * q + ENGINE_LOSS_SCORE; }

  static int own_king_attacked() { return engine_attacks_square(opp_king_sq); }
  static int attacks_enemy_king() { return opp_attacks_square(engine_king_sq); }

  static void gen_all() { generate_opp_moves(); }
  static void gen_captures() { generate_opp_captures(); }
  static void gen_piece(GenMode m) { opp_piece_moves(m); }

  static bool better(int score, int bound) { return score < bound; }   // lowers beta
  static bool cuts(int score, int bound) { return score <= bound; }    // reaches alpha
  static int plus(int v, int margin) { return v - margin; }
  static int minus(int v, int margin) { return v + margin; }

  static void tt_store(int from, int to, int entry_bound, int other, int score) {
    tt_store_opponent(from, to, entry_bound, other, score);
  }
  static void tt_delete(const Key& k) { tt_delete_opponent(k.lo, k.hi); }
};

}  // namespace tamsin
