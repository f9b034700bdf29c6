#include "core/geometry.h"

#include "core/board.h"

namespace tamsin {

namespace {

constexpr int abs_of(int v) { return v < 0 ? -v : v; }

constexpr void fill_distances(GeometryTables& g) {
  for (int i = 21; i <= 98; ++i) {
    for (int j = 21; j <= 98; ++j) {
      const int rd = abs_of(i / 10 - j / 10);
      const int fd = abs_of(i % 10 - j % 10);
      g.rank_distance[i * 99 + j] = rd;
      g.file_distance[i * 99 + j] = fd;
      g.king_tropism[i * 99 + j] = 12 * (5 - rd - fd);
    }
  }
}

constexpr bool on_board(int t) { return t >= 21 && t <= 98 && t % 10 != 0 && t % 10 != 9; }
constexpr void set_attack(GeometryTables& g, AttackKind kind, int from, int to) {
  g.attack_bits[kind][from] |= CellSet{1} << to;
}

static_assert(attack_kind_of_code[E_ROOK] == ROOK && attack_kind_of_code[E_KNIGHT] == KNIGHT &&
              attack_kind_of_code[E_BISHOP] == BISHOP && attack_kind_of_code[E_QUEEN] == QUEEN &&
              attack_kind_of_code[E_KING] == KING && attack_kind_of_code[E_PAWN] == PAWN_UP);
static_assert(attack_kind_of_code[O_ROOK] == ROOK && attack_kind_of_code[O_KNIGHT] == KNIGHT &&
              attack_kind_of_code[O_BISHOP] == BISHOP && attack_kind_of_code[O_QUEEN] == QUEEN &&
              attack_kind_of_code[O_KING] == KING && attack_kind_of_code[O_PAWN] == PAWN_DOWN);

constexpr void fill_attacks(GeometryTables& g) {
  for (int f = 21; f <= 98; ++f) {
    for (int d : KNIGHT_STEPS) {
      if (on_board(f + d)) set_attack(g, KNIGHT, f, f + d);
    }
    for (int d : ROOK_DIRECTIONS) {
      for (int t = f + d; on_board(t); t += d) {
        set_attack(g, ROOK, f, t);
        set_attack(g, QUEEN, f, t);
        if (t == f + d) set_attack(g, KING, f, t);
      }
    }
    for (int d : BISHOP_DIRECTIONS) {
      for (int t = f + d; on_board(t); t += d) {
        set_attack(g, BISHOP, f, t);
        set_attack(g, QUEEN, f, t);
        if (t == f + d) {
          set_attack(g, KING, f, t);
          set_attack(g, d == 9 || d == 11 ? PAWN_UP : PAWN_DOWN, f, t);
        }
      }
    }
  }
  for (int n = 1; n <= 7; ++n) {
    g.direction_of_table[77 + n] = 1;
    g.direction_of_table[77 - n] = -1;
    g.direction_of_table[77 + 10 * n] = 10;
    g.direction_of_table[77 - 10 * n] = -10;
    g.direction_of_table[77 + 9 * n] = 9;
    g.direction_of_table[77 - 9 * n] = -9;
    g.direction_of_table[77 + 11 * n] = 11;
    g.direction_of_table[77 - 11 * n] = -11;
  }
}

constexpr void fill_capture_order(GeometryTables& g) {
  // Kind index: pawn, knight, bishop, rook, queen, king.
  constexpr int kEngineCode[6] = {E_PAWN, E_KNIGHT, E_BISHOP, E_ROOK, E_QUEEN, E_KING};
  constexpr int kOppCode[6] = {O_PAWN, O_KNIGHT, O_BISHOP, O_ROOK, O_QUEEN, O_KING};
  constexpr int kAttackerTerm[6] = {1000, 800, 600, 400, 200, 100};
  for (int a = 0; a < 6; ++a) {
    for (int v = 0; v < 6; ++v) {
      const int score = v == 5 ? 29000 : 22000 + 1200 * v + kAttackerTerm[a];
      g.capture_order[kEngineCode[a] * 32 + kOppCode[v]] = score;
      g.capture_order[kOppCode[a] * 32 + kEngineCode[v]] = score;
    }
  }
}

constexpr GeometryTables make_geometry() {
  GeometryTables g;
  fill_distances(g);
  fill_capture_order(g);
  fill_attacks(g);
  return g;
}

}  // namespace

constexpr GeometryTables geometry = make_geometry();

}  // namespace tamsin
