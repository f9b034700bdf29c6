// Set-up shared by the fuzz targets: the tables once, a private working
// directory (the readers and writers use fixed file names), and an input
// file descriptor that holds a given byte string.
#pragma once
#include <stdlib.h>
#include <sys/mman.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "engine/game_worker.h"
#include "book/book.h"
#include "core/board.h"
#include "core/geometry.h"
#include "engine/engine.h"
#include "search/ordering.h"

namespace tamsin::fuzzing {

inline void init_once() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/tamsin-fuzz-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr || ::chdir(tmpl) != 0) ::abort();
  book_data_dir = nullptr;
  engine_colour = WHITE;
  init_tables();
  init_history_bonus();
}

// For the protocol front ends: the seam once, with a small table so that each
// input's new game stays cheap. Returns a descriptor on /dev/null for output.
inline int init_engine_once() {
  init_once();
  static const int sink = ::open("/dev/null", O_WRONLY);
  static const bool ready = (engine::init(), engine::set_hash_mb(1), true);
  (void)ready;
  return sink;
}

// A descriptor reading exactly the bytes given, then end of input.
inline int fd_with(const uint8_t* data, size_t size) {
  const int fd = ::memfd_create("fuzz-input", 0);
  if (fd < 0) ::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t w = ::write(fd, data + done, size - done);
    if (w <= 0) ::abort();
    done += static_cast<size_t>(w);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) ::abort();
  return fd;
}

}  // namespace tamsin::fuzzing
