// A UCI session: the commands of one GUI applied to the engine through the
// seam, the search with its info lines, and the bestmove rules (none before
// "stop" or "ponderhit" for "go infinite" and "go ponder").
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "uci/command.h"
#include "uci/line_queue.h"

namespace tamsin::uci {

class Session {
 public:
  explicit Session(LineQueue& input) : input_(input) {}

  // Reads and handles lines until "quit" or the end of input; writes the game
  // record then.
  void run();
  // Answers the "uci" line that switched the process into this mode.
  void answer_uci();
  // Handles one line that arrived at `arrived_ms` (clock_now_ms() of the
  // seam; < 0: now); false after "quit".
  bool handle(std::string_view line, int64_t arrived_ms = -1);

  // Caps for the fuzz target: every search's depth, and the hash size.
  int depth_cap = 0;
  int hash_cap_mb = 1 << 16;

 private:
  void handshake();
  void set_option(const OptionCommand& opt);
  void position(const PositionCommand& cmd);
  void go(const GoCommand& cmd, int64_t arrived_ms);
  engine::PollAnswer poll();
  engine::PollAnswer take_during_search(const std::string& line, int64_t arrived_ms);
  void report(const engine::Report& r);
  // "info currmove" from the poll: after the search's first second, at most
  // four a second.
  void report_current_move();
  // After a search that must not answer yet: waits for "stop" or "ponderhit".
  void wait_for_release();
  void info_string(const std::string& text);
  // Writes the game record, saying so when it cannot be written.
  void write_record();

  LineQueue& input_;
  int64_t move_overhead_ms_ = 30;
  int lines_ = 1;  // MultiPV
  bool pondering_ = false;  // a "go ponder" search without its "ponderhit" yet
  bool holding_ = false;    // the running search answers only after "stop" or "ponderhit"
  bool released_ = false;   // "stop" or "ponderhit" came during the search
  bool quit_ = false;
  int64_t last_current_move_ms_ = -1;  // search time of the last currmove line
  struct Deferred {
    std::string text;
    int64_t arrived_ms;
  };
  std::vector<Deferred> deferred_;  // lines that came during a search, handled after it
  size_t deferred_bytes_ = 0;
};

}  // namespace tamsin::uci
