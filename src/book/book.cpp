#include "book/book.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "book/text_file.h"
#include "core/board.h"
#include "core/notation.h"

namespace tamsin {

int32_t book_from[BOOK_CAPACITY];
int32_t book_to[BOOK_CAPACITY];
int32_t book_count;
int32_t book_tries = 2;
int32_t last_book_move = 0;

const char* book_install_dir = nullptr;
#ifdef TAMSIN_DATA_DIR
const char* book_data_dir = TAMSIN_DATA_DIR;
#else
const char* book_data_dir = nullptr;
#endif

namespace {

int64_t system_calendar_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

uint32_t random_state = 1;

// Book lines are data: the parser's command words do nothing while a book
// is read (its parses pass no handler), and the promotion piece the parser
// sets for the opponent's next move must survive it: it is restored when the
// reading ends.
class BookParsing {
 public:
  BookParsing() : saved_promo_(opp_promo_piece) {}
  ~BookParsing() { opp_promo_piece = saved_promo_; }
  BookParsing(const BookParsing&) = delete;
  BookParsing& operator=(const BookParsing&) = delete;

 private:
  int32_t saved_promo_;
};

// The first book file that opens decides, even an empty one: a book in the
// working directory hides the installed one.
std::FILE* open_own_book() {
  const char* name = engine_colour == BLACK ? "tamsbook.b" : "tamsbook.w";
  std::FILE* f = std::fopen(name, "rb");
  for (const char* folder : {book_install_dir, book_data_dir}) {
    if (f != nullptr || folder == nullptr) continue;
    char path[TEXT_LINE_SIZE + 16];
    std::snprintf(path, sizeof path, "%s/%s", folder, name);
    f = std::fopen(path, "rb");
  }
  return f;
}

int32_t low_key_word() { return static_cast<int32_t>(hash_key.lo); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_line(char c) { return c == '\0' || c == '\n' || c == '\r'; }

char* skip_blanks(char* p) {
  while (is_blank(*p)) ++p;
  return p;
}

char* word_end(char* p) {
  while (!is_blank(*p) && !ends_line(*p)) ++p;
  return p;
}

// Copies the word [begin, end) into a zero-terminated buffer.
void copy_word(const char* begin, const char* end, char (&out)[TEXT_LINE_SIZE]) {
  const size_t n = static_cast<size_t>(end - begin);
  std::memcpy(out, begin, n);
  out[n] = '\0';
}

// Parses one word of "book.txt" and plays it. The engine's castling words
// parse to the opponent's codes 1..4 and are lifted to the engine's codes.
void play_word(const char* word, bool engine_move) {
  char text[TEXT_LINE_SIZE];
  std::snprintf(text, sizeof text, "%s", word);
  int32_t from = 0, to = 0;
  parse_move(text, &from, &to);
  if (engine_move && from < 5) {
    from += 128;
    to += 128;
  }
  apply_move(from, to);
}

}  // namespace

int64_t (*calendar_seconds)() = system_calendar_seconds;

void seed_book_random(uint32_t seed) { random_state = seed; }

int book_random() {
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<int>((random_state >> 16) & 0x7FFF);
}

int probe_book() {
  seed_book_random(static_cast<uint32_t>(calendar_seconds() % 32761));
  book_count = 0;
  std::FILE* f = open_own_book();
  if (f == nullptr) {
    book_tries = 0;
    return 0;
  }
  compute_keys();
  const int32_t key = low_key_word();
  {
    BookParsing book_parsing;
    char line[TEXT_LINE_SIZE];
    // Records are three lines: key, move, weight. An incomplete record at the
    // end of the file adds nothing; a key or weight that is not a number
    // makes its record count as not matching / weightless.
    while (read_text_line(f, line)) {
      int32_t record_key = 0;
      if (!parse_int32_line(line, &record_key) || record_key != key) {
        read_text_line(f, line);
        read_text_line(f, line);
        continue;
      }
      if (!read_text_line(f, line)) break;
      int32_t from = 0, to = 0;
      parse_move(line, &from, &to);
      if (from < 10) from += 128;
      if (to < 10) to += 128;
      if (!read_text_line(f, line)) break;
      int32_t weight = 0;
      if (!parse_int32_line(line, &weight) || weight < 1) continue;
      // Weight beyond the list's capacity is dropped: earlier records keep
      // their full share and the list never overflows.
      const int32_t room = BOOK_CAPACITY - book_count;
      const int32_t copies = weight < room ? weight : room;
      for (int32_t i = 0; i < copies; ++i) {
        book_from[book_count] = from;
        book_to[book_count] = to;
        ++book_count;
      }
    }
  }
  std::fclose(f);
  if (book_count < 3) {
    if (book_tries > 0) --book_tries;
    return 0;
  }
  const int entry = book_random() % book_count;
  chosen_from = book_from[entry];
  chosen_to = book_to[entry];
  last_book_move = move_number;
  return 1;
}

void convert_user_book() {
  const char* name = engine_colour == BLACK ? "book.b" : "book.w";
  if (std::FILE* existing = std::fopen(name, "rb")) {
    std::fclose(existing);
    return;
  }
  std::FILE* source = std::fopen("book.txt", "rb");
  if (source == nullptr) return;
  ReplacingFile out(name);
  if (!out.is_open()) {
    std::fclose(source);
    return;
  }
  BookParsing book_parsing;
  char line[TEXT_LINE_SIZE];
  char first[TEXT_LINE_SIZE];
  char second[TEXT_LINE_SIZE];
  while (read_text_line(source, line)) {
    if (line[0] == '!') {
      setup_position();
      continue;
    }
    char* first_begin = skip_blanks(line);
    char* first_end = word_end(first_begin);
    char* second_begin = skip_blanks(first_end);
    char* second_end = word_end(second_begin);
    // A line without two moves is not a move pair: it writes nothing and
    // leaves the line of play where it was.
    if (first_begin == first_end || second_begin == second_end) continue;
    copy_word(first_begin, first_end, first);
    copy_word(second_begin, second_end, second);
    build_piece_lists();
    if (engine_colour == BLACK) {
      play_word(first, false);
      compute_keys();
      std::fprintf(out.get(), "%ld\n", static_cast<long>(low_key_word()));
      play_word(second, true);
      // The rest of the source line as read; the last line of a file may
      // lack its line end, which is supplied so that records stay two lines.
      const size_t n = std::strlen(second_begin);
      std::fputs(second_begin, out.get());
      if (n == 0 || second_begin[n - 1] != '\n') std::fputc('\n', out.get());
    } else {
      compute_keys();
      std::fprintf(out.get(), "%ld\n", static_cast<long>(low_key_word()));
      play_word(first, true);
      play_word(second, false);
      std::fprintf(out.get(), "%s\n", first);
    }
  }
  std::fclose(source);
  out.commit();
}

}  // namespace tamsin
