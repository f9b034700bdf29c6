// What the engine needs from the operating system besides line input and
// output: safe file replacement and output that survives a vanished reader.
#pragma once
#include <cstdio>

namespace tamsin {

// Makes a write to a pipe whose reader has gone fail with an error instead of
// ending the process. Called once at start-up.
void survive_closed_output();

// Forces what was written to f onto the disk. False on failure.
bool sync_file(std::FILE* f);

// Renames the file temp to target, replacing an existing target in one step:
// a reader sees the old file or the new one, never a missing or partial one.
// False on failure, target then unchanged.
bool replace_file(const char* temp, const char* target);

}  // namespace tamsin
