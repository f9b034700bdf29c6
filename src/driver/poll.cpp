#include "driver/poll.h"

#include <cstdint>

#include "search/search_state.h"
#include "search/think.h"

namespace tamsin {

// Raised by 16 at every poll on the engine's own time; the clock is read
// only when it wraps to 0, on one poll in 16.
uint8_t poll_counter;

void poll_input() {
  if (pondering == 0) {
    if (poll_counter == 0) {
      const int64_t now = clock_ms();
      if (now < clock_mark) {
        clock_mark = now;
      } else if (now - clock_mark > 100) {
        elapsed += static_cast<double>(now - clock_mark) / 1000.0;
        clock_mark = now;
        if (elapsed > time_hard_limit || elapsed > 2 * time_target) stop_search = 1;
      }
    }
    poll_counter = static_cast<uint8_t>(poll_counter + 16);
    return;
  }
}

}  // namespace tamsin
