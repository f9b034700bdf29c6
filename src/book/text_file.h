// Line-oriented text files of the book and the learning table: bounded line
// reading and strict integer lines; files are replaced through io/replacing_file.h.
#pragma once
#include <cstdint>
#include <cstdio>

#include "io/replacing_file.h"

namespace tamsin {

// Lines are kept up to 999 characters, the line end included when it fits.
constexpr int TEXT_LINE_SIZE = 1000;

// Reads the next line into buf (zero-terminated). A longer line keeps its first
// 999 characters and the rest, up to and including its line end, is dropped,
// so one long line never turns into several. Returns false at the end of the
// file when no character was read.
bool read_text_line(std::FILE* f, char (&buf)[TEXT_LINE_SIZE]);

// Reads a decimal integer that fills the whole line: optional blanks, an
// optional sign, at least one digit, then only blanks and the line end.
// Returns false, leaving *out alone, for anything else or a value outside the
// int32 range.
bool parse_int32_line(const char* line, int32_t* out);

}  // namespace tamsin
