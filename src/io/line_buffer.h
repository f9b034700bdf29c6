// Bytes read from an input and not yet handed out, cut into lines by the rules
// every platform shares: LF and CR LF end a line, a last line without its end
// still counts, and the rest of an over-long line is dropped.
#pragma once
#include <cstddef>
#include <string>

namespace tamsin {

class LineBuffer {
 public:
  static constexpr int kSize = 4096;

  // A source of more bytes for take_line: appends at least one byte to the
  // buffer (blocking until there is one) and returns true, or returns false at
  // the end of the input.
  using Fill = bool (*)(LineBuffer&);

  // Whether take_line can return without calling its source: a whole line is
  // buffered, the buffer is full, or the input has ended.
  bool line_ready() const;

  // Takes the next line into buf (at most size - 1 characters kept, the line
  // end and one carriage return before it removed), calling fill for more
  // bytes while no line end is buffered. Returns false, with buf empty, when
  // the input ended before any byte of a new line.
  bool take_line(char* buf, int size, Fill fill);

  // The same into *line, keeping up to `limit` characters of the line.
  bool take_whole_line(std::string* line, size_t limit, Fill fill);

  // Room for new bytes: write up to free_size() bytes at free_space(), then
  // report them with added().
  char* free_space() { return bytes_ + len_; }
  int free_size() const { return kSize - len_; }
  void added(int n) { len_ += n; }

  // Marks the end of the input: lines already buffered are still handed out.
  void mark_ended() { ended_ = true; }
  bool ended() const { return ended_; }

  // Drops every buffered byte and the end mark.
  void clear();

 private:
  // Hands the bytes of the next line to keep(begin, count), in pieces,
  // calling fill while no line end is buffered; the two take_line forms.
  template <class Keep>
  bool take(Fill fill, Keep keep);

  char bytes_[kSize];
  int len_ = 0;
  bool ended_ = false;
};

}  // namespace tamsin
