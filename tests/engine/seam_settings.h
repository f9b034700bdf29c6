// The seam set up for tests: tables filled, no learning file, no game record
// and no book (every move searched), a new game; and the settings of a
// fresh process put back afterwards.
#pragma once

#include "engine/engine.h"

namespace tamsin::testing_support {

inline void start_quiet_seam() {
  engine::init();
  engine::set_learning_file(false);
  engine::set_game_record(false);
  engine::set_own_book(false);
  engine::new_game();
}

inline void restore_seam_settings() {
  engine::set_hash_mb(engine::default_hash_mb());
  engine::set_learning_file(true);
  engine::set_game_record(true);
  engine::set_own_book(true);
}

}  // namespace tamsin::testing_support
