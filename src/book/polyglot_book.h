// A .bin opening book: 16-byte entries sorted by key, read whole and checked
// once, then looked up by position; its moves are played only when legal.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "rules/chess.h"

namespace tamsin::polyglot {

constexpr int ENTRY_BYTES = 16;
// Larger files are refused rather than read into memory.
constexpr int64_t MAX_BOOK_BYTES = int64_t{256} << 20;

struct Entry {
  uint64_t key = 0;
  uint16_t move = 0;
  uint16_t weight = 0;
};

// A book move of a position: the legal move and its entry's weight.
struct Candidate {
  rules::Move move;
  uint16_t weight = 0;
};

enum class Choice {
  Weighted,  // at random, each move as likely as its share of the weight
  Best,      // the move of the greatest weight (the first such entry)
};

// The legal move of `pos` that the entry's move code names, the king taking
// its own rook read as castling; false when the code names no legal move.
bool decode_move(const rules::Position& pos, uint16_t code, rules::Move* out);
// The code of a legal move of `pos` (castling as the king taking its rook).
uint16_t encode_move(const rules::Position& pos, rules::Move move);

class Book {
 public:
  // Reads and checks the file. On refusal (no such regular file, too large,
  // empty, a partial entry, keys out of order, an entry holding no move)
  // returns false with the reason in *error, and the book is as before.
  bool load(const std::string& path, std::string* error);
  // The same checks over a file's bytes.
  bool parse(std::span<const uint8_t> bytes, std::string* error);

  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  // The position's entries whose moves are legal, in file order.
  std::vector<Candidate> candidates(const rules::Position& pos) const;
  // One of the position's legal book moves of nonzero weight: by `choice`,
  // `random` (any 32-bit value) picking among weighted moves. False when the
  // book has none.
  bool choose(const rules::Position& pos, Choice choice, uint32_t random, rules::Move* out) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace tamsin::polyglot
