// The positional evaluation used by the searches.
#pragma once
#if __has_include("eval/eval.h")
#include "eval/eval.h"
#else
#include <cstdint>
namespace tamsin {
int evaluate(uint32_t key_lo, uint32_t key_hi, uint32_t pawn_key_lo, uint32_t pawn_key_hi);
}  // namespace tamsin
#endif
