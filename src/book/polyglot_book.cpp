// Reading, checking and probing a .bin opening book.
#include "book/polyglot_book.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "book/polyglot_key.h"

namespace tamsin::polyglot {

namespace {

constexpr int PROMO_SHIFT = 12;
constexpr int MAX_PROMO_CODE = 4;  // 1 knight .. 4 queen

uint64_t read_big_endian(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

int code_from(uint16_t code) { return (code >> 6) & 63; }
int code_to(uint16_t code) { return code & 63; }
int code_promo(uint16_t code) { return (code >> PROMO_SHIFT) & 7; }

// The king's home square and its two-square castling targets, by the rook's
// square it "takes" in the book's encoding.
struct CastleCode {
  int king_from, rook_sq, king_to;
};
constexpr CastleCode CASTLE_CODES[4] = {{4, 7, 6}, {4, 0, 2}, {60, 63, 62}, {60, 56, 58}};

}  // namespace

bool decode_move(const rules::Position& pos, uint16_t code, rules::Move* out) {
  const int from = code_from(code), to = code_to(code), promo = code_promo(code);
  if (promo > MAX_PROMO_CODE) return false;
  rules::Move m{static_cast<uint8_t>(from), static_cast<uint8_t>(to),
                static_cast<uint8_t>(promo == 0 ? 0 : promo + 1)};
  const int king = rules::make_piece(pos.side, rules::KING), rook = rules::make_piece(pos.side, rules::ROOK);
  for (const CastleCode& c : CASTLE_CODES)
    if (from == c.king_from && to == c.rook_sq && pos.sq[from] == king && pos.sq[to] == rook && promo == 0)
      m.to = static_cast<uint8_t>(c.king_to);
  if (!rules::is_legal(pos, m)) return false;
  *out = m;
  return true;
}

uint16_t encode_move(const rules::Position& pos, rules::Move move) {
  int to = move.to;
  if (rules::kind_of(pos.sq[move.from]) == rules::KING)
    for (const CastleCode& c : CASTLE_CODES)
      if (move.from == c.king_from && move.to == c.king_to) to = c.rook_sq;
  const int promo = move.promo == 0 ? 0 : move.promo - 1;
  return static_cast<uint16_t>((promo << PROMO_SHIFT) | (move.from << 6) | to);
}

bool Book::parse(std::span<const uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    *error = "the file holds no entries";
    return false;
  }
  if (bytes.size() % ENTRY_BYTES != 0) {
    *error = "the file is truncated: " + std::to_string(bytes.size()) + " bytes is not a whole number of " +
             std::to_string(ENTRY_BYTES) + "-byte entries";
    return false;
  }
  std::vector<Entry> entries(bytes.size() / ENTRY_BYTES);
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint8_t* p = bytes.data() + i * ENTRY_BYTES;
    Entry& e = entries[i];
    e.key = read_big_endian(p, 8);
    e.move = static_cast<uint16_t>(read_big_endian(p + 8, 2));
    e.weight = static_cast<uint16_t>(read_big_endian(p + 10, 2));
    if (code_promo(e.move) > MAX_PROMO_CODE || code_from(e.move) == code_to(e.move)) {
      *error = "the file is malformed: entry " + std::to_string(i + 1) + " holds no move";
      return false;
    }
    if (i > 0 && e.key < entries[i - 1].key) {
      *error = "the file is not sorted by key (entry " + std::to_string(i + 1) + ")";
      return false;
    }
  }
  entries_ = std::move(entries);
  return true;
}

bool Book::load(const std::string& path, std::string* error) {
  std::error_code ec;
  const std::filesystem::path file(path);
  // Only a regular file: a pipe or a device would block or never end.
  if (!std::filesystem::is_regular_file(file, ec)) {
    *error = std::filesystem::exists(file, ec) ? "not a regular file" : "no such file";
    return false;
  }
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    *error = "its size cannot be read";
    return false;
  }
  if (size > static_cast<uintmax_t>(MAX_BOOK_BYTES)) {
    *error = "the file is larger than " + std::to_string(MAX_BOOK_BYTES >> 20) + " MB";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *error = "the file cannot be opened";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
  // A file that grew since its size was read is read short: refused too.
  const bool whole = got == bytes.size() && std::fgetc(f) == EOF;
  std::fclose(f);
  if (!whole) {
    *error = "the file changed or could not be read whole";
    return false;
  }
  return parse(bytes, error);
}

std::vector<Candidate> Book::candidates(const rules::Position& pos) const {
  std::vector<Candidate> found;
  const uint64_t key = book_key(pos);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const Entry& e, uint64_t k) { return e.key < k; });
  for (; it != entries_.end() && it->key == key; ++it) {
    rules::Move m;
    if (decode_move(pos, it->move, &m)) found.push_back(Candidate{m, it->weight});
  }
  return found;
}

bool Book::choose(const rules::Position& pos, Choice choice, uint32_t random, rules::Move* out) const {
  const std::vector<Candidate> found = candidates(pos);
  uint64_t total = 0;
  const Candidate* best = nullptr;
  for (const Candidate& c : found) {
    total += c.weight;
    if (c.weight > 0 && (best == nullptr || c.weight > best->weight)) best = &c;
  }
  if (best == nullptr) return false;
  if (choice == Choice::Best) {
    *out = best->move;
    return true;
  }
  uint64_t pick = random % total;
  for (const Candidate& c : found) {
    if (pick < c.weight) {
      *out = c.move;
      return true;
    }
    pick -= c.weight;
  }
  return false;  // not reached: the picks cover the total
}

}  // namespace tamsin::polyglot
