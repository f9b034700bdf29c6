#include "console/board_diagram.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <initializer_list>

namespace tamsin {

namespace {

// Piece codes 1..6 (white) and 9..14 (black) in order P N B R Q K.
constexpr const char* kLetters = "PNBRQK";
constexpr const char* kWhiteSymbols[] = {"\u2659", "\u2658", "\u2657", "\u2656", "\u2655", "\u2654"};
constexpr const char* kBlackSymbols[] = {"\u265F", "\u265E", "\u265D", "\u265C", "\u265B", "\u265A"};

std::string square_text(int piece, bool symbols) {
  if (piece == 0) return ".";
  const int k = rules::kind_of(piece) - 1;
  if (k < 0 || k > 5) return "?";
  const bool black = rules::colour_of(piece) == 1;
  if (symbols) return black ? kBlackSymbols[k] : kWhiteSymbols[k];
  const char c = kLetters[k];
  return std::string(1, black ? static_cast<char>(c - 'A' + 'a') : c);
}

bool names_utf8(const char* locale) {
  std::string s(locale);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s.find("utf-8") != std::string::npos || s.find("utf8") != std::string::npos;
}

}  // namespace

std::string board_diagram(const rules::Position& pos, bool symbols, const std::string& last_move, bool black_below) {
  std::string d = "  +-----------------+\n";
  for (int row = 0; row < 8; ++row) {
    const int rank = black_below ? row : 7 - row;
    d += static_cast<char>('1' + rank);
    d += " |";
    for (int column = 0; column < 8; ++column) {
      d += ' ';
      d += square_text(pos.sq[rules::square_of(black_below ? 7 - column : column, rank)], symbols);
    }
    d += " |\n";
  }
  d += black_below ? "  +-----------------+\n    h g f e d c b a\n" : "  +-----------------+\n    a b c d e f g h\n";
  d += pos.side == 0 ? "White to move" : "Black to move";
  d += "; last move: " + (last_move.empty() ? std::string("none") : last_move) + "\n";
  d += "FEN: " + rules::to_fen(pos) + "\n";
  return d;
}

bool terminal_shows_symbols() {
  if (::isatty(1) == 0) return false;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return names_utf8(value);
  }
  return false;
}

}  // namespace tamsin
