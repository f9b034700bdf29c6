#include "engine/record.h"

#include <cstdio>

#include "core/version.h"
#include "io/replacing_file.h"

namespace tamsin {

bool write_record_file(const char* path, bool engine_white, std::string_view setup_fen, std::string_view moves) {
  ReplacingFile file(path);
  if (!file.is_open()) return false;
  std::FILE* f = file.get();
  std::fprintf(f, "[Event \"\"]\n[Site  \"\"]\n[Date \"\"]\n");
  if (engine_white) std::fprintf(f, "[White \"Tamsin v%s\"]\n[Black \"\"]\n", kVersionText);
  else std::fprintf(f, "[White \"\"]\n[Black \"Tamsin v%s\"]\n", kVersionText);
  std::fprintf(f, "[Result \"\"]\n");
  if (!setup_fen.empty())
    std::fprintf(f, "[SetUp \"1\"]\n[FEN \"%.*s\"]\n", static_cast<int>(setup_fen.size()), setup_fen.data());
  std::fwrite(moves.data(), 1, moves.size(), f);
  // The commit fails when any write above failed.
  return file.commit();
}

}  // namespace tamsin
