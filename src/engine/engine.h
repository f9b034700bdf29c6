// The seam between the engine and the protocol front ends: the game as a
// start position and a list of legal moves, a search under combined limits
// with the caller's poll and report, and the settings a front end offers.
// Front ends (UCI, xboard protocol 2) use only this, rules/ and the
// input/output layer; the console loop keeps its own bookkeeping.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "rules/chess.h"

namespace tamsin::engine {

// Fills the engine's tables once per process for callers that do not come
// through the console's game start (tests, fuzz targets). Harmless to repeat.
void init();

// "K.L.W 0.14": the engine's version, as the record and the handshakes name it.
const char* version_text();

// ---- The game -----------------------------------------------------------

// Sets the game to `start` followed by `moves`, played while each is legal:
// returns how many were played (the rest are dropped; the game stays at the
// position after the last legal move). The positions since the last capture
// or pawn move are kept for the search's repetition test. When the start
// differs from the current game's start, or the moves keep fewer than all
// but the last two of its moves, a new game begins first (new_game(), after
// the old game's record is written when the record is on; *record_failed,
// when given, tells whether that write failed).
int set_position(const rules::Position& start, std::span<const rules::Move> moves, bool* record_failed = nullptr);
// The rule set_position follows: `start` and `moves` continue the game of
// `game_start` and `game_moves` when the start is the same and the moves
// keep all of the game's moves but at most its last two (a take-back, or
// another reply than the one pondered on).
bool continues_game(const rules::Position& game_start, std::span<const rules::Move> game_moves,
                    const rules::Position& start, std::span<const rules::Move> moves);
// Plays one more move; false (nothing changed) when it is not legal.
bool play(rules::Move move);
// Takes back the last move; false at the start of the game.
bool take_back();

const rules::Position& start_position();
const rules::Position& current_position();
const std::vector<rules::Move>& game_moves();

// ---- Searching ----------------------------------------------------------

// Milliseconds of the steady clock the search's limits are measured on.
int64_t clock_now_ms();

constexpr int MAX_LINES = 32;  // as many as the root keeps (search/root.h)

// Limits that combine: the search ends at the first one reached. A field at
// its default sets no limit; with no limit at all the search runs until the
// poll says stop (or it runs out of depth).
struct Limits {
  int64_t time_left_ms = -1;  // the side to move's clock; < 0 without a clock
  int64_t increment_ms = 0;
  int moves_to_go = 0;        // moves to the next time control; 0 = whole game
  int64_t overhead_ms = 0;    // taken off the clock and the fixed time first
  int64_t move_time_ms = -1;  // a fixed time for this move
  int depth = 0;              // deepest iteration reported
  int64_t nodes = 0;
  int mate = 0;               // ends the search once it finds a mate in this many moves or fewer
  int lines = 1;              // several lines (1..MAX_LINES): each iteration reports the best `lines` moves
  bool ponder = false;        // no limit holds until the poll answers PonderHit
  // A search that is not for the engine's own side (the reply it expects, or
  // analysis): the game record keeps naming the side the engine plays.
  bool aside = false;
  // When the line that started the clock arrived, in clock_now_ms() time
  // (< 0: when search() is called). With a clock, no move takes longer than
  // the clock less the engine's reserve and the overhead, counted from here.
  int64_t clock_start_ms = -1;
  std::vector<rules::Move> search_moves;  // root moves to consider; empty = all
};

enum class PollAnswer { Continue, Stop, PonderHit };

// One completed iteration, or a bound where the window failed. Scores are
// from the side to move's view; `mate` is nonzero for a forced mate (moves
// to mate, negative when mated), and then `score` is the engine's raw score.
enum class Bound { Exact, Lower, Upper };
struct Report {
  int depth = 0;
  int seldepth = 0;  // the deepest ply searched, quiescence included
  int score = 0;
  int mate = 0;
  Bound bound = Bound::Exact;
  int line = 1;      // which of several lines (1: the best)
  int64_t time_ms = 0;
  int64_t nodes = 0;
  int hashfull = 0;  // the transposition table's use, per thousand
  int pv_length = 0;
  rules::Move pv[64];  // legal moves from the searched position
};

// The root move the running search began last: its number in the root list
// (from 1), at which depth, and how long the search has run.
struct CurrentMove {
  int depth = 0;
  rules::Move move;
  int number = 0;
  int64_t time_ms = 0;
};

struct Hooks {
  // Called from inside the search about once a millisecond, and once when the
  // search begins; may read input. Nothing in the seam is re-entered from it.
  std::function<PollAnswer()> poll;
  std::function<void(const Report&)> report;
  // True: the caller writes the learning file with save_learning() once it
  // has answered (the write takes milliseconds that the clock would count).
  bool caller_saves_learning = false;
};

struct Result {
  bool has_move = false;  // false only when the position has no legal move
  rules::Move best;
  bool has_ponder = false;  // a legal reply to `best` expected from the opponent
  rules::Move ponder;
  bool from_book = false;
  bool stopped = false;     // the poll said Stop
  bool ponder_hit = false;  // the poll said PonderHit (a ponder search only)
  int depth = 0;            // deepest completed iteration
  int score = 0;
  int64_t nodes = 0;
};

// Searches the current position for the side to move. The engine's own
// output is muted while it runs; only the hooks speak. Where the engine's
// generator has no move (en passant, a double step beside an enemy pawn) but
// the rules have one, that move is the result. With the learning file on,
// the file is read and written as after an engine move of a game.
Result search(const Limits& limits, const Hooks& hooks);
// From inside a running search's poll: the root move it began last; false
// before the first.
bool current_root_move(CurrentMove* out);
// Writes the learning file as after the last search (when the file is on and
// the game is within its learning window).
void save_learning();

// ---- Settings -----------------------------------------------------------

// Transposition table of the largest power of two of buckets within `mb`
// megabytes (at least 1). Allocates here, never in a search. False when the
// memory cannot be had or is more than half the machine's memory (the table
// is then as before).
bool set_hash_mb(int mb);
// Every table together within `mb` megabytes: the transposition table gets
// what the fixed tables leave (at least its smallest size).
bool set_memory_mb(int mb);
int hash_mb();                  // size of the transposition table in megabytes
int default_hash_mb();          // the size at start
int64_t fixed_table_bytes();    // the tables of fixed size
void clear_hash();

// The threads of every search from the next on: the game's worker and
// threads - 1 helpers (clamped to 1..MAX_THREADS of search/helpers.h).
// Between searches only.
void set_threads(int threads);
int threads();
int max_threads();

// The book the engine plays from while own_book() is on: its own books, or
// a .bin book file.
void set_own_book(bool on);
bool own_book();
// Reads `path` as a .bin book that stands in for the own books from the next
// search on; an empty path brings the own books back. Refused (false, a
// line saying why in *error, the book as before) for a file that cannot be
// read or is not a sorted book of whole entries.
bool set_book_file(const std::string& path, std::string* error);
const std::string& book_file();  // empty: the own books
// A legal move of `pos` from the .bin book, chosen as set; false when the
// book has none or no .bin book is set.
bool probe_book_file(const rules::Position& pos, rules::Move* out);
enum class BookChoice { Weighted, Best };  // at random by weight, or the heaviest move
void set_book_choice(BookChoice choice);
BookChoice book_choice();
void set_learning_file(bool on);
bool learning_file();
void set_game_record(bool on);
bool game_record();

// Resets everything a game keeps (tables, history, book tries, move
// counter) and sets up the initial position. The settings above stay.
void new_game();

// Writes the current game to `path` (atomically) in the engine's record
// format, with SetUp/FEN tags for a game from a set-up position. Does
// nothing and returns true when the game record is off or the game has no
// move; false when the file cannot be written.
bool write_game_record(const char* path = "chess.txt");

}  // namespace tamsin::engine
