#include "io/platform.h"

#include <unistd.h>

#include <csignal>

namespace tamsin {

void survive_closed_output() { std::signal(SIGPIPE, SIG_IGN); }

bool sync_file(std::FILE* f) { return ::fsync(::fileno(f)) == 0; }

bool replace_file(const char* temp, const char* target) { return std::rename(temp, target) == 0; }

}  // namespace tamsin
