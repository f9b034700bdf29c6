#include "uci/line_queue.h"

#include <thread>
#include <utility>

#include "engine/engine.h"
#include "io/io.h"
#include "uci/command.h"

namespace tamsin::uci {

void LineQueue::push(std::string line) {
  std::unique_lock<std::mutex> lock(mutex_);
  room_.wait(lock, [this] { return queued_bytes_ < kReadAheadBytes; });
  const int64_t now = engine::clock_now_ms();
  if (searching_ && lines_.empty() && split_command(line).command == Command::IsReady) {
    out_line("readyok\n");
    return;
  }
  queued_bytes_ += line.size() + 1;
  lines_.push_back(Entry{std::move(line), now});
  has_lines_.store(true, std::memory_order_release);
  ready_.notify_one();
}

void LineQueue::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  ready_.notify_one();
}

bool LineQueue::pop(std::string* line, int64_t* arrived_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  ready_.wait(lock, [this] { return !lines_.empty() || closed_; });
  if (lines_.empty()) return false;
  take_front(line, arrived_ms);
  return true;
}

void LineQueue::take_front(std::string* line, int64_t* arrived_ms) {
  queued_bytes_ -= lines_.front().text.size() + 1;
  *line = std::move(lines_.front().text);
  if (arrived_ms != nullptr) *arrived_ms = lines_.front().arrived_ms;
  lines_.pop_front();
  has_lines_.store(!lines_.empty(), std::memory_order_release);
  room_.notify_one();
}

size_t LineQueue::queued_bytes() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queued_bytes_;
}

bool LineQueue::try_pop(std::string* line, int64_t* arrived_ms) {
  if (!has_lines_.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (lines_.empty()) return false;
  take_front(line, arrived_ms);
  return true;
}

bool LineQueue::ended() {
  std::lock_guard<std::mutex> lock(mutex_);
  return closed_ && lines_.empty();
}

void LineQueue::set_searching(bool searching) {
  std::lock_guard<std::mutex> lock(mutex_);
  searching_ = searching;
}

void LineQueue::start_reader() {
  std::thread([this] {
    std::string line;
    while (read_whole_input_line(&line)) push(line);
    close();
  }).detach();
}

}  // namespace tamsin::uci
