// The protocol-2 command loop: the command words, when the engine thinks,
// ponders or analyses, and what a line read during a search does to it.
#include "xboard/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "engine/strength.h"
#include "io/io.h"
#include "io/number_text.h"
#include "xboard/words.h"

namespace tamsin::xboard {

namespace {

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The options offered through the "option" feature, each a check box.
struct CheckOption {
  const char* name;
  void (*set)(bool);
  bool (*get)();
};
constexpr CheckOption kOptions[] = {
    {"Learning file", engine::set_learning_file, engine::learning_file},
    {"Game record", engine::set_game_record, engine::game_record},
    {"Own book", engine::set_own_book, engine::own_book},
};

constexpr const char* kStrengthOption = "Strength";
// The .bin book, a file chooser (empty: the engine's own books), and how a
// move is chosen from it.
constexpr const char* kBookFileOption = "Book file";
constexpr const char* kBookChoiceOption = "Book choice";
// Several lines in analysis and thinking output, as GUIs name the option.
constexpr const char* kLinesOption = "MultiPV";

// Words that change nothing the search depends on, executed even while it runs.
bool is_harmless(std::string_view w) {
  for (const char* h : {"accepted", "rejected", "computer", "name", "rating", "random", "ics", "egtpath",
                        "draw", "nps", "hint", "bk", "pause", "resume", "xboard"})
    if (w == h) return true;
  return false;
}

// Commands that end a search on the engine's own move without a move.
bool ends_own_search(std::string_view w) {
  for (const char* h : {"force", "new", "result", "quit", "setboard", "undo", "remove", "white", "black",
                        "playother", "analyze", "exit", "edit"})
    if (w == h) return true;
  return false;
}

// A coordinate move in the shape the GUI sends ("e2e4", "e7e8q").
bool is_coordinate_shape(std::string_view w) {
  if (w.size() != 4 && w.size() != 5) return false;
  return w[0] >= 'a' && w[0] <= 'h' && w[1] >= '1' && w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' && w[3] >= '1' &&
         w[3] <= '8';
}

// The move a text names in the position, in coordinate or algebraic notation.
bool read_move(const rules::Position& pos, std::string_view text, rules::Move* out) {
  if (rules::parse_uci_move(pos, text, out)) return true;
  return rules::parse_san(pos, text, out) == rules::SanResult::Ok;
}

// Whether an unknown word is meant as a move (then the answer is "Illegal
// move", not "unknown command").
bool looks_like_move(const rules::Position& pos, std::string_view w) {
  rules::Move m;
  return is_coordinate_shape(w) || rules::parse_san(pos, w, &m) != rules::SanResult::Malformed;
}

// Protocol score of a report: centipawns, or 100000 + N for a mate in N
// moves and -100000 - N when mated in N.
int protocol_score(const engine::Report& r) {
  if (r.mate > 0) return 100000 + r.mate;
  if (r.mate < 0) return -100000 + r.mate;
  return r.score;
}

}  // namespace

Session::Session() { ponder_on_ = true; }

void Session::announce_features() {
  out_line("feature done=0\n");
  out_line(
      "feature ping=1 setboard=1 usermove=1 playother=1 time=1 draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 "
      "colors=0 name=1 memory=1 smp=1 san=0 debug=1 myname=\"Tamsin %s\" variants=\"normal\"\n",
      engine::version_text());
  for (const CheckOption& o : kOptions) out_line("feature option=\"%s -check %d\"\n", o.name, o.get() ? 1 : 0);
  // The playing strength on its Elo-like scale; 0 is full strength.
  out_line("feature option=\"%s -spin %d %d %d\"\n", kStrengthOption, engine::strength(), engine::STRENGTH_FULL,
           engine::STRENGTH_MAX_ELO);
  out_line("feature option=\"%s -file %s\"\n", kBookFileOption, engine::book_file().c_str());
  out_line("feature option=\"%s -spin %d 1 %d\"\n", kLinesOption, lines_, engine::MAX_LINES);
  out_line("feature exclude=1\n");
  const bool best = engine::book_choice() == engine::BookChoice::Best;
  out_line("feature option=\"%s -combo %sweighted /// %sbest\"\n", kBookChoiceOption, best ? "" : "*", best ? "*" : "");
  out_line("feature done=1\n");
}

void Session::run() {
  while (step()) {
  }
}

bool Session::step() {
  if (quit_) return false;
  if (!queued_.empty()) {
    const std::string line = std::move(queued_.front());
    queued_.pop_front();
    queued_bytes_ -= line.size() + 1;
    return execute(line);
  }
  if (analysing_ && position_ok_) {
    analyse();
  } else if (engine_to_move()) {
    think_and_move();
    return !quit_;
  } else if (may_ponder()) {
    ponder();
  }
  // A search that ended on its own leaves nothing queued: wait for a line,
  // unless there is more to do (a ponder hit's move leaves a new prediction).
  if (quit_ || !queued_.empty() || engine_to_move() || may_ponder()) return !quit_;
  std::string line;
  if (!read_line(&line)) line = "quit";
  return execute(line);
}

bool Session::read_line(std::string* line) { return read_whole_input_line(line); }

bool Session::execute(std::string_view line) {
  Words w(line);
  const std::string_view word = w.next();
  if (!word.empty() && !dispatch(word, w.rest())) {
    if (looks_like_move(game_.position(), word)) user_move(trim(line));
    else out_line("Error (unknown command): %.*s\n", static_cast<int>(word.size()), word.data());
  }
  return !quit_;
}

bool Session::dispatch(std::string_view word, std::string_view args) {
  const auto bad_args = [&] {
    out_line("Error (bad arguments): %.*s %.*s\n", static_cast<int>(word.size()), word.data(),
             static_cast<int>(args.size()), args.data());
  };
  if (is_harmless(word)) {
    if (word == "hint") hint();
    if (word == "bk") out_line(" no book lines are shown\n\n");
  } else if (word == "protover") {
    announce_features();
  } else if (word == "new") {
    new_game();
  } else if (word == "variant") {
    if (args != "normal") out_line("Error (unsupported variant): %.*s\n", static_cast<int>(args.size()), args.data());
  } else if (word == "quit") {
    quit_ = true;
    sync_engine_game();
    if (!result_written_ && !engine::write_game_record("chess.txt")) out_line("# Couldn't write chess.txt\n");
  } else if (word == "force") {
    force_ = true;
  } else if (word == "go") {
    if (!position_ok_) return true;
    force_ = false;
    analysing_ = false;
    engine_side_ = game_.side_to_move();
  } else if (word == "playother") {
    if (!position_ok_) return true;
    force_ = false;
    engine_side_ = game_.side_to_move() ^ 1;
  } else if (word == "white" || word == "black") {
    set_side(word == "white" ? 0 : 1);
  } else if (word == "level") {
    if (!clock_.set_level(args)) bad_args();
  } else if (word == "st") {
    if (!clock_.set_move_time(args)) bad_args();
  } else if (word == "sd") {
    if (!clock_.set_depth(args)) bad_args();
  } else if (word == "time") {
    if (!clock_.set_engine_clock(args)) bad_args();
  } else if (word == "otim") {
    if (!clock_.set_opponent_clock(args)) bad_args();
  } else if (word == "usermove") {
    user_move(args);
  } else if (word == "?") {
    // Nothing to hurry: the engine is not thinking on its own move.
  } else if (word == "ping") {
    out_line("pong %.*s\n", static_cast<int>(args.size()), args.data());
  } else if (word == "result") {
    result(args);
  } else if (word == "setboard") {
    set_board(args);
  } else if (word == "undo") {
    take_back(1);
  } else if (word == "remove") {
    take_back(2);
  } else if (word == "hard") {
    ponder_on_ = true;
  } else if (word == "easy") {
    ponder_on_ = false;
  } else if (word == "post") {
    post_ = true;
  } else if (word == "nopost") {
    post_ = false;
  } else if (word == "analyze") {
    analysing_ = true;
  } else if (word == "exit") {
    // Outside analysis, the old subset's "exit" (the game handed over from
    // it) still ends the program.
    if (!analysing_ && protocol_one_) return dispatch("quit", args);
    analysing_ = false;
  } else if (word == ".") {
    // The status line belongs to a running analysis.
  } else if (word == "memory") {
    memory(args);
  } else if (word == "cores") {
    cores(args);
  } else if (word == "option") {
    option(args);
  } else if (word == "exclude" || word == "include") {
    exclusion(word == "exclude", args);
  } else {
    return false;
  }
  return true;
}

void Session::hint() {
  if (activity_ == Activity::Pondering) {
    out_line("Hint: %s\n", rules::move_to_uci(pondered_move_).c_str());
    return;
  }
  // Without a guess (pondering off, a book move, a new position) and with
  // no search running, a shallow search makes one.
  if (!have_prediction_ && activity_ == Activity::Waiting) guess_reply(Activity::Hinting);
  if (have_prediction_) out_line("Hint: %s\n", rules::move_to_uci(prediction_).c_str());
}

void Session::new_game() {
  game_.reset();
  engine::new_game();
  clock_.new_game();
  position_ok_ = true;
  force_ = false;
  engine_side_ = 1;
  game_over_ = false;
  result_written_ = false;
  have_prediction_ = false;
}

void Session::set_board(std::string_view fen) {
  std::string error;
  have_prediction_ = false;
  game_over_ = false;
  result_written_ = false;
  if (!game_.set_up(fen, &error)) {
    position_ok_ = false;
    // The FEN is named: a GUI that sends an empty board to stop an analysis
    // recognises the refusal of its own FEN by it.
    const std::string_view given = trim(fen);
    out_line("tellusererror Illegal position: %.*s\n", static_cast<int>(given.size()), given.data());
    return;
  }
  position_ok_ = true;
}

void Session::user_move(std::string_view text) {
  rules::Move m;
  if (!position_ok_ || !read_move(game_.position(), text, &m)) {
    out_line("Illegal move: %.*s\n", static_cast<int>(text.size()), text.data());
    return;
  }
  game_.play(m);
  have_prediction_ = false;
}

void Session::take_back(int plies) {
  if (!position_ok_) return;
  for (int i = 0; i < plies; ++i)
    if (!game_.undo()) break;
  have_prediction_ = false;
  game_over_ = false;
}

void Session::set_side(int side) {
  if (!position_ok_) return;
  if (game_.side_to_move() != side) {
    // A protocol-1 GUI names both colours before "go" ("white", then
    // "black"): the second word takes the first one's pass back, so the
    // game keeps its moves instead of starting again from a pass.
    const bool takes_pass_back = before_pass_ && game_.moves().empty() &&
                                 rules::to_fen(game_.start_position()) == after_pass_fen_ &&
                                 before_pass_->side_to_move() == side;
    if (takes_pass_back) {
      game_ = *before_pass_;
      before_pass_.reset();
    } else {
      before_pass_ = game_;
      if (game_.pass_move()) after_pass_fen_ = rules::to_fen(game_.start_position());
      else before_pass_.reset();
    }
  }
  engine_side_ = side ^ 1;
}

void Session::result(std::string_view) {
  // The game's end is the one rule that keeps the engine from moving and
  // from pondering (engine_to_move, may_ponder); a prediction held stays a
  // prediction, for a take-back that reopens the game.
  game_over_ = true;
  sync_engine_game();
  if (!engine::write_game_record("chess.txt")) out_line("# Couldn't write chess.txt\n");
  result_written_ = true;
}

void Session::memory(std::string_view text) {
  int64_t mb = 0;
  if (!parse_whole_number(trim(text), &mb) || mb < 1 || mb > (int64_t{1} << 20)) {
    out_line("Error (bad arguments): memory %.*s\n", static_cast<int>(text.size()), text.data());
    return;
  }
  if (memory_ceiling_mb_ > 0 && mb > memory_ceiling_mb_) mb = memory_ceiling_mb_;
  if (!engine::set_memory_mb(static_cast<int>(mb)))
    out_line("# %lld MB cannot be had: the tables keep their size\n", static_cast<long long>(mb));
}

// Read between searches (a running search keeps its threads).
void Session::cores(std::string_view text) {
  int64_t n = 0;
  if (!parse_whole_number(trim(text), &n) || n < 1) {
    out_line("Error (bad arguments): cores %.*s\n", static_cast<int>(text.size()), text.data());
    return;
  }
  engine::set_threads(static_cast<int>(std::min<int64_t>(n, engine::max_threads())));
}

void Session::option(std::string_view text) {
  const size_t eq = text.find('=');
  const std::string_view name = trim(text.substr(0, eq));
  const std::string_view value = eq == std::string_view::npos ? std::string_view{} : trim(text.substr(eq + 1));
  int64_t number = 0;
  if (name == kStrengthOption && parse_whole_number(value, &number) && number >= 0) {
    // 0 is full strength; a number below the scale is its lowest level.
    engine::set_strength(number == 0 ? engine::STRENGTH_FULL
                                     : static_cast<int>(std::min<int64_t>(number, engine::STRENGTH_MAX_ELO)));
    return;
  }
  for (const CheckOption& o : kOptions) {
    if (name != o.name) continue;
    if (value == "1" || value == "0") {
      o.set(value == "1");
      return;
    }
    break;
  }
  if (name == kBookFileOption && eq != std::string_view::npos) {
    std::string error;
    if (!engine::set_book_file(std::string(value), &error)) out_line("tellusererror %s\n", error.c_str());
    return;
  }
  int64_t lines = 0;
  if (name == kLinesOption && parse_whole_number(value, &lines) && lines >= 1 && lines <= engine::MAX_LINES) {
    lines_ = static_cast<int>(lines);
    return;
  }
  if (name == kBookChoiceOption && (value == "weighted" || value == "best")) {
    engine::set_book_choice(value == "best" ? engine::BookChoice::Best : engine::BookChoice::Weighted);
    return;
  }
  out_line("Error (bad arguments): option %.*s\n", static_cast<int>(text.size()), text.data());
}

void Session::exclusion(bool exclude, std::string_view args) {
  if (excluded_version_ != game_.version()) {
    excluded_.clear();
    excluded_version_ = game_.version();
  }
  const std::string_view what = trim(args);
  if (what == "all") {
    excluded_.clear();
    if (exclude) {
      rules::Move list[rules::MAX_MOVES];
      excluded_.assign(list, list + rules::legal_moves(game_.position(), list));
    }
    return;
  }
  rules::Move m;
  if (!position_ok_ || !read_move(game_.position(), what, &m)) {
    out_line("Error (bad arguments): %s %.*s\n", exclude ? "exclude" : "include", static_cast<int>(what.size()),
             what.data());
    return;
  }
  const auto at = std::find(excluded_.begin(), excluded_.end(), m);
  if (exclude && at == excluded_.end()) excluded_.push_back(m);
  if (!exclude && at != excluded_.end()) excluded_.erase(at);
}

bool Session::root_moves(std::vector<rules::Move>* moves) {
  moves->clear();
  if (excluded_version_ != game_.version() || excluded_.empty()) return true;
  rules::Move list[rules::MAX_MOVES];
  const int n = rules::legal_moves(game_.position(), list);
  for (int i = 0; i < n; ++i)
    if (std::find(excluded_.begin(), excluded_.end(), list[i]) == excluded_.end()) moves->push_back(list[i]);
  return !moves->empty();
}

// ---- searching ----------------------------------------------------------

bool Session::engine_to_move() const {
  return !force_ && !analysing_ && position_ok_ && !game_over_ && game_.side_to_move() == engine_side_;
}

bool Session::may_ponder() const {
  return ponder_on_ && have_prediction_ && !force_ && !analysing_ && position_ok_ && !game_over_ &&
         game_.side_to_move() != engine_side_;
}

bool Session::claim_if_over() {
  const Verdict v = game_.verdict();
  if (!v) return false;
  out_line("%s {%s}\n", v.result, v.reason);
  game_over_ = true;
  return true;
}

engine::Limits Session::own_limits() const {
  engine::Limits l = clock_.limits(game_.moves_by(engine_side_));
  l.overhead_ms = kMoveOverheadMs;
  return l;
}

void Session::sync_engine_game() {
  if (!position_ok_) return;
  if (rules::to_fen(engine::start_position()) != rules::to_fen(game_.start_position())) {
    engine::set_position(game_.start_position(), game_.moves());
    return;
  }
  const std::vector<rules::Move>& want = game_.moves();
  size_t common = 0;
  while (common < engine::game_moves().size() && common < want.size() && engine::game_moves()[common] == want[common])
    ++common;
  while (engine::game_moves().size() > common) engine::take_back();
  for (size_t i = common; i < want.size(); ++i) engine::play(want[i]);
}

engine::Result Session::search(engine::Limits limits, Activity activity) {
  activity_ = activity;
  stop_without_move_ = false;
  ponder_hit_ = false;
  search_start_ms_ = now_ms();
  last_report_ = engine::Report{};
  if (depth_ceiling_ > 0 && (limits.depth == 0 || limits.depth > depth_ceiling_)) limits.depth = depth_ceiling_;
  engine::Hooks hooks;
  hooks.poll = [this] { return poll(); };
  hooks.report = [this](const engine::Report& r) { report(r); };
  const engine::Result r = engine::search(limits, hooks);
  set_chatter_muted(true);  // the old subset's lines stay away from the GUI between searches too
  activity_ = Activity::Waiting;
  return r;
}

void Session::think_and_move() {
  if (claim_if_over()) return;
  sync_engine_game();
  engine::Limits limits = own_limits();
  // The engine must move: with every move excluded it chooses among all.
  root_moves(&limits.search_moves);
  limits.lines = lines_;
  const engine::Result r = search(limits, Activity::Thinking);
  if (stop_without_move_) return;
  play_engine_move(r);
}

void Session::play_engine_move(const engine::Result& r) {
  rules::Move m = r.best;
  if (!r.has_move || !rules::is_legal(game_.position(), m)) {
    // Whatever the search says, the move sent is legal.
    rules::Move list[rules::MAX_MOVES];
    if (rules::legal_moves(game_.position(), list) == 0) {
      claim_if_over();
      return;
    }
    m = list[0];
  }
  game_.play(m);
  clock_.spend(now_ms() - search_start_ms_, game_.moves_by(engine_side_));
  out_line("move %s\n", rules::move_to_uci(m).c_str());
  have_prediction_ = false;
  if (!claim_if_over() && !force_) predict_reply(r, m);
}

void Session::predict_reply(const engine::Result& r, rules::Move played) {
  const rules::Position& pos = game_.position();
  if (r.has_ponder && r.best == played && rules::is_legal(pos, r.ponder)) {
    prediction_ = r.ponder;
  } else if (last_report_.pv_length >= 2 && last_report_.pv[0] == played && rules::is_legal(pos, last_report_.pv[1])) {
    prediction_ = last_report_.pv[1];
  } else {
    // Only pondering needs the guess at once; "hint" makes it when asked.
    if (ponder_on_) guess_reply(Activity::Predicting);
    return;
  }
  have_prediction_ = true;
}

void Session::guess_reply(Activity activity) {
  if (!position_ok_ || game_over_ || rules::status(game_.position()) != rules::Status::Ongoing) return;
  sync_engine_game();
  engine::Limits limits;
  limits.depth = kPredictionDepth;
  const engine::Result guess = search_aside(limits, activity);
  if (stop_without_move_ || !guess.has_move || !rules::is_legal(game_.position(), guess.best)) return;
  prediction_ = guess.best;
  have_prediction_ = true;
}

void Session::ponder() {
  sync_engine_game();
  const rules::Move predicted = prediction_;
  have_prediction_ = false;  // one ponder search a prediction
  pondered_move_ = predicted;
  engine::play(predicted);
  engine::Limits limits = own_limits();
  limits.ponder = true;
  const engine::Result r = search(limits, Activity::Pondering);
  if (!ponder_hit_) return;  // the prediction leaves the engine's game at the next search
  if (stop_without_move_) return;
  play_engine_move(r);
}

void Session::analyse() {
  if (game_.verdict() && rules::status(game_.position()) != rules::Status::Ongoing) return;  // no move to analyse
  engine::Limits limits;
  // Every move excluded: nothing to analyse until one is included again.
  if (!root_moves(&limits.search_moves)) return;
  limits.lines = lines_;
  sync_engine_game();
  search_aside(limits, Activity::Analysing);
}

engine::Result Session::search_aside(const engine::Limits& limits, Activity activity) {
  const bool book = engine::own_book(), learning = engine::learning_file();
  engine::set_own_book(false);
  engine::set_learning_file(false);
  engine::Limits aside = limits;
  aside.aside = true;
  const engine::Result r = search(aside, activity);
  engine::set_own_book(book);
  engine::set_learning_file(learning);
  return r;
}

// ---- the polls ----------------------------------------------------------

engine::PollAnswer Session::poll() {
  // Searches that end by themselves (the engine's move, a hint's guess) run
  // on while lines wait; the others give way to the first waiting line.
  const bool ends_by_itself = activity_ == Activity::Thinking || activity_ == Activity::Hinting;
  if (!queued_.empty() && !ends_by_itself) return engine::PollAnswer::Stop;
  if (stop_without_move_) return engine::PollAnswer::Stop;
  // Past a bound, a flood of lines waits in the pipe (and its writer with
  // it) rather than in memory.
  if (ends_by_itself && queued_bytes_ >= kReadAheadBytes) return engine::PollAnswer::Continue;
  while (input_line_ready()) {
    std::string line;
    if (!read_line(&line)) line = "quit";
    const engine::PollAnswer a = on_line_in_search(line);
    if (a != engine::PollAnswer::Continue) return a;
  }
  return engine::PollAnswer::Continue;
}

void Session::queue_line(const std::string& line) {
  queued_bytes_ += line.size() + 1;
  queued_.push_back(line);
}

engine::PollAnswer Session::on_line_in_search(const std::string& line) {
  using engine::PollAnswer;
  Words w(line);
  const std::string_view word = w.next();
  const std::string_view args = w.rest();
  const auto stop_after = [&] {
    queue_line(line);
    stop_without_move_ = true;
    return PollAnswer::Stop;
  };
  // Once a line waits for the search to end, every later one waits behind it.
  if (!queued_.empty()) {
    if (word == "?" && activity_ == Activity::Thinking) return PollAnswer::Stop;
    if (activity_ == Activity::Thinking && ends_own_search(word)) return stop_after();
    queue_line(line);
    return PollAnswer::Continue;
  }
  if (word.empty()) return PollAnswer::Continue;
  if (word == "time" || word == "otim" || word == "post" || word == "nopost" || word == "hard" || is_harmless(word)) {
    dispatch(word, args);
    return PollAnswer::Continue;
  }
  if (word == "easy") {
    ponder_on_ = false;
    return activity_ == Activity::Pondering ? stop_after() : PollAnswer::Continue;
  }
  if (word == ".") {
    if (activity_ == Activity::Analysing) status_line();
    return PollAnswer::Continue;
  }
  // A changed set of root moves starts the analysis again.
  if ((word == "exclude" || word == "include") && activity_ == Activity::Analysing) return stop_after();
  switch (activity_) {
    case Activity::Thinking:
      if (word == "?") return PollAnswer::Stop;
      if (ends_own_search(word)) return stop_after();
      // Anything else waits for the move (a ping is answered after it).
      queue_line(line);
      return PollAnswer::Continue;
    case Activity::Pondering: {
      if (word == "ping") {
        dispatch(word, args);
        return PollAnswer::Continue;
      }
      if (word == "?") return PollAnswer::Continue;
      const std::string_view move_text = word == "usermove" ? args : trim(line);
      rules::Move m;
      if ((word == "usermove" || looks_like_move(game_.position(), word)) &&
          read_move(game_.position(), move_text, &m) && m == pondered_move_) {
        // The reply came as predicted: the search goes on as the search for
        // the engine's move, on its own clock from now.
        game_.play(m);
        activity_ = Activity::Thinking;
        ponder_hit_ = true;
        search_start_ms_ = now_ms();
        return PollAnswer::PonderHit;
      }
      return stop_after();
    }
    case Activity::Analysing:
    case Activity::Predicting:
      if (word == "ping") {
        dispatch(word, args);
        return PollAnswer::Continue;
      }
      if (word == "?") return PollAnswer::Continue;
      return stop_after();
    case Activity::Hinting:  // a few milliseconds: every line waits for the hint
    case Activity::Waiting:
      break;
  }
  queue_line(line);
  return PollAnswer::Continue;
}

void Session::report(const engine::Report& r) {
  // A bound is shown, marked, but the last whole iteration stays the one the
  // guesses and the status line read.
  if (r.bound == engine::Bound::Exact) last_report_ = r;
  if (!post_ && activity_ != Activity::Analysing) return;
  char pv[64 * 6 + 1];
  size_t n = 0;
  for (int i = 0; i < r.pv_length && i < 64; ++i) {
    const std::string t = rules::move_to_uci(r.pv[i]);
    n += static_cast<size_t>(std::snprintf(pv + n, sizeof pv - n, " %s", t.c_str()));
    if (n >= sizeof pv) break;
  }
  pv[n < sizeof pv ? n : sizeof pv - 1] = '\0';
  const char* bound = r.bound == engine::Bound::Upper ? "?" : r.bound == engine::Bound::Lower ? "!" : "";
  out_line("%d %d %lld %lld%s%s\n", r.depth, protocol_score(r), static_cast<long long>(r.time_ms / 10),
           static_cast<long long>(r.nodes), pv, bound);
}

void Session::status_line() {
  rules::Move list[rules::MAX_MOVES];
  const int total = rules::legal_moves(game_.position(), list);
  // The root move being searched, once the search has begun one.
  engine::CurrentMove current;
  if (engine::current_root_move(&current) && current.number <= total) {
    out_line("stat01: %lld %lld %d %d %d %s\n", static_cast<long long>((now_ms() - search_start_ms_) / 10),
             static_cast<long long>(last_report_.nodes), last_report_.depth, total - current.number, total,
             rules::move_to_uci(current.move).c_str());
    return;
  }
  out_line("stat01: %lld %lld %d %d %d\n", static_cast<long long>((now_ms() - search_start_ms_) / 10),
           static_cast<long long>(last_report_.nodes), last_report_.depth, 0, total);
}

int run_protocol1(const std::vector<std::string>& lines) {
  set_chatter_muted(true);
  set_error_prefix("# ");
  engine::init();
  engine::new_game();
  Session session;
  session.speak_protocol_one();
  for (const std::string& line : lines)
    if (!session.execute(line)) return 0;
  session.run();
  return 0;
}

int run_protocol2() {
  set_chatter_muted(true);
  set_error_prefix("# ");
  engine::init();
  engine::new_game();
  Session session;
  session.announce_features();
  session.run();
  return 0;
}

}  // namespace tamsin::xboard
