// The protocol-2 front end on arbitrary bytes: the session reads them as
// command lines (setboard FENs, moves, clock words, analysis, pondering) and
// runs every search they call for, each held to a shallow depth so that an
// input stays fast.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "io/io.h"
#include "engine/engine.h"
#include "fuzz_common.h"
#include "xboard/session.h"

using namespace tamsin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int sink = fuzzing::init_engine_once();
  const int fd = fuzzing::fd_with(data, size);
  set_io_fds(fd, sink, sink);
  // Files only when an input switches them on (each record write syncs).
  engine::set_game_record(false);
  engine::set_learning_file(false);
  engine::new_game();
  {
    xboard::Session session;
    session.set_ceilings(2, 64);
    session.announce_features();
    session.run();
  }
  // Settings an input changed stay out of the next one.
  engine::set_own_book(true);
  engine::set_hash_mb(1);
  set_chatter_muted(false);
  set_io_fds(0, 1, 2);
  ::close(fd);
  return 0;
}
