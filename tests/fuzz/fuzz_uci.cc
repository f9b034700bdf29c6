// The UCI front end on arbitrary bytes: every line of the input goes through
// the session as a GUI's command (handshake, options, positions from FENs
// and move lists, searches of every go form, stop, ponderhit, quit), the
// lines after a "go" arriving while it searches. Searches are capped at a
// small depth and the table at 1 MB, so that each input runs quickly.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "io/io.h"
#include "engine/engine.h"
#include "fuzz_common.h"
#include "uci/line_queue.h"
#include "uci/session.h"

using namespace tamsin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int sink = fuzzing::init_engine_once();
  set_io_fds(0, sink, sink);
  // The settings of a fresh process, so that every input stands alone.
  engine::set_own_book(true);
  engine::set_learning_file(false);  // the learning file has its own target (fuzz_files)
  engine::set_game_record(true);
  engine::new_game();

  uci::LineQueue input;
  const char* text = reinterpret_cast<const char*>(data);
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || text[i] == '\n') {
      if (i > start || i < size) input.push(std::string(text + start, i - start));
      start = i + 1;
    }
  }
  input.close();
  uci::Session session(input);
  session.depth_cap = 2;
  session.hash_cap_mb = 1;
  session.run();
  set_io_fds(0, 1, 2);
  return 0;
}
