#include "uci/session.h"

#include <algorithm>
#include <string>

#include "engine/strength.h"
#include "io/io.h"
#include "io/number_text.h"
#include "uci/limits.h"

namespace tamsin::uci {

namespace {

constexpr int kHashMaxMb = 32768;
constexpr int64_t kOverheadMaxMs = 10000;

bool read_check(const OptionCommand& opt, bool* out) {
  if (same_name(opt.value, "true")) *out = true;
  else if (same_name(opt.value, "false")) *out = false;
  else return false;
  return true;
}

}  // namespace

// UCI_Elo starts at the level given on the command line, or the scale's middle.
Session::Session(LineQueue& input)
    : input_(input),
      uci_elo_(engine::strength_limited() ? engine::strength()
                                          : (engine::STRENGTH_MIN_ELO + engine::STRENGTH_MAX_ELO) / 2) {}

void Session::info_string(const std::string& text) { out_line("info string %s\n", text.c_str()); }

void Session::handshake() {
  out_line("id name Tamsin %s\n", engine::version_text());
  out_line("id author the Tamsin developers\n");
  out_line("option name Hash type spin default %d min 1 max %d\n", engine::default_hash_mb(), kHashMaxMb);
  out_line("option name Clear Hash type button\n");
  out_line("option name Threads type spin default 1 min 1 max %d\n", engine::max_threads());
  out_line("option name Ponder type check default false\n");
  out_line("option name OwnBook type check default true\n");
  out_line("option name BookFile type string default <empty>\n");
  out_line("option name BookChoice type combo default weighted var weighted var best\n");
  out_line("option name MultiPV type spin default 1 min 1 max %d\n", engine::MAX_LINES);
  out_line("option name Move Overhead type spin default 30 min 0 max %d\n", static_cast<int>(kOverheadMaxMs));
  out_line("option name Learning File type check default true\n");
  out_line("option name Game Record type check default true\n");
  // The strength as set (from the command line, or earlier options).
  out_line("option name UCI_LimitStrength type check default %s\n", engine::strength_limited() ? "true" : "false");
  out_line("option name UCI_Elo type spin default %d min %d max %d\n", uci_elo_, engine::STRENGTH_MIN_ELO,
           engine::STRENGTH_MAX_ELO);
  out_line("uciok\n");
}

void Session::set_option(const OptionCommand& opt) {
  bool on = false;
  int64_t number = 0;
  if (same_name(opt.name, "Hash")) {
    if (!parse_whole_number(opt.value, &number)) return info_string("Hash needs a number of megabytes");
    const int mb = static_cast<int>(std::clamp<int64_t>(number, 1, std::min(kHashMaxMb, hash_cap_mb)));
    if (!engine::set_hash_mb(mb))
      info_string("Hash of " + std::to_string(mb) + " MB cannot be had; it stays " + std::to_string(engine::hash_mb()) +
                  " MB");
  } else if (same_name(opt.name, "Threads")) {
    // Read between searches: a running search keeps its threads.
    if (parse_whole_number(opt.value, &number))
      engine::set_threads(static_cast<int>(std::clamp<int64_t>(number, 1, engine::max_threads())));
    else info_string("Threads needs a number");
  } else if (same_name(opt.name, "Clear Hash")) {
    engine::clear_hash();
  } else if (same_name(opt.name, "Ponder")) {
    // The engine ponders only when told to ("go ponder"): nothing to set.
    if (!read_check(opt, &on)) info_string("Ponder needs true or false");
  } else if (same_name(opt.name, "OwnBook")) {
    if (read_check(opt, &on)) engine::set_own_book(on);
    else info_string("OwnBook needs true or false");
  } else if (same_name(opt.name, "BookFile")) {
    const std::string path = same_name(opt.value, "<empty>") ? std::string() : opt.value;
    std::string error;
    if (!engine::set_book_file(path, &error)) info_string(error);
  } else if (same_name(opt.name, "BookChoice")) {
    if (same_name(opt.value, "weighted")) engine::set_book_choice(engine::BookChoice::Weighted);
    else if (same_name(opt.value, "best")) engine::set_book_choice(engine::BookChoice::Best);
    else info_string("BookChoice needs weighted or best");
  } else if (same_name(opt.name, "MultiPV")) {
    if (parse_whole_number(opt.value, &number)) lines_ = static_cast<int>(std::clamp<int64_t>(number, 1, engine::MAX_LINES));
    else info_string("MultiPV needs a number of lines");
  } else if (same_name(opt.name, "Move Overhead")) {
    if (parse_whole_number(opt.value, &number)) move_overhead_ms_ = std::clamp<int64_t>(number, 0, kOverheadMaxMs);
    else info_string("Move Overhead needs a number of milliseconds");
  } else if (same_name(opt.name, "Learning File")) {
    if (read_check(opt, &on)) engine::set_learning_file(on);
    else info_string("Learning File needs true or false");
  } else if (same_name(opt.name, "Game Record")) {
    if (read_check(opt, &on)) engine::set_game_record(on);
    else info_string("Game Record needs true or false");
  } else if (same_name(opt.name, "UCI_LimitStrength")) {
    if (read_check(opt, &on)) engine::set_strength(on ? uci_elo_ : engine::STRENGTH_FULL);
    else info_string("UCI_LimitStrength needs true or false");
  } else if (same_name(opt.name, "UCI_Elo")) {
    if (!parse_whole_number(opt.value, &number))
      return info_string("UCI_Elo needs a number from " + std::to_string(engine::STRENGTH_MIN_ELO) + " to " +
                         std::to_string(engine::STRENGTH_MAX_ELO));
    uci_elo_ = static_cast<int>(std::clamp<int64_t>(number, engine::STRENGTH_MIN_ELO, engine::STRENGTH_MAX_ELO));
    // The Elo takes effect once (or while) the strength is limited.
    if (engine::strength_limited()) engine::set_strength(uci_elo_);
  } else {
    info_string("unknown option '" + opt.name + "' ignored");
  }
}

void Session::write_record() {
  if (!engine::write_game_record()) info_string("couldn't write chess.txt");
}

void Session::position(const PositionCommand& cmd) {
  if (!cmd.has_start) return info_string(cmd.error + "; the position stays as it was");
  bool record_failed = false;
  engine::set_position(cmd.start, cmd.moves, &record_failed);
  if (record_failed) info_string("couldn't write chess.txt");
  if (!cmd.error.empty()) info_string(cmd.error + "; the position is the one before it");
}

void Session::report(const engine::Report& r) {
  std::string line = "info depth ";
  line += std::to_string(r.depth);
  line += " seldepth ";
  line += std::to_string(r.seldepth);
  if (lines_ > 1) {
    line += " multipv ";
    line += std::to_string(r.line);
  }
  line += r.mate != 0 ? " score mate " : " score cp ";
  line += std::to_string(r.mate != 0 ? r.mate : r.score);
  if (r.bound == engine::Bound::Lower) line += " lowerbound";
  if (r.bound == engine::Bound::Upper) line += " upperbound";
  const int64_t nps = r.nodes * 1000 / std::max<int64_t>(1, r.time_ms);
  line += " nodes ";
  line += std::to_string(r.nodes);
  line += " nps ";
  line += std::to_string(nps);
  line += " hashfull ";
  line += std::to_string(r.hashfull);
  line += " time ";
  line += std::to_string(r.time_ms);
  if (r.pv_length > 0) line += " pv";
  for (int k = 0; k < r.pv_length; ++k) {
    line += ' ';
    line += rules::move_to_uci(r.pv[k]);
  }
  out_line("%s\n", line.c_str());
}

void Session::report_current_move() {
  constexpr int64_t kQuietStartMs = 1000, kIntervalMs = 250;
  engine::CurrentMove c;
  if (!engine::current_root_move(&c)) return;
  if (c.time_ms < kQuietStartMs || (last_current_move_ms_ >= 0 && c.time_ms - last_current_move_ms_ < kIntervalMs))
    return;
  last_current_move_ms_ = c.time_ms;
  out_line("info depth %d currmove %s currmovenumber %d\n", c.depth, rules::move_to_uci(c.move).c_str(), c.number);
}

// A line read while a search runs or waits for its release: what it means
// for the search. Lines that are not about the search wait for its end.
engine::PollAnswer Session::take_during_search(const std::string& line, int64_t arrived_ms) {
  switch (split_command(line).command) {
    case Command::IsReady:
      out_line("readyok\n");
      break;
    case Command::Stop:
      released_ = true;
      return engine::PollAnswer::Stop;
    case Command::PonderHit:
      if (!pondering_) break;
      pondering_ = false;
      released_ = true;
      return engine::PollAnswer::PonderHit;
    case Command::Quit:
      quit_ = true;
      return engine::PollAnswer::Stop;
    case Command::None:
    case Command::Debug:
      break;
    default:
      deferred_bytes_ += line.size() + 1;
      deferred_.push_back(Deferred{line, arrived_ms});
      break;
  }
  return engine::PollAnswer::Continue;
}

engine::PollAnswer Session::poll() {
  report_current_move();
  std::string line;
  int64_t arrived_ms = -1;
  // A search that ends by itself leaves a flood of lines in the queue and
  // the pipe once it holds enough of them; one that waits for "stop" reads
  // on, or it would never see it.
  if (deferred_bytes_ >= LineQueue::kReadAheadBytes && !holding_) return engine::PollAnswer::Continue;
  while (input_.try_pop(&line, &arrived_ms)) {
    const engine::PollAnswer answer = take_during_search(line, arrived_ms);
    if (answer != engine::PollAnswer::Continue) return answer;
  }
  if (input_.ended()) {
    quit_ = true;
    return engine::PollAnswer::Stop;
  }
  return engine::PollAnswer::Continue;
}

void Session::wait_for_release() {
  std::string line;
  int64_t arrived_ms = -1;
  while (!released_ && !quit_) {
    if (!input_.pop(&line, &arrived_ms)) {
      quit_ = true;
      break;
    }
    take_during_search(line, arrived_ms);
  }
}

void Session::go(const GoCommand& cmd, int64_t arrived_ms) {
  const GoLimits go = go_limits(cmd, engine::current_position(), move_overhead_ms_, depth_cap, arrived_ms);
  engine::Limits limits = go.limits;
  limits.lines = lines_;  // the session's MultiPV option, not a word of "go"
  for (const std::string& text : go.refused_moves) info_string("searchmoves: " + text + " is not a legal move; left out");
  const bool hold = go.hold_best_move;
  // Analysis (a search without limits that is not pondering) searches in
  // book positions too: the GUI wants to see the lines, not the book's move.
  const bool analysis = hold && !cmd.ponder;
  const bool book = engine::own_book();
  if (analysis) engine::set_own_book(false);
  pondering_ = cmd.ponder;
  holding_ = hold;
  released_ = false;

  engine::Hooks hooks;
  hooks.poll = [this] { return poll(); };
  hooks.report = [this](const engine::Report& r) { report(r); };
  last_current_move_ms_ = -1;
  hooks.caller_saves_learning = true;
  input_.set_searching(true);
  const engine::Result result = engine::search(limits, hooks);
  input_.set_searching(false);
  engine::set_own_book(book);
  if (result.from_book) info_string("book move " + rules::move_to_uci(result.best));
  if (hold) wait_for_release();
  pondering_ = false;

  if (!result.has_move) {
    out_line("bestmove 0000\n");
  } else if (result.has_ponder) {
    out_line("bestmove %s ponder %s\n", rules::move_to_uci(result.best).c_str(),
             rules::move_to_uci(result.ponder).c_str());
  } else {
    out_line("bestmove %s\n", rules::move_to_uci(result.best).c_str());
  }
  engine::save_learning();
  std::vector<Deferred> later;
  later.swap(deferred_);
  deferred_bytes_ = 0;
  for (const Deferred& line : later)
    if (!quit_ && !handle(line.text, line.arrived_ms)) quit_ = true;
}

bool Session::handle(std::string_view text, int64_t arrived_ms) {
  const CommandLine line = split_command(text);
  switch (line.command) {
    case Command::Uci: handshake(); break;
    case Command::IsReady: out_line("readyok\n"); break;
    case Command::SetOption: set_option(parse_setoption(line.args)); break;
    case Command::UciNewGame:
      write_record();
      engine::new_game();
      break;
    case Command::Position: position(parse_position(line.args)); break;
    case Command::Go: go(parse_go(line.args), arrived_ms); break;
    case Command::Quit: quit_ = true; break;
    // Without a search "stop" and "ponderhit" have nothing to act on.
    case Command::Stop: case Command::PonderHit: case Command::Debug: case Command::Register: case Command::None:
      break;
  }
  return !quit_;
}

void Session::run() {
  std::string line;
  int64_t arrived_ms = -1;
  while (!quit_ && input_.pop(&line, &arrived_ms)) handle(line, arrived_ms);
  write_record();
}

void Session::answer_uci() { handshake(); }

}  // namespace tamsin::uci
