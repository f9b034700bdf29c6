// What the engine needs from the operating system besides line input and
// output: safe file replacement and output that survives a vanished reader.
// One implementation per system: platform_posix.cpp, platform_windows.cpp.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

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

// Follows the symbolic links of path (a relative link target is taken from
// the link's folder) and writes the final name into out. A chain longer than
// the system allows, or a name that does not fit, leaves the last name found.
// Where the system has no such links, out is path itself.
void follow_links(const char* path, char* out, size_t size);

// Whether a file may be replaced at path: nothing is there yet, or a regular
// file is (never a folder, a FIFO, a device or a socket).
bool may_replace(const char* path);

// The names in folder (not "." and ".."); empty when it cannot be read.
std::vector<std::string> folder_entries(const char* folder);

// This process's id, and whether a process of that id is still running (true
// when the system cannot tell, so that nothing of a live process is touched).
long process_id();
bool process_alive(long pid);

// The running program's own file, as a name the file functions open; empty
// when the system cannot tell.
std::string executable_path();

}  // namespace tamsin
