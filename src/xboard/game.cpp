// The front end's own picture of the game, kept with the plain-board rules.
#include "xboard/game.h"

namespace tamsin::xboard {

Game::Game() { reset(); }

void Game::reset() {
  positions_.assign(1, rules::start_position());
  keys_.assign(1, rules::position_key(positions_.front()));
  moves_.clear();
  ++version_;
}

bool Game::set_up(std::string_view fen, std::string* error) {
  rules::Position pos;
  if (!rules::parse_fen(fen, &pos, error)) return false;
  positions_.assign(1, pos);
  keys_.assign(1, rules::position_key(pos));
  moves_.clear();
  ++version_;
  return true;
}

bool Game::pass_move() {
  rules::Position pos = position();
  pos.side ^= 1;
  pos.ep = -1;
  // The side now not to move must not stand in check.
  rules::Position mover = pos;
  mover.side ^= 1;
  if (rules::in_check(mover)) return false;
  std::string error;
  return set_up(rules::to_fen(pos), &error);
}

void Game::play(rules::Move move) {
  rules::Position next = position();
  rules::make_move(next, move);
  positions_.push_back(next);
  keys_.push_back(rules::position_key(next));
  moves_.push_back(move);
  ++version_;
}

bool Game::undo() {
  if (moves_.empty()) return false;
  positions_.pop_back();
  keys_.pop_back();
  moves_.pop_back();
  ++version_;
  return true;
}

int Game::moves_by(int colour) const {
  const int n = static_cast<int>(moves_.size());
  return start_position().side == colour ? (n + 1) / 2 : n / 2;
}

int Game::occurrences() const {
  int n = 0;
  for (const uint64_t k : keys_) n += k == keys_.back();
  return n;
}

Verdict Game::verdict() const {
  const rules::Position& pos = position();
  switch (rules::status(pos)) {
    case rules::Status::Checkmate:
      return pos.side == 0 ? Verdict{"0-1", "Black mates"} : Verdict{"1-0", "White mates"};
    case rules::Status::Stalemate:
      return Verdict{"1/2-1/2", "Stalemate"};
    case rules::Status::Ongoing:
      break;
  }
  if (occurrences() >= 3) return Verdict{"1/2-1/2", "Draw by repetition"};
  if (pos.halfmove >= 100) return Verdict{"1/2-1/2", "Draw by fifty moves rule"};
  if (rules::dead_position(pos)) return Verdict{"1/2-1/2", "Insufficient material"};
  return Verdict{};
}

}  // namespace tamsin::xboard
