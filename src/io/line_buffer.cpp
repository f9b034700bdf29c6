#include "io/line_buffer.h"

#include <cstring>

namespace tamsin {

bool LineBuffer::line_ready() const {
  return ended_ || len_ == kSize || std::memchr(bytes_, '\n', static_cast<size_t>(len_)) != nullptr;
}

bool LineBuffer::take_line(char* buf, int size, Fill fill) {
  int kept = 0;
  bool got_any = false;
  for (;;) {
    // Consume what is buffered up to a line end.
    int i = 0;
    for (; i < len_; ++i) {
      const char c = bytes_[i];
      if (c == '\n') break;
      if (kept < size - 1) buf[kept++] = c;
    }
    const bool have_line_end = i < len_;
    got_any = got_any || i > 0 || have_line_end;
    const int consumed = have_line_end ? i + 1 : i;
    std::memmove(bytes_, bytes_ + consumed, static_cast<size_t>(len_ - consumed));
    len_ -= consumed;
    if (have_line_end) break;
    if (ended_ || !fill(*this)) {
      ended_ = true;
      if (!got_any) {
        buf[0] = '\0';
        return false;
      }
      break;  // a last line without its end
    }
  }
  if (kept > 0 && buf[kept - 1] == '\r') --kept;
  buf[kept] = '\0';
  return true;
}

void LineBuffer::clear() {
  len_ = 0;
  ended_ = false;
}

}  // namespace tamsin
