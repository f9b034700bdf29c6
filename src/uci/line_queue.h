// The UCI input: whole lines from standard input read by a thread of their
// own into a queue, so that "isready" is answered at once while the engine
// searches and the search polls the queue without a system call.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace tamsin::uci {

class LineQueue {
 public:
  // Bytes of queued lines past which push() waits for the engine to take
  // some, so that a flood of input is held in the pipe (its writer waits),
  // not in memory. One line of any length is always taken.
  static constexpr size_t kReadAheadBytes = size_t{1} << 20;

  void push(std::string line);
  // No more lines will come (end of input).
  void close();
  // Blocks for the next line and the time it arrived (clock_now_ms() of
  // the seam); false once closed and empty.
  bool pop(std::string* line, int64_t* arrived_ms = nullptr);
  // The next line if one is there.
  bool try_pop(std::string* line, int64_t* arrived_ms = nullptr);
  // Bytes of the lines queued (for tests).
  size_t queued_bytes();
  // Closed and empty: input has ended and every line was taken.
  bool ended();
  // While searching, an "isready" that finds the queue empty (every earlier
  // command taken) is answered "readyok" by the reader itself.
  void set_searching(bool searching);
  // Reads standard input line by line into the queue on a thread of its own
  // (detached: it ends with the process), closing the queue at end of input.
  void start_reader();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;  // queued bytes fell below kReadAheadBytes
  size_t queued_bytes_ = 0;
  struct Entry {
    std::string text;
    int64_t arrived_ms;
  };
  std::deque<Entry> lines_;
  std::atomic<bool> has_lines_{false};
  bool closed_ = false;
  bool searching_ = false;

  // Takes the front line; the mutex is held.
  void take_front(std::string* line, int64_t* arrived_ms);
};

}  // namespace tamsin::uci
