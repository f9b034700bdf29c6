#include "core/board.h"

#include <cstring>

#include "core/castle.h"

namespace tamsin {

int32_t board[BOARD_CELLS];
int32_t engine_king_sq;
int32_t opp_king_sq;
int32_t engine_piece_list[PIECE_LIST_SIZE] = {-1};
int32_t opp_piece_list[PIECE_LIST_SIZE] = {-1};
int32_t engine_list_end;
int32_t opp_list_end;
int32_t piece_value[NUM_CODES];
int32_t material_value[NUM_CODES];
Key zobrist[NUM_CODES * 128];
Key hash_key;
Key pawn_key;
int32_t engine_colour = WHITE;
int32_t castle_rights = CASTLE_BOTH_SIDES;
int32_t move_number = 0;
char engine_move_text[512][8];
char opp_move_text[512][8];
int32_t opp_promo_piece = O_QUEEN;
int32_t endgame_rules;
int32_t chosen_from;
int32_t chosen_to;
int32_t ply = 1;
int32_t depth_limit;

namespace {

constexpr int32_t kPieceValue[NUM_CODES] = {0,   0,   0,   0,   0,   0,    0,   0,   0,   500, 300,  300,
                                            900, 20000, 100, 0,   0,   100,  500, 300, 300, 900, 10000};
constexpr int32_t kMaterialValue[NUM_CODES] = {0,    0,     0,   0, 0, 0,   0,   0,   0,   600,  400,  400,
                                               1200, 20000, 100, 0, 0, 100, 600, 400, 400, 1200, 10000};

constexpr int32_t kZobristSeed[55] = {
    1410651636,  -1282190544, -797491673,  -1402822270, 1571949714,  -1041885012, -805072278,
    387949491,   -1697570559, 1981903553,  -1134715453, 129444464,   1851443344,  -138521391,
    224604922,   1455067070,  -341473812,  1460937157,  -1766604679, 317430674,   -1065612936,
    117491133,   832845075,   1961600170,  1321557429,  747750121,   545747446,   810476036,
    503334515,   -206822663,  -1470750741, -556714955,  -801213165,  -622433342,  29494241,
    1180928407,  -81342878,   33062851,    -1073651559, 1145213552,  -1336982399, -216298793,
    -2032305594, 65478801,    -1767758455, 1960622036,  315685891,   1196037864,  804614524,
    1421733266,  2017105031,  -412641396,  810735053,   384606609,   -1901105899};

// Additive lagged-Fibonacci generator; loaded from the seed on first use.
struct LaggedFibonacci {
  uint32_t x[55];
  int j = 23, k = 54;
  bool loaded = false;
  uint32_t next() {
    if (!loaded) {
      for (int i = 0; i < 55; ++i) x[i] = static_cast<uint32_t>(kZobristSeed[i]);
      loaded = true;
    }
    x[k] += x[j];
    uint32_t r = x[k];
    if (--j < 0) j = 54;
    if (--k < 0) k = 54;
    return r;
  }
};
LaggedFibonacci zobrist_generator;

// Back ranks: the engine's pieces on internal rank 1 from file 1 to 8.
constexpr int kEngineBackWhite[8] = {E_ROOK, E_KNIGHT, E_BISHOP, E_QUEEN, E_KING, E_BISHOP, E_KNIGHT, E_ROOK};
constexpr int kEngineBackBlack[8] = {E_ROOK, E_KNIGHT, E_BISHOP, E_KING, E_QUEEN, E_BISHOP, E_KNIGHT, E_ROOK};
constexpr int kOppBackWhite[8] = {O_ROOK, O_KNIGHT, O_BISHOP, O_QUEEN, O_KING, O_BISHOP, O_KNIGHT, O_ROOK};
constexpr int kOppBackBlack[8] = {O_ROOK, O_KNIGHT, O_BISHOP, O_KING, O_QUEEN, O_BISHOP, O_KNIGHT, O_ROOK};

}  // namespace

void setup_position() {
  for (int i = 0; i < BOARD_CELLS; ++i) board[i] = OFF_BOARD;
  const bool white = engine_colour != BLACK;
  const int* eback = white ? kEngineBackWhite : kEngineBackBlack;
  const int* oback = white ? kOppBackWhite : kOppBackBlack;
  for (int f = 1; f <= 8; ++f) {
    board[20 + f] = eback[f - 1];
    board[30 + f] = E_PAWN;
    for (int r = 40; r <= 70; r += 10) board[r + f] = EMPTY;
    board[80 + f] = O_PAWN;
    board[90 + f] = oback[f - 1];
  }
  board[129] = 0;
  board[131] = 0;
  std::memcpy(piece_value, kPieceValue, sizeof piece_value);
  std::memcpy(material_value, kMaterialValue, sizeof material_value);
}

void build_piece_lists() {
  int n = 0;
  for (int s = 98; s >= 21; --s) {
    if (is_engine_piece(board[s]) && n < PIECE_LIST_SIZE - 1) {
      engine_piece_list[n++] = s;
      if (board[s] == E_KING) engine_king_sq = s;
    }
  }
  engine_piece_list[n] = -1;
  engine_list_end = n;
  n = 0;
  for (int s = 21; s <= 98; ++s) {
    if (is_opp_piece(board[s]) && n < PIECE_LIST_SIZE - 1) {
      opp_piece_list[n++] = s;
      if (board[s] == O_KING) opp_king_sq = s;
    }
  }
  opp_piece_list[n] = -1;
  opp_list_end = n;
}

void compute_keys() {
  hash_key = Key{};
  pawn_key = Key{};
  for (int s = 21; s <= 98; ++s) {
    const int c = board[s];
    if ((c & SIDE_BITS) == 0 || c == OFF_BOARD) continue;
    hash_key ^= zobrist[c * 128 + s];
    if (c == E_PAWN || c == O_PAWN) pawn_key ^= zobrist[c * 128 + s];
  }
}

void init_zobrist() {
  // The table is filled once per process; later calls keep it, so the keys
  // never change while the process lives.
  static bool filled = false;
  if (filled) return;
  filled = true;
  static constexpr int kRows[12] = {9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22};
  for (int row : kRows) {
    for (int s = 21; s <= 98; ++s) {
      zobrist[row * 128 + s].lo = zobrist_generator.next();
      zobrist[row * 128 + s].hi = zobrist_generator.next();
    }
  }
}

void apply_move(int from, int to) {
  if (from < 0 || from >= BOARD_CELLS || to < 0 || to >= BOARD_CELLS) return;
  if (to < 29 && board[from] == O_PAWN) board[from] = opp_promo_piece;
  if (board[from] == E_PAWN && to > 90) board[from] = E_QUEEN;
  if (is_opp_castle_code(from)) {
    const CastleSquares& g = opp_castle(from);
    board[g.king_from] = EMPTY;
    board[g.rook_from] = EMPTY;
    board[g.king_to] = O_KING;
    board[g.rook_to] = O_ROOK;
    return;
  }
  if (from > 128) {
    if (from > CASTLE_BLACK_QUEEN) return;
    make_castle(from);
    castle_rights = 0;
    return;
  }
  board[to] = board[from];
  board[from] = EMPTY;
}

int scale_material() {
  material_value[O_PAWN] = 100;
  material_value[O_ROOK] = 600;
  material_value[O_KNIGHT] = 400;
  material_value[O_BISHOP] = 400;
  material_value[O_QUEEN] = 1200;
  material_value[O_KING] = 10000;
  const MaterialCount m = count_material();
  int e = 0, o = 0;
  for (int c = 0; c < NUM_CODES; ++c) {
    if (is_engine_piece(c)) e += m.of[c] * material_value[c];
    else if (is_opp_piece(c)) o += m.of[c] * material_value[c];
  }
  const int e1 = e - 19999;
  const int o1 = o - 9999;
  for (int c = O_ROOK; c <= O_KING; ++c) {
    const int v = material_value[c];
    // o1 is at least 1 while the opponent king is on the board; guard the
    // division all the same so a kingless test position cannot trap.
    int t = o1 != 0 ? static_cast<int>(static_cast<int64_t>(v) * e1 / o1) : v;
    t = (t + v) / 2;
    t = (t + v) / 2;
    material_value[c] = t;
  }
  return e1 - o1;
}

MaterialCount count_material() {
  MaterialCount m;
  for (int s = 21; s <= 98; ++s) {
    const int c = board[s];
    if (c == OFF_BOARD || c < 0 || c >= NUM_CODES) continue;
    ++m.of[c];
    const int colour_bit = 1 << ((s / 10 + s % 10) & 1);
    if (c == E_BISHOP) m.engine_bishop_colours |= colour_bit;
    if (c == O_BISHOP) m.opp_bishop_colours |= colour_bit;
  }
  return m;
}

void classify_endgame() {
  const MaterialCount m = count_material();
  const int engine_minor_major = m.of[E_ROOK] + m.of[E_KNIGHT] + m.of[E_BISHOP];
  const int opp_minor_major = m.of[O_ROOK] + m.of[O_KNIGHT] + m.of[O_BISHOP];
  endgame_rules = 1;
  if ((m.of[E_QUEEN] > 0 && m.of[O_QUEEN] > 0) || engine_minor_major > 3 || opp_minor_major > 3) endgame_rules = 0;
}

}  // namespace tamsin
