// One protocol-2 session: the command words, the state machine (waiting,
// thinking on its own move, pondering, analysing, force mode) and the polls
// that read input while the engine searches.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "rules/chess.h"
#include "xboard/game.h"
#include "xboard/time_control.h"

namespace tamsin::xboard {

class Session {
 public:
  Session();

  // Prints the feature lines (the answer to "protover").
  void announce_features();
  // Runs until "quit" or the end of input.
  void run();
  // Executes one command line outside any search (what run() does with each
  // line it reads); returns false after "quit". A search it starts runs
  // with the session's polls, which read further input.
  bool execute(std::string_view line);
  // One step of the loop: the next queued line, else the search the state
  // calls for, else one line read (blocking). False once the session ends.
  bool step();

  // A game handed over from the old subset: "exit" outside analysis quits,
  // as it did there.
  void speak_protocol_one() { protocol_one_ = true; }

  // Ceilings on every search's depth and on "memory" (fuzzing; 0: none).
  void set_ceilings(int depth, int memory_mb) {
    depth_ceiling_ = depth;
    memory_ceiling_mb_ = memory_mb;
  }

 private:
  // Taken off every search's time for what the GUI counts beside the search:
  // the pipe, a busy machine's scheduling, the learning file's write.
  static constexpr int64_t kMoveOverheadMs = 50;
  // Bytes of lines read during the engine's own move past which no more are
  // read until it has moved.
  static constexpr size_t kReadAheadBytes = size_t{1} << 20;
  // Depth of the search that guesses the opponent's reply.
  static constexpr int kPredictionDepth = 3;
  // Predicting guesses the reply to ponder on (any line stops it); Hinting
  // guesses it for "hint" (lines wait for the answer).
  enum class Activity { Waiting, Thinking, Pondering, Analysing, Predicting, Hinting };

  // ---- commands ----
  void new_game();
  void set_board(std::string_view fen);
  void user_move(std::string_view text);
  void take_back(int plies);
  void set_side(int side);  // "white" / "black"
  void result(std::string_view text);
  void option(std::string_view text);
  void cores(std::string_view text);
  // "exclude MOVE", "include MOVE", "exclude all", "include all".
  void exclusion(bool exclude, std::string_view args);
  // The root moves to search in the current position (empty: all of them);
  // false when every move is excluded.
  bool root_moves(std::vector<rules::Move>* moves);
  void memory(std::string_view text);
  void status_line();
  bool dispatch(std::string_view word, std::string_view args);

  // ---- searching ----
  bool engine_to_move() const;
  bool may_ponder() const;
  void think_and_move();
  void ponder();
  // The opponent's expected reply to the engine's move `played`, for
  // pondering: the search's own guess, else its principal variation, else a
  // shallow search of the opponent's replies.
  void predict_reply(const engine::Result& r, rules::Move played);
  // The guess of the side to move's best move by a shallow search, as the
  // prediction; nothing when a line read during it stops it.
  void guess_reply(Activity activity);
  // "hint": the move the engine expects from the opponent.
  void hint();
  void analyse();
  engine::Limits own_limits() const;
  engine::Result search(engine::Limits limits, Activity activity);
  // A search that is not the engine's move of the game (analysis, the guess
  // of a reply): no book probe is spent and the learning file stays as it is.
  engine::Result search_aside(const engine::Limits& limits, Activity activity);
  // Brings the seam's game to this game's start and moves.
  void sync_engine_game();
  void play_engine_move(const engine::Result& r);
  // A result line for the rules' verdict on the current position, once.
  bool claim_if_over();

  // ---- the polls ----
  engine::PollAnswer poll();
  // What one line read during a search does: executed at once, queued for
  // after the search, or the end of the search (with or without a move).
  engine::PollAnswer on_line_in_search(const std::string& line);
  void queue_line(const std::string& line);
  // Reads one line; false at the end of input (which counts as "quit").
  bool read_line(std::string* line);
  void report(const engine::Report& r);

  Game game_;
  // The game before the last pass of "white" / "black", and the position
  // that pass started: a pass back to it restores the game with its moves.
  std::optional<Game> before_pass_;
  std::string after_pass_fen_;
  TimeControl clock_;
  std::deque<std::string> queued_;  // lines read during a search, executed after it
  size_t queued_bytes_ = 0;
  Activity activity_ = Activity::Waiting;
  bool force_ = false;
  int engine_side_ = 1;  // the colour the engine plays when not in force mode
  bool analysing_ = false;
  bool position_ok_ = true;  // false after a refused setboard
  bool game_over_ = false;   // a result line was printed or received
  bool result_written_ = false;  // "result" wrote this game's record
  bool post_ = false;
  bool ponder_on_ = true;
  bool quit_ = false;
  bool protocol_one_ = false;
  int depth_ceiling_ = 0;
  int memory_ceiling_mb_ = 0;
  // The running search: what the poll decided.
  bool stop_without_move_ = false;
  rules::Move prediction_{};  // the reply the last search expects
  bool have_prediction_ = false;
  rules::Move pondered_move_{};  // the reply the running ponder search assumes
  bool ponder_hit_ = false;
  int64_t search_start_ms_ = 0;
  engine::Report last_report_{};
  std::string result_text_;
  int lines_ = 1;  // the multi-PV option
  std::vector<rules::Move> excluded_;  // root moves left out, for the position of game_ version excluded_version_
  uint64_t excluded_version_ = 0;  // the last "result" received, for the record
};

}  // namespace tamsin::xboard
