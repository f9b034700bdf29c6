#include "core/geometry.h"

#include <cstdlib>

#include "core/board.h"

namespace tamsin {

CellSet attack_bits[ATTACK_KINDS][128];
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

inline bool on_board(int t) { return t >= 21 && t <= 98 && t % 10 != 0 && t % 10 != 9; }
inline void set_attack(AttackKind kind, int from, int to) {
  attack_bits[kind][from] |= CellSet{1} << to;
}

}  // namespace

static_assert(attack_kind_of_code[E_ROOK] == ROOK && attack_kind_of_code[E_KNIGHT] == KNIGHT &&
              attack_kind_of_code[E_BISHOP] == BISHOP && attack_kind_of_code[E_QUEEN] == QUEEN &&
              attack_kind_of_code[E_KING] == KING && attack_kind_of_code[E_PAWN] == PAWN_UP);
static_assert(attack_kind_of_code[O_ROOK] == ROOK && attack_kind_of_code[O_KNIGHT] == KNIGHT &&
              attack_kind_of_code[O_BISHOP] == BISHOP && attack_kind_of_code[O_QUEEN] == QUEEN &&
              attack_kind_of_code[O_KING] == KING && attack_kind_of_code[O_PAWN] == PAWN_DOWN);

void init_attack_tables() {
  for (auto& row : attack_bits)
    for (CellSet& reach : row) reach = 0;
  for (int f = 21; f <= 98; ++f) {
    for (int d : KNIGHT_STEPS) {
      if (on_board(f + d)) set_attack(KNIGHT, f, f + d);
    }
    for (int d : ROOK_DIRECTIONS) {
      for (int t = f + d; on_board(t); t += d) {
        set_attack(ROOK, f, t);
        set_attack(QUEEN, f, t);
        if (t == f + d) set_attack(KING, f, t);
      }
    }
    for (int d : BISHOP_DIRECTIONS) {
      for (int t = f + d; on_board(t); t += d) {
        set_attack(BISHOP, f, t);
        set_attack(QUEEN, f, t);
        if (t == f + d) {
          set_attack(KING, f, t);
          set_attack(d == 9 || d == 11 ? PAWN_UP : PAWN_DOWN, f, t);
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

void init_geometry_tables() {
  init_distance_tables();
  init_capture_order();
  init_attack_tables();
}

}  // namespace tamsin
