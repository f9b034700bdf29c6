// What the engine needs from the operating system besides line input and
// output: safe file replacement and output that survives a vanished reader.
// One implementation per system: platform_posix.cpp, platform_windows.cpp.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace tamsin {

// Makes a write to a pipe whose reader has gone fail with an error instead of
// ending the process. Called once at start-up.
void survive_closed_output();

// For a person at a console: the interrupt key (Ctrl+C) ends the input, so
// that the engine ends as it does at the end of input, writing its files,
// once it next reads a line (a move it is thinking about is made first).
// Where the system cannot do that safely, the key ends the program at once.
// Called once at start-up instead of ignoring the signal.
void interrupt_ends_input();

// Forces what was written to f onto the disk. False on failure.
bool sync_file(std::FILE* f);

// Renames the file temp to target, replacing an existing target in one step:
// a reader sees the old file or the new one, never a missing or partial one.
// False on failure, target then unchanged.
bool replace_file(const char* temp, const char* target);

// Follows the symbolic links of path (a relative link target is taken from
// the link's folder) and writes the final name into out. A chain longer than
// the system allows, or a name that does not fit, leaves the last name found.
// Where the system has no such links, out is path itself.
void follow_links(const char* path, char* out, size_t size);

// The running program's own file, as a name the file functions open; empty
// when the system cannot tell.
std::string executable_path();

}  // namespace tamsin
