// Move texts in real coordinates, the move parser and the list of the
// opponent's accepted replies (built by movegen/replies.h).
#pragma once
#include <cstdint>
#include <functional>

namespace tamsin {

// Up to one move-list block of generated moves, two castling codes and two
// en-passant captures.
constexpr int MAX_REPLIES = 132;

extern int32_t input_from;
extern int32_t input_to;
extern int32_t reply_from[MAX_REPLIES];
extern int32_t reply_to[MAX_REPLIES];
extern int32_t reply_count;
// The square an engine pawn has just passed over with a two-square step
// (internal rank 3, squares 41..48), or 0. The opponent's move generator has
// no en-passant captures; list_replies adds them from this square.
extern int32_t en_passant_square;

// The one text buffer of move_to_text: four characters and the terminator.
extern char move_text[5];

// Command words met by the parser ("exit", "quit", "help", "new", "time",
// "easy", "hard") go to the handler the caller passes; the console passes
// its own.
// `word` is the recognised word as written here (so "exit" for a line
// "exit now"), `text` the line from the word on. The text may end right
// after the word: a handler that reads an argument ("time 1234") must stop at
// the terminating zero. "exit", "quit" and "new" do not return; after the
// other words parse_move goes on ("help" ends it with both outputs 0).
// The default handler does nothing; a front end's handler may carry its own
// state (the console's session).
using CommandHandler = std::function<void(const char* word, char* text)>;
void ignore_command(const char* word, char* text);

// Text of a move (internal squares or a castling code) in real coordinates.
// Returns move_text, which the next call overwrites.
const char* move_to_text(int from, int to);
// Reads a command word or a move from `text` (which it may rewrite) into
// *out_from, *out_to; command words go to `handler`. Never reads past the
// terminating zero.
void parse_move(char* text, int32_t* out_from, int32_t* out_to, const CommandHandler& handler = ignore_command);

}  // namespace tamsin
