// The learning table: root search results kept from game to game.
#pragma once
#include <cstdint>

namespace tamsin {

constexpr int LEARN_ENTRIES = 8192;
constexpr int LEARN_MASK = 0x1FFF;

extern int64_t learn_key[LEARN_ENTRIES];  // low key word, sign-extended
extern int32_t learn_score[LEARN_ENTRIES];
extern int32_t learn_from[LEARN_ENTRIES];
extern int32_t learn_to[LEARN_ENTRIES];
extern int32_t learn_depth[LEARN_ENTRIES];

inline int learn_index(uint32_t key_lo) { return static_cast<int>((key_lo + 1u) & LEARN_MASK); }

}  // namespace tamsin
