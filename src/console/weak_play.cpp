#include "console/weak_play.h"

#include <cstring>

#include "engine/game_worker.h"
#include "console/poll.h"
#include "engine/strength.h"
#include "io/io.h"
#include "movegen/generate.h"
#include "search/search_state.h"
#include "search/think.h"

namespace tamsin {

namespace {

// The console runs one search at a time: its weak search is the process's,
// as the console's other search state is.
engine::WeakSearch console_search;
engine::WeakPlay console_play;

// The list is built: the level's overlooked moves leave it.
int weak_root_filter(int end) { return end >= 128 ? console_search.begin(console_play, end) : end; }

void weak_iteration(int, int) { console_search.iteration_done(); }

// The budget holds while pondering too; a take-back or a reply the poll has
// read keeps its own reason to stop.
void weak_poll() {
  if (stop_search == STOP_NONE && console_search.over_budget(node_count)) stop_search = STOP_AT_ONCE;
  poll_installed_session();
}

}  // namespace

void apply_console_strength() {
  // A weak level is its node budget on one thread.
  game_worker.helpers = engine::strength_limited() ? nullptr : &engine::game_session.helpers;
  if (!engine::strength_limited()) {
    game_worker.hooks.poll = poll_installed_session;
    game_worker.hooks.iteration = nullptr;
    game_worker.hooks.root_filter = nullptr;
    return;
  }
  console_play = engine::weak_play_at(engine::strength());
  game_worker.hooks.poll = weak_poll;
  game_worker.hooks.iteration = weak_iteration;
  game_worker.hooks.root_filter = weak_root_filter;
}

void console_strength_word(const char* text) {
  const char* value = text + std::strlen("strength");
  int elo = 0;
  if (!engine::read_strength_text(value, &elo)) {
    out("Strength needs a number from %d to %d, or full; it stays %s\n", engine::STRENGTH_MIN_ELO,
        engine::STRENGTH_MAX_ELO, engine::strength_text(engine::strength()).c_str());
    return;
  }
  engine::set_strength(elo);
  apply_console_strength();
  if (elo == engine::STRENGTH_FULL)
    out("Strength set to full\n");
  else
    out("Strength set to %d, on a scale from %d to %d below full\n", elo, engine::STRENGTH_MIN_ELO,
        engine::STRENGTH_MAX_ELO);
}

}  // namespace tamsin
