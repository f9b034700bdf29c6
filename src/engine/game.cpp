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

// The same start, and the moves keep all of the game's moves but at most its
// last two (a take-back, or another reply than the one pondered on).
bool continues_game(const rules::Position& start, std::span<const rules::Move> moves) {
  if (!same_position(start, game.start)) return false;
  size_t shared = 0;
  while (shared < moves.size() && shared < game.moves.size() && moves[shared] == game.moves[shared]) ++shared;
  return shared + 2 >= game.moves.size();
}

}  // namespace

void init() {
  static const bool keys_ready = (init_zobrist(), true);
  (void)keys_ready;
  init_tables();
  init_history_bonus();
  command_handler = ignore_command;
}

const char* version_text() { return kVersionText; }

void new_game() {
  reset_game_state();  // the book probes refilled: a search with the book off holds them at 0 while it runs
  // The console's command words mean nothing to a protocol front end (the
  // book reader goes through the move parser).
  command_handler = ignore_command;
  read_learning();
  for (int i = 0; i < MAX_PLY; ++i) killer_from[i] = killer_to[i] = 0;
  game = Game{};
}

int set_position(const rules::Position& start, std::span<const rules::Move> moves, bool* record_failed) {
  if (!continues_game(start, moves)) {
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
  ReplacingFile file(path);
  if (!file.is_open()) return false;
  std::FILE* f = file.get();
  std::fprintf(f, "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n");
  // The engine's colour: the side it was last to play for.
  if (engine_colour == WHITE) std::fprintf(f, "[White \"Tamsin v%s\"]\n[Black \"\"]\n", kVersionText);
  else std::fprintf(f, "[White \"\"]\n[Black \"Tamsin v%s\"]\n", kVersionText);
  std::fprintf(f, "[Result \"\"]\n");
  const std::string start_fen = rules::to_fen(game.start);
  if (!same_position(game.start, rules::start_position()))
    std::fprintf(f, "[SetUp \"1\"]\n[FEN \"%s\"]\n", start_fen.c_str());
  rules::Position pos = game.start;
  int number = pos.fullmove;
  if (pos.side == 1) std::fprintf(f, "%d. ...", number);
  for (const rules::Move& m : game.moves) {
    const std::string text = rules::move_to_uci(m);
    if (pos.side == 0) std::fprintf(f, "%d. %s", number, text.c_str());
    else std::fprintf(f, " %s\n", text.c_str());
    if (pos.side == 1) ++number;
    rules::make_move(pos, m);
  }
  if (pos.side == 1) std::fprintf(f, "\n");
  return file.commit();
}

}  // namespace tamsin::engine
