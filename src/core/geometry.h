// Start-up lookup tables of the mailbox geometry: empty-board attacks, line
// steps, distances between squares and the capture-order scores.
#pragma once
#include <cstdint>

namespace tamsin {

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
