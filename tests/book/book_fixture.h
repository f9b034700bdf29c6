// Fixture for the book and learning-file tests: a fresh temporary working
// directory per test, start-up tables, keys, and a controllable clock.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "book/book.h"
#include "console/game.h"
#include "engine/reset.h"
#include "core/board.h"
#include "core/geometry.h"

namespace tamsin::testing_support {

inline int64_t fake_seconds_value = 0;
inline int64_t fake_seconds() { return fake_seconds_value; }

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The low key word as the book files write it.
inline std::string key_text() { return std::to_string(static_cast<int32_t>(hash_key.lo)); }

struct TempDirFixture : ::testing::Test {
  std::filesystem::path old_dir;
  std::filesystem::path dir;

  void SetUp() override {
    init_zobrist();
    old_dir = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tamsin_book_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::filesystem::current_path(dir);
    book_data_dir = nullptr;
    calendar_seconds = fake_seconds;
    fake_seconds_value = 0;
    reset_game_state();
    last_book_move = 0;
    move_number = 1;
    use_colour(WHITE);
  }

  void TearDown() override {
    std::filesystem::current_path(old_dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Start-up tables and the initial position for a colour, with keys.
  static void use_colour(int colour) {
    engine_colour = colour;
    init_tables();
    setup_position();
    build_piece_lists();
    compute_keys();
  }
};

}  // namespace tamsin::testing_support
