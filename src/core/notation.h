// Move texts in real coordinates, the move parser and the list of the
// opponent's accepted replies.
#pragma once
#include <cstdint>

namespace tamsin {

constexpr int MAX_REPLIES = 130;

extern int32_t input_from;
extern int32_t input_to;
extern int32_t reply_from[MAX_REPLIES];
extern int32_t reply_to[MAX_REPLIES];
extern int32_t reply_count;

// Command words met by the parser ("exit", "quit", "help", "new", "time",
// "easy", "hard") go to this handler; the game driver installs its own.
// It gets the text from the word on; "exit", "quit" and "new" do not return.
using CommandHandler = void (*)(const char* word, char* text);
extern CommandHandler command_handler;

const char* move_to_text(int from, int to);
void parse_move(char* text, int32_t* out_from, int32_t* out_to);
void list_replies();
int is_listed_reply();

}  // namespace tamsin
