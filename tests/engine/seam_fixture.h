// What the seam's tests share: a FEN read as a position, and a fixture that
// runs each test in a scratch folder with the book, the learning file and the
// game record off (all back on at the end, and the table at its first size).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/seam_settings.h"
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
    start_quiet_seam();
  }
  void TearDown() override {
    restore_seam_settings();
    scratch_.remove();
  }

  ScratchDir scratch_;

 private:
  const char* folder_tag_;
};

}  // namespace tamsin::testing_support
