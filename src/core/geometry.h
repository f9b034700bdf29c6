// Lookup tables of the mailbox geometry, computed when the program is compiled:
// steps, distances between squares and the capture-order scores.
#pragma once
#include <cstdint>

namespace tamsin {

// Steps on the mailbox board (ranks 10 apart), in the order the generators
// try them, which decides the order of generated moves. Every other walk over
// lines and steps takes them from here.
inline constexpr int ROOK_DIRECTIONS[4] = {10, 1, -1, -10};
inline constexpr int BISHOP_DIRECTIONS[4] = {11, -9, -11, 9};
// The rook's directions, then the bishop's.
inline constexpr int QUEEN_DIRECTIONS[8] = {ROOK_DIRECTIONS[0],   ROOK_DIRECTIONS[1],   ROOK_DIRECTIONS[2],
                                            ROOK_DIRECTIONS[3],   BISHOP_DIRECTIONS[0], BISHOP_DIRECTIONS[1],
                                            BISHOP_DIRECTIONS[2], BISHOP_DIRECTIONS[3]};
inline constexpr int KNIGHT_STEPS[8] = {8, -8, 12, -12, 19, -19, 21, -21};
inline constexpr int KING_STEPS[8] = {9, 10, 11, 1, -9, -10, -11, -1};

// Empty-board attacks by reach kind: attack_bits[kind][from] holds bit `to`
// for each cell reached. Codes of the two sides that reach alike (all but the pawns)
// share a kind, so the whole table is 14 KB and stays in the first-level cache.
enum AttackKind : uint8_t { NO_REACH, PAWN_UP, PAWN_DOWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, ATTACK_KINDS };
// Bishops, rooks and queens reach along lines that pieces between can block.
constexpr bool is_slider_kind(int kind) { return kind >= BISHOP && kind <= QUEEN; }
__extension__ typedef unsigned __int128 CellSet;  // bit c for board cell c (0..127)
inline constexpr uint8_t attack_kind_of_code[24] = {
    NO_REACH, NO_REACH,  NO_REACH, NO_REACH, NO_REACH, NO_REACH, NO_REACH, NO_REACH,
    NO_REACH, ROOK,      KNIGHT,   BISHOP,   QUEEN,    KING,     PAWN_UP,  NO_REACH,  // 9..14 engine
    NO_REACH, PAWN_DOWN, ROOK,     KNIGHT,   BISHOP,   QUEEN,    KING,     NO_REACH,  // 17..22 opponent
};

// The tables of the board's geometry, computed when the program is
// compiled: constants that every worker reads.
struct GeometryTables {
  CellSet attack_bits[ATTACK_KINDS][128] = {};
  // direction_of[diff + 77] for diff = to - from in -77..77
  int32_t direction_of_table[155] = {};
  int32_t rank_distance[99 * 99] = {};
  int32_t file_distance[99 * 99] = {};
  int32_t king_tropism[99 * 99] = {};
  // Ordering score of a capture: capture_order[attacker code * 32 + victim code].
  int32_t capture_order[32 * 32] = {};
};
extern const GeometryTables geometry;
inline constexpr const auto& attack_bits = geometry.attack_bits;
inline constexpr const auto& direction_of_table = geometry.direction_of_table;
inline constexpr const auto& rank_distance = geometry.rank_distance;
inline constexpr const auto& file_distance = geometry.file_distance;
inline constexpr const auto& king_tropism = geometry.king_tropism;
inline constexpr const auto& capture_order = geometry.capture_order;

// Whether a piece of the given code (0..23) on from reaches to (0..127) on an empty board.
inline int32_t attacks(int code, int from, int to) {
  return static_cast<int32_t>((attack_bits[attack_kind_of_code[code]][from] >> to) & 1);
}
inline int32_t direction_of(int diff) { return direction_of_table[diff + 77]; }

}  // namespace tamsin
