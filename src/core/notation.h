// Move texts in real coordinates, the move parser and the list of the
// opponent's accepted replies (built by movegen/replies.h).
#pragma once
#include <cstdint>
#include <functional>

#include "core/board.h"

namespace tamsin {

// Command words met by the parser ("exit", "quit", "help", "new", "time",
// "easy", "hard") go to the handler the caller passes; the console passes
// its own.
// `word` is the recognised word as written here (so "exit" for a line
// "exit now"), `text` the line from the word on. The text may end right
// after the word: a handler that reads an argument ("time 1234") must stop at
// the terminating zero. "exit", "quit" and "new" do not return; after the
// other words parse_move goes on ("help" ends it with both outputs 0).
// The default handler does nothing; a front end's handler may carry its own
// state (the console's session). CommandHandler and ignore_command are
// declared with the board (core/board.h).

// Board::move_to_text(from, to): the text of a move (internal squares or a
// castling code) in real coordinates, in the board's move_text, which the
// next call overwrites. Board::parse_move(text, out_from, out_to, handler):
// reads a command word or a move from `text` (which it may rewrite) into
// *out_from, *out_to; command words go to `handler`. Never reads past the
// terminating zero.

}  // namespace tamsin
