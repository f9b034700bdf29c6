#include "core/notation.h"

#include <cstring>

#include "core/board.h"
#include "core/castle.h"

namespace tamsin {

int32_t input_from;
int32_t input_to;
int32_t reply_from[MAX_REPLIES];
int32_t reply_to[MAX_REPLIES];
int32_t reply_count;
int32_t en_passant_square;
char move_text[5];

void ignore_command(const char*, char*) {}

namespace {

// Writes the two characters of a square at dst. Square s has the tens digit
// internal rank + 1 and the units digit internal file; both digits are taken
// modulo 10 so that the text stays four characters for any number.
void square_text(int s, char* dst) {
  const int tens = (s / 10) % 10;
  const int units = s % 10;
  if (engine_colour == WHITE) {
    dst[0] = static_cast<char>('a' + units - 1);
    dst[1] = static_cast<char>('0' + tens - 1);
  } else {
    // Rotated board: internal file 1 is real h, internal rank 1 is real 8.
    dst[0] = static_cast<char>('i' - units);
    dst[1] = static_cast<char>('0' + 10 - tens);
  }
}

void set_text(const char* t) {
  int i = 0;
  for (; i < 4 && t[i] != '\0'; ++i) move_text[i] = t[i];
  move_text[i] = '\0';
}

// Character i of a zero-terminated text, or 0 when the text ends before it.
unsigned char char_at(const char* text, int i) {
  for (int k = 0; k < i; ++k) {
    if (text[k] == '\0') return 0;
  }
  return static_cast<unsigned char>(text[i]);
}

bool reply_list_holds_code(int code) {
  for (int i = 0; i < reply_count; ++i) {
    if (reply_from[i] == code && reply_to[i] == code) return true;
  }
  return false;
}

// The parser's command words, in the order they are tested, with the number
// of characters compared.
struct CommandWord {
  const char* word;
  size_t length;
};
constexpr CommandWord kCommandWords[] = {
    {"exit", 4}, {"quit", 4}, {"help", 4}, {"new", 3}, {"time", 4}, {"easy", 4}, {"hard", 4},
};

}  // namespace

const char* move_to_text(int from, int to) {
  if (from == 0) {
    set_text("?");
  } else if (from >= 1 && from <= 4) {
    static constexpr const char* kOpp[4] = {"e8g8", "e8c8", "e1g1", "e1c1"};
    set_text(kOpp[from - 1]);
  } else if (from >= 5 && from <= 128) {
    // A square number below 0 cannot come from a board; render it as 0.
    square_text(from, move_text);
    square_text(to < 0 ? 0 : to, move_text + 2);
    move_text[4] = '\0';
  } else if (from >= 129 && from <= 132) {
    static constexpr const char* kEngine[4] = {"e1g1", "e1c1", "e8g8", "e8c8"};
    set_text(kEngine[from - 129]);
  }
  return move_text;
}

void parse_move(char* text, int32_t* out_from, int32_t* out_to, const CommandHandler& handler) {
  // 1. Leading spaces.
  while (*text == ' ') ++text;

  // 2. Command words. "exit", "quit" and "new" do not come back from the
  //    handler; "help" ends the parse; the others go on as a move text.
  for (const CommandWord& c : kCommandWords) {
    if (std::strncmp(text, c.word, c.length) != 0) continue;
    handler(c.word, text);
    if (std::strcmp(c.word, "help") == 0) {
      *out_from = 0;
      *out_to = 0;
      return;
    }
    break;
  }

  // 3. Coordinate castling, only when the reply list holds the code.
  const bool e1c1 = std::strncmp(text, "e1c1", 4) == 0 && reply_list_holds_code(OPP_CASTLE_WHITE_QUEEN);
  const bool e1g1 = std::strncmp(text, "e1g1", 4) == 0 && reply_list_holds_code(OPP_CASTLE_WHITE_KING);
  const bool e8g8 = std::strncmp(text, "e8g8", 4) == 0 && reply_list_holds_code(OPP_CASTLE_BLACK_KING);
  const bool e8c8 = std::strncmp(text, "e8c8", 4) == 0 && reply_list_holds_code(OPP_CASTLE_BLACK_QUEEN);
  if (e1c1 || e8c8) std::memcpy(text, "ooo", 4);
  else if (e1g1 || e8g8) std::memcpy(text, "oo\0", 4);

  // 4. Castling words, queen side first. The hyphenated king-side words are
  //    compared over 5 characters, so they must end the text.
  if (std::strncmp(text, "ooo", 3) == 0 || std::strncmp(text, "OOO", 3) == 0 ||
      std::strncmp(text, "o-o-o", 5) == 0 || std::strncmp(text, "O-O-O", 5) == 0) {
    const int code = opp_castle_code(false);
    *out_from = code;
    *out_to = code;
    return;
  }
  if (std::strncmp(text, "oo", 2) == 0 || std::strncmp(text, "OO", 2) == 0 ||
      std::strncmp(text, "o-o", 5) == 0 || std::strncmp(text, "O-O", 5) == 0) {
    const int code = opp_castle_code(true);
    *out_from = code;
    *out_to = code;
    return;
  }

  // 5. Coordinates, unvalidated; a short text reads its missing characters
  //    as 0, which gives numbers no reply list holds.
  const int c0 = char_at(text, 0), c1 = char_at(text, 1);
  const int c2 = char_at(text, 2), c3 = char_at(text, 3);
  if (engine_colour == WHITE) {
    *out_from = c0 + 10 * c1 - 566;
    *out_to = c2 + 10 * c3 - 566;
  } else {
    *out_from = 685 - c0 - 10 * c1;
    *out_to = 685 - c2 - 10 * c3;
  }

  // 6. Promotion letter.
  opp_promo_piece = O_QUEEN;
  switch (char_at(text, 4)) {
    case 'q': case 'Q': opp_promo_piece = O_QUEEN; break;
    case 'r': case 'R': opp_promo_piece = O_ROOK; break;
    case 'b': case 'B': opp_promo_piece = O_BISHOP; break;
    case 'n': case 'N': opp_promo_piece = O_KNIGHT; break;
    default: break;  // end of text, newline or any other character
  }
}

}  // namespace tamsin
