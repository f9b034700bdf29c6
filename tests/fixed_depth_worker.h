// A search worker of a test's own, set for one fixed-depth search of the
// position it holds: no book, no learning file, an endless clock, and its
// thinking lines kept in *output instead of written out.
#pragma once
#include <string>

#include "search/worker.h"

namespace tamsin::testing_support {

inline void set_fixed_depth_search(Worker& w, int iteration, std::string* output) {
  w.hooks.output = [output](const char* text) { *output += text; };
  w.learning_file_enabled = false;
  w.book_tries = 0;
  w.move_number = 100;
  w.increment_mode = 1;
  w.time_left = 1e9;
  w.allocate_time();
  w.think_depth_cap = iteration;
}

}  // namespace tamsin::testing_support
