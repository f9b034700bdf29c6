// The book and learning-file readers on arbitrary file contents. The input is
// cut in three at the first two 0xFF bytes: the engine's own book, a user's
// "book.txt" (converted to "book.w"/"book.b"), and the learning file. The
// first byte's low bit picks the engine's colour. The whole input is also
// read as a .bin book, and every move code of it decoded in two positions.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "book/book.h"
#include "book/polyglot_book.h"
#include "rules/chess.h"
#include "console/game.h"
#include "engine/reset.h"
#include "book/learn.h"
#include "core/board.h"
#include "fuzz_common.h"

using namespace tamsin;

namespace {

void write_file(const char* name, const uint8_t* p, size_t n) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) ::abort();
  if (n > 0 && std::fwrite(p, 1, n, f) != n) ::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::init_once();
  const int colour = size > 0 && (data[0] & 1) ? BLACK : WHITE;
  const uint8_t* parts[3] = {data, data, data};
  size_t lengths[3] = {0, 0, 0};
  size_t start = size > 0 ? 1 : 0, part = 0;
  for (size_t i = start; i <= size; ++i) {
    if (i == size || (data[i] == 0xFF && part < 2)) {
      parts[part] = data + start;
      lengths[part] = i - start;
      ++part;
      start = i + 1;
      if (i == size) break;
    }
  }
  const bool white = colour == WHITE;
  write_file(white ? "tamsbook.w" : "tamsbook.b", parts[0], lengths[0]);
  write_file("book.txt", parts[1], lengths[1]);
  write_file(white ? "learn.w" : "learn.b", parts[2], lengths[2]);
  std::remove(white ? "book.w" : "book.b");

  engine_colour = colour;
  setup_position();
  build_piece_lists();
  compute_keys();
  reset_game_state();
  last_book_move = 0;
  read_learning();
  convert_user_book();
  seed_book_random(1);
  probe_book();
  // A converted user book must be readable again as a book.
  std::FILE* converted = std::fopen(white ? "book.w" : "book.b", "r");
  if (converted != nullptr) std::fclose(converted);
  write_learning();

  polyglot::Book bin;
  std::string error;
  if (bin.parse({data, size}, &error)) {
    static const rules::Position positions[2] = {
        rules::start_position(),
        [] {
          rules::Position p;
          std::string why;
          rules::parse_fen("r3k2r/pPpp1ppp/8/3Pp3/8/8/P1PPPPPP/R3K2R w KQkq e6 0 1", &p, &why);
          return p;
        }()};
    for (size_t i = 0; i + polyglot::ENTRY_BYTES <= size; i += polyglot::ENTRY_BYTES) {
      const uint16_t code = static_cast<uint16_t>(data[i + 8] << 8 | data[i + 9]);
      for (const rules::Position& pos : positions) {
        rules::Move m;
        if (polyglot::decode_move(pos, code, &m) && !rules::is_legal(pos, m)) ::abort();
      }
    }
    rules::Move m;
    bin.choose(positions[0], polyglot::Choice::Weighted, static_cast<uint32_t>(size), &m);
  }
  return 0;
}
