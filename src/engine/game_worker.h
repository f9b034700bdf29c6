// The game's search worker: the one Worker (search/worker.h) that the
// console, the old xboard subset and the protocol seam play their game on
// (the game session's, engine/session.h), and the table it searches over.
//
// Below the seam nothing reaches these: every routine of core, movegen, eval,
// search and book runs on the worker it is given. What follows here serves
// the code above the seam that was written against the engine's state by
// name (the console's game loop, the seam, the tools and the tests): each
// name is a reference to, or a call on, the game's worker. Moving the
// console's own state into objects (which then own their worker) retires
// them.
#pragma once
#include <utility>

#include "engine/game_worker.h"
#include "book/book.h"
#include "book/learn.h"
#include "core/geometry.h"
#include "engine/session.h"
#include "search/worker.h"

namespace tamsin {

// The game session's worker and table (engine/session.h).
inline constexpr Worker& game_worker = engine::game_session.worker;
inline constexpr TranspositionTable& game_table = engine::game_session.table;

// The game worker's board set up at the initial position (the tables of
// the geometry are constants).
inline void init_tables() { game_worker.setup_position(); }

// ---- The worker's state by its old names ----
#define TAMSIN_GAME_STATE(name) inline auto& name = game_worker.name;
// Board
TAMSIN_GAME_STATE(board)
TAMSIN_GAME_STATE(engine_king_sq)
TAMSIN_GAME_STATE(opp_king_sq)
TAMSIN_GAME_STATE(engine_piece_list)
TAMSIN_GAME_STATE(opp_piece_list)
TAMSIN_GAME_STATE(engine_list_end)
TAMSIN_GAME_STATE(opp_list_end)
TAMSIN_GAME_STATE(piece_value)
TAMSIN_GAME_STATE(material_value)
TAMSIN_GAME_STATE(hash_key)
TAMSIN_GAME_STATE(pawn_key)
TAMSIN_GAME_STATE(engine_colour)
TAMSIN_GAME_STATE(castle_rights)
TAMSIN_GAME_STATE(move_number)
TAMSIN_GAME_STATE(engine_move_text)
TAMSIN_GAME_STATE(opp_move_text)
TAMSIN_GAME_STATE(opp_promo_piece)
TAMSIN_GAME_STATE(endgame_rules)
TAMSIN_GAME_STATE(chosen_from)
TAMSIN_GAME_STATE(chosen_to)
TAMSIN_GAME_STATE(ply)
TAMSIN_GAME_STATE(depth_limit)
TAMSIN_GAME_STATE(position_history)
TAMSIN_GAME_STATE(history_count)
TAMSIN_GAME_STATE(input_from)
TAMSIN_GAME_STATE(input_to)
TAMSIN_GAME_STATE(reply_from)
TAMSIN_GAME_STATE(reply_to)
TAMSIN_GAME_STATE(reply_count)
TAMSIN_GAME_STATE(en_passant_square)
TAMSIN_GAME_STATE(move_text)
// MoveStore
TAMSIN_GAME_STATE(move_from)
TAMSIN_GAME_STATE(move_to)
TAMSIN_GAME_STATE(move_score)
TAMSIN_GAME_STATE(move_end)
TAMSIN_GAME_STATE(opp_move_end)
TAMSIN_GAME_STATE(gen_from)
TAMSIN_GAME_STATE(gen_to)
TAMSIN_GAME_STATE(history)
TAMSIN_GAME_STATE(square_mark)
TAMSIN_GAME_STATE(opp_in_check_flag)
TAMSIN_GAME_STATE(in_check_flag)
TAMSIN_GAME_STATE(attacker_hint)
// EvalCaches
TAMSIN_GAME_STATE(eval_cache)
TAMSIN_GAME_STATE(pawn_cache)
TAMSIN_GAME_STATE(last_score)
// SearchPath
TAMSIN_GAME_STATE(in_check)
TAMSIN_GAME_STATE(null_move_made)
TAMSIN_GAME_STATE(key_history)
TAMSIN_GAME_STATE(static_eval)
TAMSIN_GAME_STATE(node_count)
TAMSIN_GAME_STATE(stop_search)
TAMSIN_GAME_STATE(root_alpha)
TAMSIN_GAME_STATE(root_beta)
TAMSIN_GAME_STATE(history_bonus)
TAMSIN_GAME_STATE(killer_from)
TAMSIN_GAME_STATE(killer_to)
TAMSIN_GAME_STATE(pv_from)
TAMSIN_GAME_STATE(pv_to)
TAMSIN_GAME_STATE(pv_limit)
TAMSIN_GAME_STATE(move_material)
// Clock
TAMSIN_GAME_STATE(time_left)
TAMSIN_GAME_STATE(time_increment)
TAMSIN_GAME_STATE(increment_mode)
TAMSIN_GAME_STATE(moves_per_control)
TAMSIN_GAME_STATE(minutes_per_control)
TAMSIN_GAME_STATE(time_target)
TAMSIN_GAME_STATE(time_soft_limit)
TAMSIN_GAME_STATE(time_hard_limit)
TAMSIN_GAME_STATE(elapsed)
TAMSIN_GAME_STATE(clock_mark)
TAMSIN_GAME_STATE(pondering)
TAMSIN_GAME_STATE(pondering_enabled)
TAMSIN_GAME_STATE(think_depth_cap)
TAMSIN_GAME_STATE(move_overhead_ms)
TAMSIN_GAME_STATE(clock_given)
TAMSIN_GAME_STATE(poll_counter)
// BookState
TAMSIN_GAME_STATE(book_from)
TAMSIN_GAME_STATE(book_to)
TAMSIN_GAME_STATE(book_count)
TAMSIN_GAME_STATE(book_tries)
TAMSIN_GAME_STATE(last_book_move)
TAMSIN_GAME_STATE(calendar_seconds)
// LearnTable
TAMSIN_GAME_STATE(learn_key)
TAMSIN_GAME_STATE(learn_score)
TAMSIN_GAME_STATE(learn_from)
TAMSIN_GAME_STATE(learn_to)
TAMSIN_GAME_STATE(learn_depth)
TAMSIN_GAME_STATE(learning_file_enabled)
TAMSIN_GAME_STATE(learning_file_quiet_when_missing)
#if TAMSIN_DEBUG_CHECKS
TAMSIN_GAME_STATE(debug_promoted_pawns)
#endif
#undef TAMSIN_GAME_STATE

// The game's table.
inline auto& tt = game_table.buckets;
inline auto& tt_buckets = game_table.count;
inline auto& tt_mask = game_table.mask;
inline bool tt_resize(uint32_t buckets) { return game_table.resize(buckets); }
inline void tt_clear() { game_table.clear(); }
inline uint32_t tt_bucket_index(uint32_t key_lo, uint32_t offset) { return game_worker.tt_bucket_index(key_lo, offset); }

// ---- The worker's routines by their old names ----
#define TAMSIN_GAME_CALL(name)                                   \
  template <class... A>                                          \
  inline decltype(auto) name(A&&... a) {                         \
    return game_worker.name(std::forward<A>(a)...);              \
  }
// Board
TAMSIN_GAME_CALL(count_material)
TAMSIN_GAME_CALL(setup_position)
TAMSIN_GAME_CALL(build_piece_lists)
TAMSIN_GAME_CALL(compute_keys)
TAMSIN_GAME_CALL(apply_move)
TAMSIN_GAME_CALL(scale_material)
TAMSIN_GAME_CALL(classify_endgame)
TAMSIN_GAME_CALL(internal_square)
TAMSIN_GAME_CALL(engine_castle_code)
TAMSIN_GAME_CALL(opp_castle_code)
TAMSIN_GAME_CALL(move_engine_piece)
TAMSIN_GAME_CALL(make_castle)
TAMSIN_GAME_CALL(unmake_castle)
TAMSIN_GAME_CALL(position_key_text)
TAMSIN_GAME_CALL(decode_position_key_text)
TAMSIN_GAME_CALL(record_position)
TAMSIN_GAME_CALL(repetition_count)
TAMSIN_GAME_CALL(clear_position_history)
TAMSIN_GAME_CALL(move_to_text)
TAMSIN_GAME_CALL(parse_move)
TAMSIN_GAME_CALL(set_position_from_fen)
TAMSIN_GAME_CALL(position_to_fen)
// MoveGen
TAMSIN_GAME_CALL(append_move)
TAMSIN_GAME_CALL(add_engine_capture)
TAMSIN_GAME_CALL(add_opp_capture)
TAMSIN_GAME_CALL(generate_engine_moves)
TAMSIN_GAME_CALL(generate_engine_captures)
TAMSIN_GAME_CALL(generate_opp_moves)
TAMSIN_GAME_CALL(generate_opp_captures)
TAMSIN_GAME_CALL(generate_engine_quiets)
TAMSIN_GAME_CALL(generate_opp_quiets)
TAMSIN_GAME_CALL(engine_piece_moves)
TAMSIN_GAME_CALL(opp_piece_moves)
TAMSIN_GAME_CALL(opp_move_is_generated)
TAMSIN_GAME_CALL(clear_line)
TAMSIN_GAME_CALL(opp_attacks_square)
TAMSIN_GAME_CALL(engine_attacks_square)
TAMSIN_GAME_CALL(castle_allowed)
TAMSIN_GAME_CALL(opp_piece_attacks)
TAMSIN_GAME_CALL(engine_piece_attacks)
TAMSIN_GAME_CALL(list_replies)
TAMSIN_GAME_CALL(is_listed_reply)
TAMSIN_GAME_CALL(opponent_reply_legal)
TAMSIN_GAME_CALL(apply_opponent_move)
TAMSIN_GAME_CALL(update_castle_rights)
TAMSIN_GAME_CALL(opponent_move_rights)
TAMSIN_GAME_CALL(opponent_capture_rights)
// Evaluator
TAMSIN_GAME_CALL(evaluate)
TAMSIN_GAME_CALL(pawn_structure)
TAMSIN_GAME_CALL(engine_piece_terms)
TAMSIN_GAME_CALL(opp_piece_terms)
TAMSIN_GAME_CALL(engine_danger_index)
TAMSIN_GAME_CALL(opp_danger_index)
TAMSIN_GAME_CALL(material_verdict)
// Worker
TAMSIN_GAME_CALL(root_one_ply_search)
TAMSIN_GAME_CALL(root_search)
TAMSIN_GAME_CALL(sort_moves)
TAMSIN_GAME_CALL(best_move_to_front)
TAMSIN_GAME_CALL(save_pv_as_killers)
TAMSIN_GAME_CALL(learn_store_root)
TAMSIN_GAME_CALL(search_engine_node)
TAMSIN_GAME_CALL(search_opponent_node)
TAMSIN_GAME_CALL(quiesce_engine)
TAMSIN_GAME_CALL(quiesce_opponent)
TAMSIN_GAME_CALL(gen_opp_captures_to)
TAMSIN_GAME_CALL(gen_engine_captures_to)
TAMSIN_GAME_CALL(static_exchange)
TAMSIN_GAME_CALL(engine_capture_test)
TAMSIN_GAME_CALL(opponent_capture_test)
TAMSIN_GAME_CALL(init_history_bonus)
TAMSIN_GAME_CALL(pick_move)
TAMSIN_GAME_CALL(record_pv)
TAMSIN_GAME_CALL(halve_history)
TAMSIN_GAME_CALL(clear_history_table)
TAMSIN_GAME_CALL(reward_history)
TAMSIN_GAME_CALL(tt_store_engine)
TAMSIN_GAME_CALL(tt_store_opponent)
TAMSIN_GAME_CALL(tt_delete_engine)
TAMSIN_GAME_CALL(tt_delete_opponent)
TAMSIN_GAME_CALL(tt_probe)
TAMSIN_GAME_CALL(tt_probe_window)
TAMSIN_GAME_CALL(tt_probe_node)
TAMSIN_GAME_CALL(tt_child_score)
TAMSIN_GAME_CALL(allocate_time)
TAMSIN_GAME_CALL(set_engine_clock)
TAMSIN_GAME_CALL(input_unwatched_from_now)
TAMSIN_GAME_CALL(input_seen_empty)
TAMSIN_GAME_CALL(mark_clock_start)
TAMSIN_GAME_CALL(start_move_clock)
TAMSIN_GAME_CALL(move_deadline)
TAMSIN_GAME_CALL(account_time)
TAMSIN_GAME_CALL(think)
TAMSIN_GAME_CALL(make_castle_move)
TAMSIN_GAME_CALL(unmake_castle_move)
#undef TAMSIN_GAME_CALL

template <class S>
inline bool piece_attacks(int c, int t) {
  return game_worker.piece_attacks<S>(c, t);
}
template <class S, MakeForm F>
inline int make_move(int from, int to, MoveRecord& r) {
  return game_worker.make_move<S, F>(from, to, r);
}
template <class S>
inline void unmake_move(const MoveRecord& r) {
  game_worker.unmake_move<S>(r);
}
template <class S>
inline bool null_move_material_ok(int d) {
  return game_worker.null_move_material_ok<S>(d);
}

// The book and the learning file on the game's worker.
inline void seed_book_random(uint32_t seed) { seed_book_random(game_worker, seed); }
inline int book_random() { return book_random(game_worker); }
inline int probe_book() { return probe_book(game_worker, game_worker); }
inline void convert_user_book() { convert_user_book(game_worker); }
inline int learning_window_open() { return learning_window_open(game_worker, game_worker); }
inline void read_learning() { read_learning(game_worker, game_worker); }
inline void write_learning() { write_learning(game_worker, game_worker, game_worker); }

}  // namespace tamsin
