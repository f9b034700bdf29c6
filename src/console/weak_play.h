// The console's searches at a limited strength: the weak search's root
// filter, iteration count and node budget installed around the console's own
// poll, or nothing at full strength.
#pragma once

namespace tamsin {

// Installs the hooks for the strength now set (engine::strength()), or the
// console's plain poll and no filter at full strength. Call after the
// setting changes and at the console's start.
void apply_console_strength();

// The console word "strength N" / "strength full" (text points at the word):
// sets the strength and confirms it in words, or says what it needs.
void console_strength_word(const char* text);

}  // namespace tamsin
