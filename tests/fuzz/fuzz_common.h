// Set-up shared by the fuzz targets: the tables once, a private working
// directory (the readers and writers use fixed file names), and an input
// file descriptor that holds a given byte string.
#pragma once
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "book/book.h"
#include "core/board.h"
#include "core/geometry.h"
#include "search/ordering.h"

namespace tamsin::fuzzing {

inline void init_once() {
  static bool done = false;
  if (done) return;
  done = true;
  char tmpl[] = "/tmp/tamsin-fuzz-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr || ::chdir(tmpl) != 0) ::abort();
  book_data_dir = nullptr;
  init_zobrist();
  engine_colour = WHITE;
  init_tables();
  init_history_bonus();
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
