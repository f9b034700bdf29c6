// The search worker's construction, its thinking output and its poll.
#include "search/worker.h"

#include <cstdarg>
#include <cstdio>

#include "io/io.h"
#include "search/helpers.h"

namespace tamsin {

Worker::Worker(TranspositionTable& shared_table) : table(&shared_table) {
  init_history_bonus();
  poll = &Worker::poll_trampoline;
  poll_context = this;
}

void Worker::reset_game() {
  move_number = 0;
  en_passant_square = 0;
  book_tries = 2;
  castle_rights = CASTLE_BOTH_SIDES;
  clear_position_history();
  for (auto& t : engine_move_text) t[0] = '\0';
  for (auto& t : opp_move_text) t[0] = '\0';
  table->clear();
  clear_history_table();
  input_from = input_to = 0;
  ply = 1;
  stop_search = STOP_NONE;
  pondering = 0;
  poll_counter = 0;
#if TAMSIN_DEBUG_CHECKS
  debug_promoted_pawns = Key{};
#endif
}

int64_t Worker::search_nodes() const { return node_count + (helpers != nullptr ? helpers->nodes() : 0); }

void Worker::poll_trampoline(void* worker) {
  Worker& w = *static_cast<Worker*>(worker);
  if (w.hooks.poll) w.hooks.poll();
}

void Worker::think_line(const char* fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  if (hooks.output) hooks.output(text);
  else out("%s", text);
}

}  // namespace tamsin
