// Input and clock polling from inside the search.
#pragma once

namespace tamsin {

void poll_input();

}  // namespace tamsin
