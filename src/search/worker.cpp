// The search worker's construction, its thinking output and its poll.
#include "search/worker.h"

#include <cstdarg>
#include <cstdio>

#include "io/io.h"

namespace tamsin {

Worker::Worker(TranspositionTable& shared_table) : table(&shared_table) {
  init_history_bonus();
  poll = &Worker::poll_trampoline;
  poll_context = this;
}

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
