// The seam's game: start position, moves, the new-game reset and the record.
#include <cstdio>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/learn.h"
#include "book/text_file.h"
#include "core/board.h"
#include "core/geometry.h"
#include "core/notation.h"
#include "core/version.h"
#include "core/position_history.h"
#include "engine/engine.h"
#include "engine/record.h"
#include "engine/reset.h"
#include "movegen/attack.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin::engine {

namespace {

struct Game {
  rules::Position start = rules::start_position();
  std::vector<rules::Move> moves;
  rules::Position current = rules::start_position();
};

Game game;
bool record_on = true;
bool book_on = true;

bool same_position(const rules::Position& a, const rules::Position& b) {
  return rules::to_fen(a) == rules::to_fen(b);
}

}  // namespace

bool continues_game(const rules::Position& game_start, std::span<const rules::Move> game_moves,
                    const rules::Position& start, std::span<const rules::Move> moves) {
  if (!same_position(start, game_start)) return false;
  size_t shared = 0;
  while (shared < moves.size() && shared < game_moves.size() && moves[shared] == game_moves[shared]) ++shared;
  return shared + 2 >= game_moves.size();
}

void init() {
  static const bool keys_ready = (init_zobrist(), true);
  (void)keys_ready;
  init_tables();
  init_history_bonus();
}

const char* version_text() { return kVersionText; }

void new_game() {
  reset_game_state();  // the book probes refilled: a search with the book off holds them at 0 while it runs
  read_learning();
  for (int i = 0; i < MAX_PLY; ++i) killer_from[i] = killer_to[i] = 0;
  game = Game{};
}

int set_position(const rules::Position& start, std::span<const rules::Move> moves, bool* record_failed) {
  if (!continues_game(game.start, game.moves, start, moves)) {
    const bool written = write_game_record();
    if (record_failed != nullptr) *record_failed = !written;
    new_game();
    game.start = start;
  }
  game.moves.clear();
  game.current = game.start;
  int played = 0;
  for (const rules::Move& m : moves) {
    if (!play(m)) break;
    ++played;
  }
  return played;
}

bool play(rules::Move move) {
  if (!rules::is_legal(game.current, move)) return false;
  rules::make_move(game.current, move);
  game.moves.push_back(move);
  return true;
}

bool take_back() {
  if (game.moves.empty()) return false;
  game.moves.pop_back();
  game.current = game.start;
  for (const rules::Move& m : game.moves) rules::make_move(game.current, m);
  return true;
}

const rules::Position& start_position() { return game.start; }
const rules::Position& current_position() { return game.current; }
const std::vector<rules::Move>& game_moves() { return game.moves; }

void set_game_record(bool on) { record_on = on; }
bool game_record() { return record_on; }

void set_own_book(bool on) { book_on = on; }
bool own_book() { return book_on; }

void set_learning_file(bool on) {
  learning_file_enabled = on;
  if (!on) {
    // Without the file the table starts each game empty, as from no file.
    for (int i = 0; i < LEARN_ENTRIES; ++i) learn_key[i] = learn_score[i] = learn_from[i] = learn_to[i] = learn_depth[i] = 0;
  }
}
bool learning_file() { return learning_file_enabled; }

bool write_game_record(const char* path) {
  if (!record_on || game.moves.empty()) return true;
  std::string moves;
  rules::Position pos = game.start;
  int number = pos.fullmove;
  if (pos.side == 1) moves += std::to_string(number) + ". ...";
  for (const rules::Move& m : game.moves) {
    const std::string text = rules::move_to_uci(m);
    if (pos.side == 0) moves += std::to_string(number) + ". " + text;
    else moves += " " + text + "\n";
    if (pos.side == 1) ++number;
    rules::make_move(pos, m);
  }
  if (pos.side == 1) moves += "\n";
  // The engine's colour: the side it was last to play for.
  const bool set_up = !same_position(game.start, rules::start_position());
  return write_record_file(path, engine_colour == WHITE, set_up ? rules::to_fen(game.start) : "", moves);
}

}  // namespace tamsin::engine
