#include "io/platform.h"

#include <windows.h>

#include <io.h>

namespace tamsin {

// Windows has no broken-pipe signal: a write to a closed pipe already fails.
void survive_closed_output() {}

bool sync_file(std::FILE* f) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

// std::rename refuses an existing target here; MoveFileEx replaces it, and
// write-through returns only once the move is on the disk.
bool replace_file(const char* temp, const char* target) {
  return MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Links are not followed here: the file is replaced where the path names it.
void follow_links(const char* path, char* out, size_t size) { std::snprintf(out, size, "%s", path); }

}  // namespace tamsin
