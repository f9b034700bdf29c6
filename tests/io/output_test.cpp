// The output layer: every line reaches the reader whole, whatever its length.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "io/io.h"

namespace tamsin {
namespace {

// Everything written to a pipe by `write` (which runs on this thread while a
// second thread drains the pipe, so a long text never blocks the writer).
template <class Write>
std::string captured(Write write) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  });
  set_io_fds(0, fds[1], fds[1]);
  write();
  set_io_fds(0, 1, 2);
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  return got;
}

TEST(Output, LinesOfAnyLengthKeepTheirNewline) {
  for (const size_t length : {size_t{1}, size_t{4094}, size_t{4095}, size_t{4096}, size_t{10000}, size_t{200000}}) {
    const std::string word(length, 'z');
    const std::string got = captured([&] {
      out_line("Error (unknown command): %s\n", word.c_str());
      out_line("pong 1\n");
      out("readyok\n");
    });
    EXPECT_EQ(got, "Error (unknown command): " + word + "\npong 1\nreadyok\n") << length;
  }
}

TEST(Output, ErrorPrefixStaysBeforeALongMessage) {
  const std::string fen(9000, '8');
  set_error_prefix("# ");
  const std::string got = captured([&] { err("bad FEN %s\n", fen.c_str()); });
  set_error_prefix("");
  EXPECT_EQ(got, "# bad FEN " + fen + "\n");
}

}  // namespace
}  // namespace tamsin
