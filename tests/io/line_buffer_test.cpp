#include "io/line_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tamsin {
namespace {

// The input arrives in the given pieces, one per fill, as reads of a pipe
// return them; after the last piece the input ends.
std::vector<std::string> pieces;
size_t next_piece = 0;

bool fill_from_pieces(LineBuffer& buffer) {
  if (next_piece == pieces.size()) {
    buffer.mark_ended();
    return false;
  }
  const std::string& piece = pieces[next_piece++];
  std::memcpy(buffer.free_space(), piece.data(), piece.size());
  buffer.added(static_cast<int>(piece.size()));
  return true;
}

struct Case {
  const char* what;
  std::vector<std::string> pieces;
  std::vector<std::string> lines;  // every line handed out, in order, then the end
};

const Case kCases[] = {
    {"LF ends a line", {"e2e4\ngo\n"}, {"e2e4", "go"}},
    {"CR LF ends a line", {"e2e4\r\ngo\r\n"}, {"e2e4", "go"}},
    {"a CR LF split between reads", {"e2e4\r", "\ngo\r\n"}, {"e2e4", "go"}},
    {"a line in many pieces", {"e2", "e", "4", "\n"}, {"e2e4"}},
    {"the last line without its end", {"new\nquit"}, {"new", "quit"}},
    {"the last line without its end after a CR", {"quit\r"}, {"quit"}},
    {"empty lines count", {"\n\r\n\n"}, {"", "", ""}},
    {"a lone CR inside a line stays", {"a\rb\n"}, {"a\rb"}},
    {"nothing at all", {}, {}},
};

std::vector<std::string> lines_of(const std::vector<std::string>& input, int size) {
  pieces = input;
  next_piece = 0;
  LineBuffer buffer;
  std::vector<char> line(static_cast<size_t>(size));
  std::vector<std::string> got;
  while (buffer.take_line(line.data(), size, fill_from_pieces)) got.emplace_back(line.data());
  EXPECT_EQ(line[0], '\0');
  EXPECT_TRUE(buffer.line_ready());  // the end of input counts as ready
  return got;
}

std::vector<std::string> whole_lines_of(const std::vector<std::string>& input, size_t limit = 1 << 20) {
  pieces = input;
  next_piece = 0;
  LineBuffer buffer;
  std::vector<std::string> got;
  std::string line;
  while (buffer.take_whole_line(&line, limit, fill_from_pieces)) got.push_back(line);
  return got;
}

TEST(LineBufferTest, CutsLinesByTheSharedRules) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lines_of(c.pieces, 16), c.lines);
    EXPECT_EQ(whole_lines_of(c.pieces), c.lines);
  }
}

TEST(LineBufferTest, AnOverLongLineKeepsItsStartOrUpToTheLimitAsAWholeLine) {
  // Longer than the buffer too, and split across reads.
  const std::string long_line(LineBuffer::kSize + 100, 'x');
  const std::vector<std::string> input = {long_line.substr(0, 4000), long_line.substr(4000) + "\r\nhelp\n"};
  EXPECT_EQ(lines_of(input, 16), (std::vector<std::string>{std::string(15, 'x'), "help"}));
  EXPECT_EQ(whole_lines_of(input), (std::vector<std::string>{long_line, "help"}));
  EXPECT_EQ(whole_lines_of(input, 4050), (std::vector<std::string>{std::string(4050, 'x'), "help"}));
}

TEST(LineBufferTest, ReadyOnlyForAWholeLineAFullBufferOrTheEnd) {
  struct ReadyCase {
    const char* bytes;
    bool ended;
    bool ready;
  } cases[] = {
      {"", false, false},
      {"e2e4", false, false},
      {"e2e4\r", false, false},
      {"e2e4\n", false, true},
      {"", true, true},
      {"e2e4", true, true},
  };
  for (const ReadyCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    LineBuffer buffer;
    std::memcpy(buffer.free_space(), c.bytes, std::strlen(c.bytes));
    buffer.added(static_cast<int>(std::strlen(c.bytes)));
    if (c.ended) buffer.mark_ended();
    EXPECT_EQ(buffer.line_ready(), c.ready);
  }
  LineBuffer full;
  std::memset(full.free_space(), 'x', LineBuffer::kSize);
  full.added(LineBuffer::kSize);
  EXPECT_TRUE(full.line_ready());
  EXPECT_EQ(full.free_size(), 0);
}

}  // namespace
}  // namespace tamsin
