// The game record file ("chess.txt") of every front end: its tag lines and
// the moves as the front end writes them, replaced atomically.
#pragma once
#include <string>
#include <string_view>

namespace tamsin {

// Writes the record to `path` through a temporary file renamed over it (a
// symbolic link is followed): the tags Event, Site, Date, White and Black
// (the engine's name and version on the tag of its colour), Result, then
// SetUp and FEN when `setup_fen` is not empty, then `moves` as given.
// False, the old file kept, when it cannot be written.
bool write_record_file(const char* path, bool engine_white, std::string_view setup_fen, std::string_view moves);

}  // namespace tamsin
