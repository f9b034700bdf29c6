#include "book/learn.h"

namespace tamsin {

int64_t learn_key[LEARN_ENTRIES];
int32_t learn_score[LEARN_ENTRIES];
int32_t learn_from[LEARN_ENTRIES];
int32_t learn_to[LEARN_ENTRIES];
int32_t learn_depth[LEARN_ENTRIES];

}  // namespace tamsin
