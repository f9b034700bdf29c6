// Start-up lookup tables of the mailbox geometry: empty-board attacks, line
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

// attack_map[(code*128 + from)*128 + to]
// One byte an entry (0 or 1): the table stays small enough for the caches.
extern uint8_t attack_map[24 * 128 * 128];
// direction_of[diff + 77] for diff = to - from in -77..77
extern int32_t direction_of_table[155];
extern int32_t rank_distance[99 * 99];
extern int32_t file_distance[99 * 99];
extern int32_t king_tropism[99 * 99];
// Ordering score of a capture: capture_order[attacker code * 32 + victim code].
extern int32_t capture_order[32 * 32];

inline int32_t attacks(int code, int from, int to) { return attack_map[(code * 128 + from) * 128 + to]; }
inline int32_t direction_of(int diff) { return direction_of_table[diff + 77]; }

void init_distance_tables();
void init_capture_order();
// Needs a freshly set-up board (off-board cells hold 128).
void init_attack_tables();

// The whole start-up sequence of the tables: distances, capture order, board
// set-up, attacks and directions.
void init_tables();

}  // namespace tamsin
