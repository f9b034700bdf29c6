#include "uci/command.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "io/number_text.h"

namespace tamsin::uci {

namespace {

constexpr struct {
  const char* word;
  Command command;
} kCommands[] = {
    {"uci", Command::Uci},           {"debug", Command::Debug},         {"isready", Command::IsReady},
    {"setoption", Command::SetOption}, {"register", Command::Register}, {"ucinewgame", Command::UciNewGame},
    {"position", Command::Position}, {"go", Command::Go},               {"stop", Command::Stop},
    {"ponderhit", Command::PonderHit}, {"quit", Command::Quit},
};

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string joined(const std::vector<std::string_view>& words, size_t first, size_t end) {
  std::string out;
  for (size_t i = first; i < end && i < words.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += words[i];
  }
  return out;
}

bool is_go_keyword(std::string_view w) {
  static constexpr std::string_view kKeywords[] = {"searchmoves", "ponder", "wtime", "btime", "winc", "binc",
                                                   "movestogo", "depth", "nodes", "mate", "movetime", "infinite"};
  return std::find(std::begin(kKeywords), std::end(kKeywords), w) != std::end(kKeywords);
}

// A clock or a move time in milliseconds. A negative, overflowing or
// non-finite value, or a fraction below a millisecond, is no time at all:
// the engine moves at once rather than searching without a limit. False when
// the word is no number.
bool read_time_ms(std::string_view text, int64_t* out) {
  int64_t v = 0;
  if (parse_whole_number(text, &v)) {
    *out = v < 0 || v >= WHOLE_NUMBER_LIMIT ? 0 : v;
    return true;
  }
  const std::string word(text);
  char* end = nullptr;
  const double d = std::strtod(word.c_str(), &end);
  if (word.empty() || end != word.c_str() + word.size()) return false;
  *out = std::isfinite(d) && d >= 0 && d < static_cast<double>(WHOLE_NUMBER_LIMIT) ? static_cast<int64_t>(d) : 0;
  return true;
}

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

CommandLine split_command(std::string_view text) {
  CommandLine line;
  const std::vector<std::string_view> words = words_of(text);
  for (size_t i = 0; i < words.size(); ++i) {
    for (const auto& c : kCommands) {
      if (words[i] != c.word) continue;
      line.command = c.command;
      line.args.assign(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end());
      return line;
    }
  }
  return line;
}

PositionCommand parse_position(const std::vector<std::string_view>& args) {
  PositionCommand cmd;
  size_t i = 0;
  while (i < args.size() && args[i] != "startpos" && args[i] != "fen") ++i;
  if (i == args.size()) {
    cmd.error = "position without startpos or fen";
    return cmd;
  }
  size_t moves_at = i + 1;
  if (args[i] == "startpos") {
    cmd.start = rules::start_position();
  } else {
    while (moves_at < args.size() && args[moves_at] != "moves") ++moves_at;
    const std::string fen = joined(args, i + 1, moves_at);
    std::string why;
    if (!rules::parse_fen(fen, &cmd.start, &why)) {
      cmd.error = "malformed FEN '" + fen + "': " + why;
      return cmd;
    }
  }
  cmd.has_start = true;
  while (moves_at < args.size() && args[moves_at] != "moves") ++moves_at;
  rules::Position pos = cmd.start;
  for (size_t k = moves_at + 1; k < args.size(); ++k) {
    rules::Move m;
    if (!rules::parse_uci_move(pos, args[k], &m)) {
      cmd.error = "illegal move " + std::string(args[k]);
      break;
    }
    rules::make_move(pos, m);
    cmd.moves.push_back(m);
  }
  return cmd;
}

bool GoCommand::limited_without_clocks() const { return move_time >= 0 || depth > 0 || nodes > 0 || mate > 0; }

bool GoCommand::unlimited() const { return !infinite && wtime < 0 && btime < 0 && !limited_without_clocks(); }

GoCommand parse_go(const std::vector<std::string_view>& args) {
  GoCommand go;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view w = args[i];
    if (w == "infinite") {
      go.infinite = true;
      continue;
    }
    if (w == "ponder") {
      go.ponder = true;
      continue;
    }
    if (w == "searchmoves") {
      while (i + 1 < args.size() && !is_go_keyword(args[i + 1])) go.search_moves.emplace_back(args[++i]);
      continue;
    }
    // The words with a number; anything else (an unknown word) is skipped alone.
    if (!is_go_keyword(w)) continue;
    int64_t v = 0;
    if (i + 1 >= args.size()) continue;
    const bool is_time = w == "wtime" || w == "btime" || w == "movetime";
    if (!(is_time ? read_time_ms(args[i + 1], &v) : parse_whole_number(args[i + 1], &v))) continue;  // no number
    ++i;
    const int64_t small = std::clamp<int64_t>(v, -1000000, 1000000);
    if (w == "wtime") go.wtime = v;
    else if (w == "btime") go.btime = v;
    else if (w == "winc") go.winc = v;
    else if (w == "binc") go.binc = v;
    else if (w == "movestogo") go.moves_to_go = static_cast<int>(std::max<int64_t>(0, small));
    else if (w == "movetime") go.move_time = v;
    else if (w == "depth") go.depth = static_cast<int>(std::max<int64_t>(1, small));
    else if (w == "nodes") go.nodes = std::max<int64_t>(1, v);
    else if (w == "mate") go.mate = static_cast<int>(std::max<int64_t>(1, small));
  }
  return go;
}

OptionCommand parse_setoption(const std::vector<std::string_view>& args) {
  OptionCommand opt;
  size_t name_at = 0;
  while (name_at < args.size() && args[name_at] != "name") ++name_at;
  size_t value_at = name_at;
  while (value_at < args.size() && args[value_at] != "value") ++value_at;
  opt.name = joined(args, name_at + 1, value_at);
  if (value_at < args.size()) {
    opt.has_value = true;
    opt.value = joined(args, value_at + 1, args.size());
  }
  return opt;
}

}  // namespace tamsin::uci
