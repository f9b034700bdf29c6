// A person's move text read against the rules: standard algebraic or
// coordinate notation, and for a move that cannot be played, one line saying
// whether it is illegal or ambiguous and why.
#pragma once
#include <string>
#include <string_view>

#include "rules/chess.h"

namespace tamsin {

enum class PersonMove { Accepted, NotAMove, Illegal, Ambiguous };

// Reads `text` (surrounding blanks ignored) as a move of `pos`: coordinates
// ("e2e4", "e7e8n") or standard algebraic notation ("Nf3", "exd5", "O-O",
// "e8=Q", check signs optional). Accepted sets *move; Illegal and Ambiguous
// set *why to a one-line explanation without a newline; NotAMove (text that
// is no move notation at all, such as a command word) sets neither.
PersonMove read_person_move(const rules::Position& pos, std::string_view text, rules::Move* move, std::string* why);

// read_person_move over the forms people type at the --board console as
// well: a dash or capture sign between the squares of a coordinate move
// ("e2-e4", "e2xd3"), capital file letters ("E2E4", "E4"), castling with
// lower-case letters ("o-o"), and piece letters in lower case ("qxf3",
// "nf3"), where "b" is read as a file first, so that "bxc3" stays a pawn
// capture when a pawn can make it and is the bishop's move otherwise. The
// first reading the rules accept is taken; when none is, the reason given is
// that of the first reading that is a move at all.
PersonMove read_typed_move(const rules::Position& pos, std::string_view text, rules::Move* move, std::string* why);

// The text without leading and trailing blanks (spaces and tabs).
std::string_view trimmed(std::string_view text);

}  // namespace tamsin
