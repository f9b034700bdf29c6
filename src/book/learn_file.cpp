#include <cerrno>
#include <cstdio>

#include "book/book.h"
#include "book/learn.h"
#include "book/text_file.h"
#include "core/board.h"
#include "io/io.h"

namespace tamsin {

namespace {

const char* learn_file_name(const Board& b) { return b.engine_colour == BLACK ? "learn.b" : "learn.w"; }

void clear_entry(LearnTable& t, int i) {
  t.learn_key[i] = 0;
  t.learn_score[i] = 0;
  t.learn_from[i] = 0;
  t.learn_to[i] = 0;
  t.learn_depth[i] = 0;
}

}  // namespace

int learning_window_open(const Board& b, const BookState& s) { return b.move_number - s.last_book_move < LEARN_WINDOW ? 1 : 0; }

void read_learning(const Board& b, LearnTable& t) {
  if (!t.learning_file_enabled) return;
  std::FILE* f = std::fopen(learn_file_name(b), "rb");
  if (f == nullptr) {
    if (!t.learning_file_quiet_when_missing || errno != ENOENT) err("Couldn't read learn file\n");
    return;
  }
  char line[TEXT_LINE_SIZE];
  int i = 0;
  for (; i < LEARN_ENTRIES; ++i) {
    int32_t field[5];
    bool complete = true;
    bool numeric = true;
    for (int32_t& value : field) {
      if (!read_text_line(f, line)) {
        complete = false;
        break;
      }
      if (!parse_int32_line(line, &value)) numeric = false;
    }
    // The file ended inside or before this record: it and the records after
    // it are empty, as in a table that was never stored into.
    if (!complete) break;
    // A record with a line that is not a number is dropped as a whole; its
    // other fields cannot be trusted either.
    if (!numeric) {
      clear_entry(t, i);
      continue;
    }
    t.learn_key[i] = static_cast<int64_t>(field[0]);
    t.learn_score[i] = field[1];
    t.learn_from[i] = field[2];
    t.learn_to[i] = field[3];
    t.learn_depth[i] = field[4];
  }
  for (; i < LEARN_ENTRIES; ++i) clear_entry(t, i);
  std::fclose(f);
}

void write_learning(const Board& b, const BookState& s, const LearnTable& t) {
  if (!t.learning_file_enabled || !learning_window_open(b, s)) return;
  ReplacingFile out(learn_file_name(b));
  if (!out.is_open()) {
    err("Couldn't write learn file\n");
    return;
  }
  std::FILE* f = out.get();
  for (int i = 0; i < LEARN_ENTRIES; ++i) {
    std::fprintf(f, "%ld\n%d\n%d\n%d\n%d\n", static_cast<long>(static_cast<int32_t>(t.learn_key[i])), t.learn_score[i],
                 t.learn_from[i], t.learn_to[i], t.learn_depth[i]);
  }
  if (!out.commit()) err("Couldn't write learn file\n");
}

}  // namespace tamsin
