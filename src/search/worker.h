// The search worker: one object that owns everything a search writes (the
// board and its game record, the move store, the evaluation caches, the
// search path, the clock, the book draw and the learning table) and refers
// to what searches share (the transposition table). Every routine of the
// search runs on the worker it is called on; two workers search at once
// without touching each other's state.
//
//   Worker
//   ├─ Evaluator ── MoveGen ─┬─ Board       squares, piece lists, keys, rights, game record (core)
//   │                        └─ MoveStore   per-ply moves, history, generation state (movegen)
//   │             EvalCaches  evaluation and pawn caches (eval)
//   ├─ SearchPath  ply tables, PV, killers, stop state, node count (search)
//   ├─ Clock       time settings and limits of one move (search)
//   ├─ BookState   book probes left, last book move, the draw (book)
//   ├─ LearnTable  the learned root scores (book)
//   ├─ TranspositionTable& table   shared: one table for all workers of a game
//   └─ SearchHooks                 the caller's poll, report, root filter and output
#pragma once
#include <cstdint>
#include <functional>

#include "book/book.h"
#include "book/learn.h"
#include "core/board.h"
#include "eval/eval.h"
#include "movegen/movelist.h"
#include "search/clock.h"
#include "search/debug_checks.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace tamsin {

struct EngineNode;
struct OppNode;
class HelperPool;

enum class MakeForm { Full, Light, Bare };

struct MoveRecord {
  int from, to, piece, victim;
  // A full-form promotion leaves the pawn in the pawn key on the promotion
  // square (the debug checks account for it).
  bool pawn_kept_in_key = false;
};

// What the caller of a search hears and decides while it runs. Each is
// optional; an empty one does nothing (the output goes to the standard
// output through the input/output layer).
struct SearchHooks {
  // At the end of every generation of the engine's quiet moves: the clock
  // and the input poll (may set stop_search).
  std::function<void()> poll;
  // After every completed iteration: its depth (plies after the one-ply pass)
  // and score.
  std::function<void(int depth, int score)> iteration;
  // Keeps the root moves in slots 128..end that the caller allows (moving
  // them to the front) and returns the new end.
  std::function<int(int end)> root_filter;
  // Every line of thinking output, formatted.
  std::function<void(const char* text)> output;
  // As the root begins each root move (its slot; again for a re-search).
  std::function<void(int slot)> root_move;
  // When the root window fails: the score is an upper bound (`lower` false:
  // the first move failed low) or a lower bound (a move failed high past the
  // window's top).
  std::function<void(int score, bool lower, int slot)> root_bound;
  // In place of the own books' probe (a .bin book at the console): on a book
  // move of the root list sets chosen_from/chosen_to and returns true. Empty:
  // the own books are probed.
  std::function<bool()> book_probe;
};

struct Worker;
// The child search the root runs after each root move: the opponent's node
// by default; a test gives its own.
using RootChildSearch = int (*)(Worker& w, int beta, int alpha, int material);

struct Worker : Evaluator, SearchPath, Clock, BookState, LearnTable {
  // A worker over the shared transposition table `table` (kept by the
  // caller, which outlives the worker).
  explicit Worker(TranspositionTable& table);
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  TranspositionTable* table;
  SearchHooks hooks;
  // The helpers that search beside this worker (search/helpers.h), or none.
  HelperPool* helpers = nullptr;
  // Iterations skipped after the one-ply pass: a helper's head start.
  int32_t depth_skip = 0;

  // The nodes of this search: this worker's and its helpers'.
  int64_t search_nodes() const;

  // Puts the game's state back to its value at the worker's start: the move
  // number, castling rights, book probes, the record's move texts, the
  // position history, the transposition and history tables, the reply being
  // read and the search path (ply, stop state, pondering). No input or
  // output. The settings that outlive a game (time control, pondering on or
  // off) and the learning table (read again at each game start) are left
  // alone.
  void reset_game();

  // ---- search/think.h ----
  // The move for the position on the board: the iterative deepening with the
  // book and the learning table, under the clock; chosen_from / chosen_to.
  void think();

  // ---- search/root.h ----
  int root_one_ply_search();
  int root_search(int alpha, int beta, RootChildSearch child = nullptr, int first = ROOT_BLOCK);
  void search_root_lines(int best, int end, bool search_more);
  void swap_slots(int a, int b);
  void sort_moves(int first, int last);
  void best_move_to_front(int last);
  void save_pv_as_killers();
  void learn_store_root(int score, int from, int to);

  // ---- search/search.h ----
  int search_engine_node(int alpha, int beta, int material);
  int search_opponent_node(int beta, int alpha, int material);

  // ---- search/quiesce.h ----
  int quiesce_engine(int alpha, int beta, int material);
  int quiesce_opponent(int beta, int alpha, int material);

  // ---- search/exchange.h ----
  void gen_opp_captures_to(int sq);
  void gen_engine_captures_to(int sq);
  int static_exchange(int upper, int lower, int balance, int sq);
  int engine_capture_test(int sq, int victim);
  int opponent_capture_test(int sq, int victim);

  // ---- search/ordering.h ----
  void init_history_bonus();
  int pick_move(int b, int e);
  void record_pv(int from, int to);
  void halve_history();
  void clear_history_table();
  void reward_history(int from, int to, int d);

  // ---- search/make.h ----
  template <class S>
  void relocate_in_list(int from, int to, int piece);
  template <class S, MakeForm F>
  int make_move(int from, int to, MoveRecord& r);
  template <class S>
  void unmake_move(const MoveRecord& r);
  void make_castle_move(int code);
  void unmake_castle_move(int code, const Key& saved_hash, const Key& saved_pawn);

  // ---- search/tt.h: this worker's use of the shared table ----
  uint32_t tt_bucket_index(uint32_t key_lo, uint32_t offset) const { return (key_lo + offset) & table->mask; }
  void tt_store_engine(int from, int to, int alpha, int beta, int score);
  void tt_store_opponent(int from, int to, int beta, int alpha, int score);
  void tt_delete_engine(uint32_t key_lo, uint32_t key_hi);
  void tt_delete_opponent(uint32_t key_lo, uint32_t key_hi);
  ProbeResult tt_probe(int side, int d, int& alpha, int& beta, int& score, int& slot, const TTBucket*& bucket);
  ProbeResult tt_probe_window(int side, int d, int& alpha, int& beta, int& score);
  ProbeResult tt_probe_node(int side, int d, int& alpha, int& beta, int& score, int& from, int& to);
  int tt_child_score(int side, int d, int alpha, int beta, int fallback);

  // ---- search/clock.h ----
  void allocate_time();
  void scale_time_plan(double scale);
  void set_engine_clock(double seconds);
  void input_unwatched_from_now();
  void input_seen_empty();
  void mark_clock_start(bool line_was_waiting);
  void start_move_clock();
  int64_t move_deadline() const;
  void account_time();

#if TAMSIN_DEBUG_CHECKS
  // ---- search/debug_checks.h ----
  void snapshot_position(PositionSnapshot& s) const;
  void verify_restored(const PositionSnapshot& s, const char* where) const;
  void verify_keys(const char* where);
#endif

  // The search's rules that read the board (search/search_rules.h).
  template <class S>
  bool null_move_material_ok(int d);

 private:
  // Thinking output: through hooks.output when set, else the standard output.
  void think_line(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  template <class S>
  struct Node;
  enum class MoveKind;
  enum class Tried;
  bool repeats_in_path(int p) const;
  template <class S>
  bool piece_has_move(int from, int to, GenMode mode);
  template <class S>
  Tried try_move(Node<S>& n, int from, int to, MoveKind kind, int reduction);
  template <class S>
  bool previous_move_illegal(Node<S>& n);
  template <class S>
  bool repetition(Node<S>& n);
  template <class S>
  void check_extension(Node<S>& n, int& extension);
  template <class S>
  bool learned(Node<S>& n);
  template <class S>
  bool table_cutoff(Node<S>& n);
  template <class S>
  bool transposition_cutoff(Node<S>& n);
  template <class S>
  bool static_cutoff(Node<S>& n);
  template <class S>
  bool null_move_cutoff(Node<S>& n);
  template <class S>
  bool hash_move_cutoff(Node<S>& n);
  template <class S>
  bool capture_cutoff(Node<S>& n);
  template <class S>
  bool killer_cutoff(Node<S>& n);
  bool castling_cutoff(Node<EngineNode>& n);
  template <class S>
  bool quiet_cutoff(Node<S>& n);
  template <class S>
  int end_of_node(Node<S>& n);
  template <class S>
  int node_body(Node<S>& n, int& extension);
  template <class S>
  int search_node(int alpha, int beta, int material);

  template <class S>
  int quiesce_body(int alpha, int beta, int material, int q);
  template <class S>
  int quiesce(int alpha, int beta, int material);

  enum class Reply;
  template <class S>
  void gen_captures_to(int sq);
  int value_on(int sq) const { return piece_value[board[sq]]; }
  template <class S>
  int make_exchange_capture(MoveRecord& r);
  template <class S>
  Reply open_replies(int sq, int saved_ply);
  int engine_recapture_exchange(int upper, int lower, int h, int sq);

  struct RootMove;
  RootMove make_root_move(int slot);
  void unmake_root_move(const RootMove& m, const Key& saved_hash, const Key& saved_pawn);
  bool is_killer_move(int slot, int p) const;
  void reward_quiet_root_move(const RootMove& m);

  void mark_illegal_root_moves(int root_material);
  int add_castling_moves(int end, int root_material);
  void choose_pv_move();

  void tt_delete(uint32_t lo, uint32_t hi, uint32_t offset);
  void write_slot(TTBucket& b, int d, int side, int from, int to, int bound, int score) const;
  const TTBucket& side_bucket(int side) const;
  void load_bucket(int side, TTEntry (&e)[2]) const;
  bool holds(const TTEntry& e, int side) const { return e.key == hash_key && e.side == side; }
  ProbeResult probe_slots(const TTEntry (&e)[2], int side, int d, int& alpha, int& beta, int& score,
                          int& slot) const;

  static void poll_trampoline(void* worker);
};

}  // namespace tamsin
