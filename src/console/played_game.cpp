#include "console/played_game.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace tamsin {

void PlayedGame::restart(const rules::Position& start) {
  start_ = current_ = start;
  moves_.clear();
  keys_.assign(1, rules::position_key(start));
}

void PlayedGame::play(rules::Move move) {
  rules::make_move(current_, move);
  moves_.push_back(move);
  keys_.push_back(rules::position_key(current_));
}

void PlayedGame::keep_first(size_t plies) {
  if (plies >= moves_.size()) return;
  moves_.resize(plies);
  keys_.resize(plies + 1);
  current_ = start_;
  for (const rules::Move move : moves_) rules::make_move(current_, move);
}

bool PlayedGame::from_set_up_position() const {
  return rules::to_fen(start_) != rules::to_fen(rules::start_position());
}

std::string numbered_move(const rules::Position& before, rules::Move move) {
  return std::to_string(before.fullmove) + (before.side == 0 ? ". " : "... ") + rules::move_to_san(before, move);
}

std::string PlayedGame::numbered_last_move() const {
  if (moves_.empty()) return "";
  rules::Position before = start_;
  for (size_t i = 0; i + 1 < moves_.size(); ++i) rules::make_move(before, moves_[i]);
  return numbered_move(before, moves_.back());
}

GameOutcome PlayedGame::outcome_by_rules() const {
  switch (rules::status(current_)) {
    case rules::Status::Checkmate: return {GameEnd::Checkmate, win_for(1 - current_.side)};
    case rules::Status::Stalemate: return {GameEnd::Stalemate, "1/2-1/2"};
    case rules::Status::Ongoing: break;
  }
  // Only positions since the last capture or pawn move can repeat the
  // current one, and none from before the start.
  const size_t reach = std::min<size_t>(static_cast<size_t>(current_.halfmove), keys_.size() - 1);
  const uint64_t now = keys_.back();
  const auto seen = std::count(keys_.end() - 1 - static_cast<std::ptrdiff_t>(reach), keys_.end(), now);
  if (seen >= 3) return {GameEnd::Repetition, "1/2-1/2"};
  if (current_.halfmove >= 100) return {GameEnd::FiftyMoves, "1/2-1/2"};
  if (rules::dead_position(current_)) return {GameEnd::DeadPosition, "1/2-1/2"};
  return {};
}

const char* win_for(int side) { return side == 0 ? "1-0" : "0-1"; }

const char* end_reason(GameEnd end) {
  switch (end) {
    case GameEnd::Checkmate: return "Checkmate";
    case GameEnd::Stalemate: return "Stalemate";
    case GameEnd::Repetition: return "Draw by threefold repetition";
    case GameEnd::FiftyMoves: return "Draw by the fifty-move rule";
    case GameEnd::DeadPosition: return "Draw by insufficient material";
    case GameEnd::Resigned: return "Resignation";
    case GameEnd::DrawAgreed: return "Draw agreed";
    case GameEnd::Unfinished: return "Game left unfinished";
    case GameEnd::None: break;
  }
  return "";
}

namespace {

// PGN strings escape the quote and the backslash.
std::string pgn_string(const std::string& text) {
  std::string s;
  for (const char c : text) {
    if (c == '"' || c == '\\') s += '\\';
    if (static_cast<unsigned char>(c) >= 32) s += c;
  }
  return s;
}

void add_tag(std::string* out, const char* name, const std::string& value) {
  *out += std::string("[") + name + " \"" + pgn_string(value) + "\"]\n";
}

// Adds one token of movetext, starting a new line before 80 characters.
void add_token(std::string* text, size_t* line_length, const std::string& token) {
  if (*line_length > 0 && *line_length + 1 + token.size() > 79) {
    *text += '\n';
    *line_length = 0;
  } else if (*line_length > 0) {
    *text += ' ';
    ++*line_length;
  }
  *text += token;
  *line_length += token.size();
}

}  // namespace

std::string PlayedGame::pgn(const PgnTags& tags, const GameOutcome& outcome) const {
  std::string out;
  add_tag(&out, "Event", tags.event);
  add_tag(&out, "Site", tags.site);
  add_tag(&out, "Date", tags.date);
  add_tag(&out, "Round", "-");
  add_tag(&out, "White", tags.white);
  add_tag(&out, "Black", tags.black);
  add_tag(&out, "Result", outcome.result);
  if (from_set_up_position()) {
    add_tag(&out, "SetUp", "1");
    add_tag(&out, "FEN", rules::to_fen(start_));
  }
  out += '\n';
  size_t line_length = 0;
  rules::Position pos = start_;
  for (size_t i = 0; i < moves_.size(); ++i) {
    if (pos.side == 0) add_token(&out, &line_length, std::to_string(pos.fullmove) + ".");
    else if (i == 0) add_token(&out, &line_length, std::to_string(pos.fullmove) + "...");
    add_token(&out, &line_length, rules::move_to_san(pos, moves_[i]));
    rules::make_move(pos, moves_[i]);
  }
  if (outcome.end != GameEnd::None) add_token(&out, &line_length, std::string("{") + end_reason(outcome.end) + "}");
  add_token(&out, &line_length, outcome.result);
  return out + "\n\n";
}

bool append_to_file(const std::string& path, const std::string& text, std::string* error) {
  // A pipe or a device in the file's place could block or swallow the game.
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  if (!code && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    *error = "not a regular file";
    return false;
  }
  // "a+" never truncates, and every write lands at the end of the file.
  std::FILE* f = std::fopen(path.c_str(), "a+b");
  if (f == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  bool ok = true;
  if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) > 0 && std::fseek(f, -1, SEEK_END) == 0) {
    const int last = std::fgetc(f);
    std::fseek(f, 0, SEEK_END);
    if (last != '\n') ok = std::fputc('\n', f) != EOF;
  }
  ok = ok && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fflush(f) == 0 && ok;
  if (!ok) *error = std::strerror(errno);
  const bool closed = std::fclose(f) == 0;
  if (ok && !closed) *error = std::strerror(errno);
  return ok && closed;
}

}  // namespace tamsin
