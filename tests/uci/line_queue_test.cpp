// The UCI input queue holds a bounded amount of read-ahead: a writer that
// floods it waits until the engine takes lines, and every line arrives in order.
#include "uci/line_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tamsin::uci {
namespace {

TEST(UciLineQueue, AFloodWaitsForTheReaderAndArrivesWhole) {
  LineQueue queue;
  const std::string long_line(10000, 'x');
  constexpr int kLines = 400;  // about four times the read-ahead
  std::thread writer([&] {
    for (int i = 0; i < kLines; ++i) queue.push(std::to_string(i) + long_line);
    queue.push("quit");
    queue.close();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(queue.queued_bytes(), LineQueue::kReadAheadBytes + long_line.size() + 8);
  EXPECT_GE(queue.queued_bytes(), LineQueue::kReadAheadBytes);
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    ASSERT_TRUE(queue.pop(&line));
    ASSERT_EQ(line, std::to_string(i) + long_line);
  }
  ASSERT_TRUE(queue.pop(&line));
  EXPECT_EQ(line, "quit");
  writer.join();
  EXPECT_FALSE(queue.pop(&line));
  EXPECT_EQ(queue.queued_bytes(), 0u);
}

TEST(UciLineQueue, OneLineLongerThanTheReadAheadIsTaken) {
  LineQueue queue;
  const std::string huge(3 * LineQueue::kReadAheadBytes, 'y');
  queue.push(huge);  // must not wait: the queue was empty
  queue.close();
  std::string line;
  ASSERT_TRUE(queue.try_pop(&line));
  EXPECT_EQ(line.size(), huge.size());
  EXPECT_TRUE(queue.ended());
}

}  // namespace
}  // namespace tamsin::uci
