#include "engine/reset.h"

#include "engine/game_worker.h"
#include "book/book.h"
#include "core/board.h"
#include "core/notation.h"
#include "core/position_history.h"
#include "search/make.h"
#include "search/ordering.h"
#include "search/search_state.h"
#include "search/clock.h"
#include "search/think.h"
#include "search/tt.h"

namespace tamsin {

void reset_game_state() {
  game_worker.reset_game();
}

}  // namespace tamsin
