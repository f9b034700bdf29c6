#include "uci/uci.h"

#include "engine/engine.h"
#include "uci/line_queue.h"
#include "uci/session.h"

namespace tamsin::uci {

int run() {
  engine::new_game();
  // The reader thread outlives this function (it ends with the process), so
  // its queue is never destroyed. Process-wide as the input reader it is
  // (and so still reachable when the leak check runs at exit).
  static LineQueue* input = new LineQueue;
  input->start_reader();
  Session session(*input);
  session.answer_uci();
  session.run();
  return 0;
}

}  // namespace tamsin::uci
