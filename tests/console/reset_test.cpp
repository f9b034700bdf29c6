// A new game starts from the state of a fresh process: a scripted game is
// played through the real entry point, "new" restarts it, and every
// per-game global then equals its value at process start. The check runs in
// a freshly executed copy of the test program, where the globals still hold
// their start values when it begins.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_worker.h"
#include "book/book.h"
#include "core/board.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "console/game.h"
#include "engine/reset.h"
#include "console/game_end.h"
#include "console/poll.h"
#include "console/predict.h"
#include "console/session.h"
#include "io/io.h"
#include "movegen/movelist.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin {
namespace {

std::string texts(const char (&cells)[512][8]) {
  std::string all;
  for (const auto& cell : cells) all += std::string(cell) + "|";
  return all;
}

int filled_buckets() {
  int n = 0;
  for (uint32_t k = 0; k < tt_buckets; ++k) {
    const TTBucket& b = tt[k];
    bool used = false;
    for (const TTSlot& s : b.slot)
      used = used || s.check.load() != 0 || s.data.load() != 0;
    n += used;
  }
  return n;
}

int history_entries() {
  int n = 0;
  for (const int32_t v : history) n += v != 0;
  return n;
}

// The engine's globals and the console session's game a new game resets,
// each read as text.
using Reading = std::function<std::string(const ConsoleSession&)>;
const std::vector<std::pair<const char*, Reading>> kReset = {
    {"move_number", [](const ConsoleSession&) { return std::to_string(move_number); }},
    {"en_passant_square", [](const ConsoleSession&) { return std::to_string(en_passant_square); }},
    {"book_tries", [](const ConsoleSession&) { return std::to_string(book_tries); }},
    {"castle_rights", [](const ConsoleSession&) { return std::to_string(castle_rights); }},
    {"position history entries", [](const ConsoleSession&) { return std::to_string(history_count); }},
    {"engine_move_text", [](const ConsoleSession&) { return texts(engine_move_text); }},
    {"opp_move_text", [](const ConsoleSession&) { return texts(opp_move_text); }},
    {"filled table buckets", [](const ConsoleSession&) { return std::to_string(filled_buckets()); }},
    {"history table entries", [](const ConsoleSession&) { return std::to_string(history_entries()); }},
    {"input_from, input_to", [](const ConsoleSession&) { return std::to_string(input_from) + "," + std::to_string(input_to); }},
    {"prediction",
     [](const ConsoleSession& s) {
       const Prediction& p = s.game.prediction;
       return std::to_string(p.from) + "," + std::to_string(p.to) + "," + std::to_string(p.moved) + "," +
              std::to_string(p.captured) + "," + std::to_string(p.hint_from) + "," + std::to_string(p.hint_to);
     }},
    {"game as the rules follow it",
     [](const ConsoleSession& s) {
       const ConsoleGame& g = s.game;
       return std::to_string(g.played_known) + "," + std::to_string(g.played.plies()) + "," +
              std::to_string(static_cast<int>(g.ended.end)) + "," + std::to_string(g.archived_at) + "," +
              std::to_string(g.expected_shown) + "," + std::to_string(g.hint_known) + "," +
              std::to_string(g.move_score_known);
     }},
    {"opponent_moved_first", [](const ConsoleSession& s) { return std::to_string(s.game.opponent_moved_first); }},
    {"shown position", [](const ConsoleSession& s) { return std::to_string(s.game.shown.known) + s.game.shown.last_move; }},
    {"poll_counter", [](const ConsoleSession&) { return std::to_string(poll_counter); }},
    {"ply", [](const ConsoleSession&) { return std::to_string(ply); }},
    {"stop_search", [](const ConsoleSession&) { return std::to_string(stop_search); }},
    {"pondering", [](const ConsoleSession&) { return std::to_string(pondering); }},
};

// Kept across "new", as set by the script: the time control and pondering
// off. (Also kept: time_left, the clock of the old protocol; the tables filled
// at start-up; the learning table, which the game start reads again; the
// book's random sequence and last_book_move.)
const std::vector<std::pair<const char*, std::function<std::string()>>> kKept = {
    {"moves_per_control", [] { return std::to_string(moves_per_control); }},
    {"minutes_per_control", [] { return std::to_string(minutes_per_control); }},
    {"increment_mode", [] { return std::to_string(increment_mode); }},
    {"pondering_enabled", [] { return std::to_string(pondering_enabled); }},
};
const std::vector<std::string> kKeptValues = {"120", "0", "1", "0"};

std::vector<std::string> read_all(const std::vector<std::pair<const char*, std::function<std::string()>>>& table) {
  std::vector<std::string> values;
  for (const auto& entry : table) values.push_back(entry.second());
  return values;
}

std::vector<std::string> read_all(const std::vector<std::pair<const char*, Reading>>& table,
                                  const ConsoleSession& session) {
  std::vector<std::string> values;
  for (const auto& entry : table) values.push_back(entry.second(session));
  return values;
}

// Runs in the child: plays the script and reports each reset global not back
// at its start value and each kept setting that lost what the script set.
[[noreturn]] void play_and_compare() {
  const std::vector<std::string> start = read_all(kReset, ConsoleSession());
  char dir[] = "/tmp/tamsin-reset-XXXXXX";
  if (::mkdtemp(dir) == nullptr || ::chdir(dir) != 0) std::_Exit(2);
  book_data_dir = nullptr;  // no book: the engine searches every move
  // Two opponent moves, then "new" while the engine thinks on the opponent's
  // time; the end of input then ends the second game's handshake.
  const char script[] = "easy\nlevel 0 0 0\ne2e4\nd2d4\nnew\n";
  std::FILE* f = std::fopen("input.txt", "w");
  if (f == nullptr || std::fputs(script, f) < 0 || std::fclose(f) != 0) std::_Exit(2);
  const int in = ::open("input.txt", O_RDONLY);
  const int sink = ::open("/dev/null", O_WRONLY);
  set_io_fds(in, sink, sink);
  char name[] = "tamsin";
  char* argv[] = {name, nullptr};
  ConsoleSession session;
  const ConsoleEnd end = run_console(session, 1, argv);
  const int status = end.next == FrontEnd::Console ? end.status : -1;
  const std::vector<std::string> after = read_all(kReset, session);
  const std::vector<std::string> kept = read_all(kKept);
  std::string faults;
  if (status != 0) faults += "run_console returned " + std::to_string(status) + "\n";
  for (size_t i = 0; i < kReset.size(); ++i)
    if (after[i] != start[i])
      faults += std::string(kReset[i].first) + ": " + after[i].substr(0, 60) + " (at start " + start[i].substr(0, 60) + ")\n";
  for (size_t i = 0; i < kKept.size(); ++i)
    if (kept[i] != kKeptValues[i])
      faults += std::string(kKept[i].first) + " not kept: " + kept[i] + " (set to " + kKeptValues[i] + ")\n";
  std::system((std::string("rm -rf '") + dir + "'").c_str());
  // The faults are the message the death test shows; its pattern matches only
  // the line written when there are none.
  std::fprintf(stderr, "%s", faults.empty() ? "per-game state as at start\n" : faults.c_str());
  std::_Exit(0);
}

TEST(ResetGameState, NewGameEqualsProcessStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(play_and_compare(), ::testing::ExitedWithCode(0), "^per-game state as at start");
}

}  // namespace
}  // namespace tamsin
