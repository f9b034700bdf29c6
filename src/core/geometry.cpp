#include "core/geometry.h"

#include <cstdlib>

#include "core/board.h"

namespace tamsin {

uint8_t attack_map[24 * 128 * 128];
int32_t direction_of_table[155];
int32_t rank_distance[99 * 99];
int32_t file_distance[99 * 99];
int32_t king_tropism[99 * 99];
int32_t capture_order[32 * 32];

void init_distance_tables() {
  for (int i = 21; i <= 98; ++i) {
    for (int j = 21; j <= 98; ++j) {
      const int rd = std::abs(i / 10 - j / 10);
      const int fd = std::abs(i % 10 - j % 10);
      rank_distance[i * 99 + j] = rd;
      file_distance[i * 99 + j] = fd;
      king_tropism[i * 99 + j] = 12 * (5 - rd - fd);
    }
  }
}

namespace {

inline bool on_board(int t) { return t >= 21 && t <= 98 && board[t] != OFF_BOARD; }
inline void set_attack(int code, int from, int to) { attack_map[(code * 128 + from) * 128 + to] = 1; }

}  // namespace

void init_attack_tables() {
  for (uint8_t& v : attack_map) v = 0;
  for (int f = 21; f <= 98; ++f) {
    for (int d : KNIGHT_STEPS) {
      if (on_board(f + d)) {
        set_attack(E_KNIGHT, f, f + d);
        set_attack(O_KNIGHT, f, f + d);
      }
    }
    for (int d : ROOK_DIRECTIONS) {
      for (int t = f + d; on_board(t); t += d) {
        set_attack(E_ROOK, f, t);
        set_attack(O_ROOK, f, t);
        set_attack(E_QUEEN, f, t);
        set_attack(O_QUEEN, f, t);
        if (t == f + d) {
          set_attack(E_KING, f, t);
          set_attack(O_KING, f, t);
        }
      }
    }
    for (int d : BISHOP_DIRECTIONS) {
      for (int t = f + d; on_board(t); t += d) {
        set_attack(E_BISHOP, f, t);
        set_attack(O_BISHOP, f, t);
        set_attack(E_QUEEN, f, t);
        set_attack(O_QUEEN, f, t);
        if (t == f + d) {
          set_attack(E_KING, f, t);
          set_attack(O_KING, f, t);
          if (d == 9 || d == 11) set_attack(E_PAWN, f, t);
          else set_attack(O_PAWN, f, t);
        }
      }
    }
  }
  for (int& v : direction_of_table) v = 0;
  for (int n = 1; n <= 7; ++n) {
    direction_of_table[77 + n] = 1;
    direction_of_table[77 - n] = -1;
    direction_of_table[77 + 10 * n] = 10;
    direction_of_table[77 - 10 * n] = -10;
    direction_of_table[77 + 9 * n] = 9;
    direction_of_table[77 - 9 * n] = -9;
    direction_of_table[77 + 11 * n] = 11;
    direction_of_table[77 - 11 * n] = -11;
  }
}

void init_capture_order() {
  // Kind index: pawn, knight, bishop, rook, queen, king.
  static constexpr int kEngineCode[6] = {E_PAWN, E_KNIGHT, E_BISHOP, E_ROOK, E_QUEEN, E_KING};
  static constexpr int kOppCode[6] = {O_PAWN, O_KNIGHT, O_BISHOP, O_ROOK, O_QUEEN, O_KING};
  static constexpr int kAttackerTerm[6] = {1000, 800, 600, 400, 200, 100};
  for (int& v : capture_order) v = 0;
  for (int a = 0; a < 6; ++a) {
    for (int v = 0; v < 6; ++v) {
      const int score = v == 5 ? 29000 : 22000 + 1200 * v + kAttackerTerm[a];
      capture_order[kEngineCode[a] * 32 + kOppCode[v]] = score;
      capture_order[kOppCode[a] * 32 + kEngineCode[v]] = score;
    }
  }
}

void init_tables() {
  init_distance_tables();
  init_capture_order();
  setup_position();
  init_attack_tables();
}

}  // namespace tamsin
