#include "io/line_buffer.h"

#include <cstring>

namespace tamsin {

template <class Keep>
bool LineBuffer::take(Fill fill, Keep keep) {
  bool got_any = false;
  for (;;) {
    const char* line_end = static_cast<const char*>(std::memchr(bytes_, '\n', static_cast<size_t>(len_)));
    const int count = line_end != nullptr ? static_cast<int>(line_end - bytes_) : len_;
    keep(bytes_, count);
    got_any = got_any || count > 0 || line_end != nullptr;
    const int consumed = line_end != nullptr ? count + 1 : count;
    std::memmove(bytes_, bytes_ + consumed, static_cast<size_t>(len_ - consumed));
    len_ -= consumed;
    if (line_end != nullptr) return true;
    if (ended_ || !fill(*this)) {
      ended_ = true;
      return got_any;  // true for a last line without its end
    }
  }
}

bool LineBuffer::line_ready() const {
  return ended_ || len_ == kSize || std::memchr(bytes_, '\n', static_cast<size_t>(len_)) != nullptr;
}

bool LineBuffer::take_line(char* buf, int size, Fill fill) {
  int kept = 0;
  const bool got = take(fill, [&](const char* begin, int count) {
    const int room = size - 1 - kept;
    const int n = count < room ? count : room;
    if (n <= 0) return;
    std::memcpy(buf + kept, begin, static_cast<size_t>(n));
    kept += n;
  });
  if (kept > 0 && buf[kept - 1] == '\r') --kept;
  buf[kept] = '\0';
  return got;
}

bool LineBuffer::take_whole_line(std::string* line, size_t limit, Fill fill) {
  line->clear();
  const bool got = take(fill, [line, limit](const char* begin, int count) {
    const size_t room = limit - (line->size() < limit ? line->size() : limit);
    line->append(begin, static_cast<size_t>(count) < room ? static_cast<size_t>(count) : room);
  });
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return got;
}

void LineBuffer::clear() {
  len_ = 0;
  ended_ = false;
}

}  // namespace tamsin
