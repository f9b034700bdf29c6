#include "driver/poll.h"

namespace tamsin {

// Input polling: nothing to read or account for until the game driver lands.
void poll_input() {}

}  // namespace tamsin
