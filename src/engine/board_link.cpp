#include <string>
#include <vector>

#include "engine/game_worker.h"
#include "core/board.h"
#include "core/fen.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "engine/board_link.h"

namespace tamsin::engine::detail {

bool load_engine_board(const rules::Position& pos, int colour) {
  const std::string fen = rules::to_fen(pos);
  if (colour < 0) colour = pos.side;
  return set_position_from_fen(fen.c_str(), colour == 0 ? WHITE : BLACK, nullptr);
}

bool engine_move_to_rules(const rules::Position& pos, int from, int to, rules::Move* out) {
  if (from == 0) return false;
  const char* text = move_to_text(from, to);
  const int source = rules::parse_square(std::string_view(text, 2));
  const int target = rules::parse_square(std::string_view(text + 2, 2));
  if (source < 0 || target < 0) return false;
  rules::Move moves[rules::MAX_MOVES];
  const int n = rules::legal_moves(pos, moves);
  bool found = false;
  for (int i = 0; i < n; ++i) {
    if (moves[i].from != source || moves[i].to != target) continue;
    if (!found || moves[i].promo == rules::QUEEN) *out = moves[i];
    found = true;
  }
  return found;
}

bool load_game_for_search(const rules::Position& start, const std::vector<rules::Move>& moves) {
  // Positions 0..n of the game; only the last `halfmove` plies can repeat.
  std::vector<rules::Position> line;
  line.reserve(moves.size() + 1);
  line.push_back(start);
  for (const rules::Move& m : moves) {
    rules::Position next = line.back();
    rules::make_move(next, m);
    line.push_back(next);
  }
  const rules::Position& root = line.back();
  const int n = static_cast<int>(moves.size());
  const int reversible = root.halfmove < n ? root.halfmove : n;
  clear_position_history();
  // The positions after the root side's own moves: the history the console
  // keeps (one entry after each engine move) compares against them.
  for (int i = n - reversible; i < n; ++i) {
    if (line[i].side == root.side) continue;
    // Loaded from the root side's view; the key text holds the pieces only.
    if (!load_engine_board(line[i], root.side)) return false;
    record_position();
  }
  return load_engine_board(root);
}

}  // namespace tamsin::engine::detail
