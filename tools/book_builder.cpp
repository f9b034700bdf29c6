// Builds the engine's opening books from lines of play in coordinate notation
// (one game per line or spread over lines; PGN tags, comments, move numbers and
// results are skipped; moves are like e2e4, castling as the king's two-square
// move, promotions with a fifth letter). tools/build_books.sh feeds it the ECO
// classification lines.
//
// For each colour the lines are replayed on the engine-oriented board (rotated
// for the black book) and every (position, move) with that colour to move is
// counted once per line through it. Lines that leave that colour two pawns or
// more behind at their end are sacrificial and are not counted for it. A move
// goes into the book when its count reaches --min (default 4) and at least
// 1/--share (default 1/20) of the count of the most frequent move of the same
// position; its weight is its count. Only positions that can be reached from
// the initial position by book moves of the engine (and any opponent move of
// the lines) are written, and only when their weights add up to at least 3,
// the least the engine plays from. Records are sorted by key, then by weight.
//
// A line is followed only while the engine's board can follow it: it ends
// before an en-passant capture (the board keeps no en-passant state), before an
// engine double pawn push beside an opponent pawn (the engine's generator never
// produces one) and before an engine promotion to anything but a queen.
//
// The moves come from lines that were replayed and checked by the program that
// wrote them; on top of that every move must fit the board here (a piece of
// the side to move on its from-square, no own piece on its to-square), and two
// positions with the same low key word stop the build.
//
//   book_builder [--min N] [--share D] [--report [--report-depth N]] lines.txt out.w out.b
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game_worker.h"
#include "book/text_file.h"
#include "core/board.h"
#include "core/geometry.h"

using namespace tamsin;

namespace {

int min_count = 4;
int share_divisor = 20;
int report_depth = 4;
bool want_report = false;

struct Move {
  int from_file, from_rank, to_file, to_rank;  // real coordinates, 1..8
  char promotion;                              // 0 or q/r/b/n
  std::string text;
};

using Line = std::vector<Move>;

bool parse_coordinate_move(const std::string& t, Move* m) {
  if (t.size() != 4 && t.size() != 5) return false;
  if (t[0] < 'a' || t[0] > 'h' || t[2] < 'a' || t[2] > 'h') return false;
  if (t[1] < '1' || t[1] > '8' || t[3] < '1' || t[3] > '8') return false;
  m->from_file = t[0] - 'a' + 1;
  m->from_rank = t[1] - '0';
  m->to_file = t[2] - 'a' + 1;
  m->to_rank = t[3] - '0';
  m->promotion = 0;
  if (t.size() == 5) {
    if (std::strchr("qrbn", t[4]) == nullptr) return false;
    m->promotion = t[4];
  }
  m->text = t.substr(0, 4);
  return true;
}

bool is_result(const std::string& t) { return t == "*" || t == "1-0" || t == "0-1" || t == "1/2-1/2"; }

// Reads all lines of play. A game ends at its result token or at a tag line
// that follows moves.
std::vector<Line> read_lines(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "cannot read " << path << "\n";
    std::exit(1);
  }
  std::vector<Line> lines;
  Line current;
  std::string text_line;
  int comment_depth = 0;
  auto finish = [&]() {
    if (!current.empty()) lines.push_back(current);
    current.clear();
  };
  while (std::getline(in, text_line)) {
    if (comment_depth == 0 && !text_line.empty() && text_line[0] == '[') {
      finish();
      continue;
    }
    std::string cleaned;
    for (char c : text_line) {
      if (c == '{') ++comment_depth;
      else if (c == '}') { if (comment_depth > 0) --comment_depth; }
      else if (comment_depth == 0) cleaned += c;
    }
    std::istringstream words(cleaned);
    std::string w;
    while (words >> w) {
      if (is_result(w)) {
        finish();
        continue;
      }
      Move m;
      if (parse_coordinate_move(w, &m)) {
        current.push_back(m);
        continue;
      }
      // Move numbers ("1.", "12...") and annotation glyphs carry no move.
      if (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '$') continue;
      std::cerr << "unexpected token '" << w << "'\n";
      std::exit(1);
    }
  }
  finish();
  return lines;
}

int internal(int file, int rank) {
  const int real = 10 * (rank + 1) + file;
  return engine_colour == BLACK ? 119 - real : real;
}

// One move of a line on the engine-oriented board.
struct Step {
  int from = 0, to = 0;
  std::string book_text;  // the move as the book writes it
  bool stop = false;      // the line cannot be followed beyond this point
};

Step translate(const Move& m, bool engine_moves) {
  Step s;
  s.from = internal(m.from_file, m.from_rank);
  s.to = internal(m.to_file, m.to_rank);
  s.book_text = m.text;
  const int piece = board[s.from];
  const int own_bit = engine_moves ? ENGINE_BIT : OPP_BIT;
  if (piece == OFF_BOARD || (piece & own_bit) == 0 || (board[s.to] != EMPTY && (board[s.to] & own_bit) != 0)) {
    std::cerr << "move " << m.text << " does not fit the board\n";
    std::exit(1);
  }
  const bool king = piece == (engine_moves ? E_KING : O_KING);
  if (king && m.from_file == 5 && std::abs(m.to_file - m.from_file) == 2 && m.from_rank == m.to_rank) {
    const bool king_side = m.to_file == 7;
    const bool white_moves = m.from_rank == 1;
    if (engine_moves) {
      s.from = s.to = white_moves ? (king_side ? CASTLE_WHITE_KING : CASTLE_WHITE_QUEEN)
                                  : (king_side ? CASTLE_BLACK_KING : CASTLE_BLACK_QUEEN);
    } else {
      s.from = s.to = white_moves ? (king_side ? OPP_CASTLE_WHITE_KING : OPP_CASTLE_WHITE_QUEEN)
                                  : (king_side ? OPP_CASTLE_BLACK_KING : OPP_CASTLE_BLACK_QUEEN);
    }
    s.book_text = king_side ? "OO" : "OOO";
    return s;
  }
  const bool pawn = piece == (engine_moves ? E_PAWN : O_PAWN);
  // The board keeps no en-passant state, so an en-passant capture would
  // leave the captured pawn standing; the line ends before it.
  if (pawn && m.from_file != m.to_file && board[s.to] == EMPTY) s.stop = true;
  // The engine never pushes a pawn two squares to stand beside an opponent
  // pawn (its generator leaves that move out, so no en-passant capture can
  // follow); the engine cannot follow such a line.
  if (engine_moves && pawn && std::abs(s.to - s.from) == 20 && (board[s.to - 1] == O_PAWN || board[s.to + 1] == O_PAWN))
    s.stop = true;
  if (m.promotion != 0) {
    if (engine_moves && m.promotion != 'q') s.stop = true;  // the engine always promotes to a queen
    if (!engine_moves) {
      opp_promo_piece = m.promotion == 'r' ? O_ROOK : m.promotion == 'b' ? O_BISHOP : m.promotion == 'n' ? O_KNIGHT : O_QUEEN;
    }
  }
  return s;
}

struct Position {
  uint32_t key_hi = 0;
  std::map<std::string, int> counts;  // move text -> number of lines
  std::set<std::string> kept;
  int kept_total = 0;
  bool reachable = false;
  std::string first_line;  // the moves of the first line that reached it
};

// Material of the engine minus the opponent's, kings excluded, in pawns of 100.
int material_balance() {
  int balance = 0;
  for (int sq = 21; sq <= 98; ++sq) {
    const int c = board[sq];
    if (c == OFF_BOARD || c == E_KING || c == O_KING) continue;
    if (c & ENGINE_BIT) balance += piece_value[c];
    else if (c & OPP_BIT) balance -= piece_value[c];
  }
  return balance;
}

// Replays one line for the colour and calls visit(position key, move, moves
// so far) at each position with the engine to move; visit returns false to
// leave the line. Returns the engine's material balance at the end of the
// line and one ply before it.
template <typename Visit>
std::pair<int, int> replay_line(const Line& line, int colour, Visit visit) {
  engine_colour = colour;
  setup_position();
  build_piece_lists();
  opp_promo_piece = O_QUEEN;
  std::string so_far;
  int before = 0, now = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const bool white_moves = i % 2 == 0;
    const bool engine_moves = white_moves == (colour == WHITE);
    const Step s = translate(line[i], engine_moves);
    if (s.stop) break;
    if (engine_moves) {
      compute_keys();
      if (!visit(hash_key, s.book_text, so_far)) break;
    }
    apply_move(s.from, s.to);
    before = now;
    now = material_balance();
    so_far += (so_far.empty() ? "" : " ") + line[i].text;
  }
  return {before, now};
}

// A line that leaves the engine two pawns or more behind, both at its end and
// one ply before (so a recapture still to come does not count), is a
// sacrificial line for that colour: its moves do not go into that colour's
// book.
bool sound_for(const Line& line, int colour) {
  const auto [before, now] = replay_line(line, colour, [](const Key&, const std::string&, const std::string&) { return true; });
  return before > -200 || now > -200;
}

std::map<uint32_t, Position> build(const std::vector<Line>& lines, int colour) {
  std::map<uint32_t, Position> book;
  std::vector<Line> sound;
  for (const Line& line : lines) {
    if (sound_for(line, colour)) {
      sound.push_back(line);
    } else if (want_report) {
      std::printf("sacrificial for %s:", colour == WHITE ? "white" : "black");
      for (const Move& m : line) std::printf(" %s", m.text.c_str());
      std::printf("\n");
    }
  }
  // Count, and make sure that no two positions share a low key word.
  for (const Line& line : sound) replay_line(line, colour, [&](const Key& key, const std::string& move, const std::string& so_far) {
    auto [it, fresh] = book.try_emplace(key.lo);
    if (fresh) {
      it->second.key_hi = key.hi;
      it->second.first_line = so_far;
    } else if (it->second.key_hi != key.hi) {
      std::cerr << "two positions share the low key word " << key.lo << "\n";
      std::exit(1);
    }
    ++it->second.counts[move];
    return true;
  });
  for (auto& [lo, p] : book) {
    int top = 0;
    for (const auto& [move, n] : p.counts) top = std::max(top, n);
    for (const auto& [move, n] : p.counts) {
      if (n >= min_count && static_cast<long>(n) * share_divisor >= top) {
        p.kept.insert(move);
        p.kept_total += n;
      }
    }
    if (p.kept_total < 3) {
      p.kept.clear();
      p.kept_total = 0;
    }
  }
  // Reachability by book moves, to a fixed point (transpositions can make a
  // position reachable through a line replayed earlier).
  for (bool grown = true; grown;) {
    grown = false;
    for (const Line& line : sound) {
      bool on_book_path = true;
      replay_line(line, colour, [&](const Key& key, const std::string& move, const std::string&) {
        Position& p = book[key.lo];
        if (!on_book_path && !p.reachable) return false;
        if (!p.reachable) {
          p.reachable = true;
          grown = true;
        }
        on_book_path = p.kept.count(move) != 0;
        return true;
      });
    }
  }
  return book;
}

int write_book(const std::map<uint32_t, Position>& book, const char* path) {
  struct Record {
    int32_t key;
    std::string move;
    int weight;
  };
  std::vector<Record> records;
  for (const auto& [lo, p] : book) {
    if (!p.reachable) continue;
    for (const std::string& move : p.kept) records.push_back({static_cast<int32_t>(lo), move, p.counts.at(move)});
  }
  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.move < b.move;
  });
  ReplacingFile out(path);
  if (!out.is_open()) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
  for (const Record& r : records) std::fprintf(out.get(), "%d\n%s\n%d\n", r.key, r.move.c_str(), r.weight);
  if (!out.commit()) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
  return static_cast<int>(records.size());
}

void report(const std::map<uint32_t, Position>& book, const char* name) {
  std::printf("== %s: positions first reached within %d plies\n", name, report_depth);
  for (const auto& [lo, p] : book) {
    if (!p.reachable || p.kept.empty()) continue;
    if (std::count(p.first_line.begin(), p.first_line.end(), ' ') >= report_depth) continue;
    std::printf("%d [%s] ", static_cast<int32_t>(lo), p.first_line.empty() ? "start" : p.first_line.c_str());
    std::vector<std::pair<int, std::string>> moves;
    for (const std::string& m : p.kept) moves.push_back({p.counts.at(m), m});
    std::sort(moves.rbegin(), moves.rend());
    for (const auto& [n, m] : moves) std::printf(" %s:%d", m.c_str(), n);
    std::printf("   (dropped:");
    for (const auto& [m, n] : p.counts)
      if (!p.kept.count(m)) std::printf(" %s:%d", m.c_str(), n);
    std::printf(")\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--min") == 0 && i + 1 < argc) min_count = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--share") == 0 && i + 1 < argc) share_divisor = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--report") == 0) want_report = true;
    else if (std::strcmp(argv[i], "--report-depth") == 0 && i + 1 < argc) report_depth = std::atoi(argv[++i]);
    else files.push_back(argv[i]);
  }
  if (files.size() != 3 || min_count < 1 || share_divisor < 1) {
    std::cerr << "usage: book_builder [--min N] [--share D] [--report] lines.txt out.w out.b\n";
    return 2;
  }
  init_tables();
  const std::vector<Line> lines = read_lines(files[0]);
  const auto white = build(lines, WHITE);
  const auto black = build(lines, BLACK);
  const int nw = write_book(white, files[1]);
  const int nb = write_book(black, files[2]);
  std::printf("%zu lines; %s: %d records; %s: %d records\n", lines.size(), files[1], nw, files[2], nb);
  if (want_report) {
    report(white, files[1]);
    report(black, files[2]);
  }
  return 0;
}
