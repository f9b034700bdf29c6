// What the seam's tests share: a FEN read as a position, and a fixture that
// runs each test in a scratch folder with the book, the learning file and the
// game record off (all back on at the end, and the table at its first size).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "scratch_dir.h"

namespace tamsin::testing_support {

inline rules::Position fen(const char* text) {
  rules::Position pos;
  std::string error;
  EXPECT_TRUE(rules::parse_fen(text, &pos, &error)) << text << ": " << error;
  return pos;
}

class SeamFixture : public ::testing::Test {
 protected:
  explicit SeamFixture(const char* folder_tag) : folder_tag_(folder_tag) {}
  void SetUp() override {
    scratch_.create(folder_tag_, true);
    engine::init();
    engine::set_learning_file(false);
    engine::set_game_record(false);
    engine::set_own_book(false);
    engine::new_game();
  }
  void TearDown() override {
    engine::set_hash_mb(engine::default_hash_mb());
    engine::set_learning_file(true);
    engine::set_game_record(true);
    engine::set_own_book(true);
    scratch_.remove();
  }

  ScratchDir scratch_;

 private:
  const char* folder_tag_;
};

}  // namespace tamsin::testing_support
