#include "search/exchange.h"

#include "core/geometry.h"
#include "movegen/attack.h"
#include "search/debug_checks.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_side.h"
#include "search/search_state.h"
#include "search/worker.h"

namespace tamsin {

namespace {

// Promotion of a pawn that captures onto the last rank changes the exchange
// balance by the queen's value less the pawn's (+800 engine, -800 opponent).
constexpr int kPromotionGain = 800;

}  // namespace

template <class S>
void Worker::gen_captures_to(int sq) {
  const int start = block_start(ply);
  S::fill(*this) = start;
  S::king_capture_flag(*this) = 0;
  const int victim = board[sq];
  for_each_listed_square<S>(*this, [&](int s) {
    if (piece_attacks<S>(s, sq)) append_move(S::fill(*this), s, sq, capture_order[board[s] * 32 + victim]);
  });
  --S::fill(*this);
  if (S::fill(*this) >= start && sq == S::enemy_king_sq(*this)) S::king_capture_flag(*this) = 1;
}

// Picks the side's best-ordered capture from the block of `ply` and makes it;
// returns the balance change of a promotion (in piece_value units).
template <class S>
inline int Worker::make_exchange_capture(MoveRecord& r) {
  const int slot = pick_move(block_start(ply), S::fill(*this));
  make_move<S, MakeForm::Bare>(move_from[slot], move_to[slot], r);
  return r.piece == S::pawn && S::promotes(r.to) ? S::sign * kPromotionGain : 0;
}

enum class Worker::Reply { Reject, Accept, Play };

// First step of an entry test: one ply up, the replies of side S onto sq.
// A reply that captures a king (the capture just made was by a king onto an
// attacked square) rejects, no reply accepts; both restore `ply`. Otherwise
// the replies are in the block of the raised ply.
template <class S>
Worker::Reply Worker::open_replies(int sq, int saved_ply) {
  ++ply;
  in_check[ply] = 0;
  gen_captures_to<S>(sq);
  if (S::king_capture_flag(*this)) {
    ply = saved_ply;
    return Reply::Reject;
  }
  if (S::fill(*this) < block_start(ply)) {
    ply = saved_ply;
    return Reply::Accept;
  }
  return Reply::Play;
}

// The engine recaptures on sq with its best-ordered capture (a promotion
// adds 800 to h) and the exchange goes on with the opponent to capture.
int Worker::engine_recapture_exchange(int upper, int lower, int h, int sq) {
  TAMSIN_SNAPSHOT(before);
  MoveRecord mine;
  h += make_exchange_capture<EngineNode>(mine);
  const int result = static_exchange(upper, lower, h + value_on(sq), sq);
  unmake_move<EngineNode>(mine);
  TAMSIN_CHECK_RESTORED(before, "exchange unmake");
  return result;
}

void Worker::gen_opp_captures_to(int sq) { gen_captures_to<OppNode>(sq); }
void Worker::gen_engine_captures_to(int sq) { gen_captures_to<EngineNode>(sq); }

// Throughout, "the value on sq" is the piece_value of the piece standing on
// sq at that moment: after a capture has been made, the capturing piece.
int Worker::static_exchange(int upper, int lower, int balance, int sq) {
  if (ply > MAX_SEARCH_PLY) return lower;
  ++node_count;
  if (balance <= lower) return lower;
  if (balance - value_on(sq) >= upper) return upper;
  const int saved_ply = ply;
  ++ply;
  in_check[ply] = 0;
  if (balance < upper) upper = balance;
  gen_opp_captures_to(sq);
  if (in_check_flag) {  // sq holds the engine king and is attacked
    ply = saved_ply;
    return lower;
  }
  if (opp_move_end < block_start(ply)) {
    ply = saved_ply;
    return upper;
  }
  TAMSIN_SNAPSHOT(before_opp);
  MoveRecord opp;
  balance += make_exchange_capture<OppNode>(opp);
  ++node_count;
  const int h = balance - value_on(sq);
  int result;
  if (h >= upper) {
    result = upper;
  } else if (balance <= lower) {
    result = lower;
  } else {
    const int inner_ply = ply;
    ++ply;
    in_check[ply] = 0;
    const int lower2 = lower > h ? lower : h;
    gen_engine_captures_to(sq);
    if (opp_in_check_flag) {
      result = upper;
    } else if (move_end < block_start(ply)) {
      result = lower2;
    } else {
      result = engine_recapture_exchange(upper, lower2, h, sq);
    }
    ply = inner_ply;
  }
  unmake_move<OppNode>(opp);
  TAMSIN_CHECK_RESTORED(before_opp, "exchange unmake");
  ply = saved_ply;
  return result;
}

int Worker::engine_capture_test(int sq, int victim) {
  if (ply > MAX_SEARCH_PLY) return 0;
  ++node_count;
  int g = piece_value[victim];
  int best = 1;
  const int saved_ply = ply;
  // The engine captured with its king onto an attacked square: reject.
  const Reply first = open_replies<OppNode>(sq, saved_ply);
  if (first != Reply::Play) return first == Reply::Accept ? 1 : 0;
  TAMSIN_SNAPSHOT(before_opp);
  MoveRecord opp;
  g += make_exchange_capture<OppNode>(opp);
  ++node_count;
  const int h = g - value_on(sq);
  if (h >= 1 || g <= -1) {
    unmake_move<OppNode>(opp);
    TAMSIN_CHECK_RESTORED(before_opp, "exchange unmake");
    ply = saved_ply;
    return h >= 1 ? 1 : 0;
  }
  const int inner_ply = ply;
  ++ply;
  in_check[ply] = 0;
  const int lower = h > -1 ? h : -1;
  gen_engine_captures_to(sq);
  if (opp_in_check_flag) {
    // best stays 1: the opponent recaptured with its king onto a square the engine attacks.
  } else if (move_end < block_start(ply)) {
    best = lower;
  } else {
    best = engine_recapture_exchange(1, lower, h, sq);
  }
  ply = inner_ply;
  unmake_move<OppNode>(opp);
  TAMSIN_CHECK_RESTORED(before_opp, "exchange unmake");
  ply = saved_ply;
  return best >= 0 ? 1 : 0;
}

int Worker::opponent_capture_test(int sq, int victim) {
  ++node_count;
  int g = -piece_value[victim];
  const int saved_ply = ply;
  // The opponent captured with its king onto a square the engine attacks: reject.
  const Reply first = open_replies<EngineNode>(sq, saved_ply);
  if (first != Reply::Play) return first == Reply::Accept ? 1 : 0;
  // The engine's reply (a promotion adds 800 to g), then the exchange.
  const int best = engine_recapture_exchange(1, -1, g, sq);
  ply = saved_ply;
  return best <= 0 ? 1 : 0;
}

}  // namespace tamsin
