// The old subset's game as protocol command lines.
#include "console/hand_over.h"

#include <cmath>
#include <cstring>

#include "console/record.h"
#include "core/board.h"
#include "rules/chess.h"
#include "search/clock.h"
#include "search/think.h"

namespace tamsin {

bool hands_over(const char* line) { return std::strcmp(line, "force") == 0; }

std::vector<std::string> game_as_command_lines(const ConsoleSession& session) {
  std::vector<std::string> lines;
  if (!session.level_line.empty()) lines.push_back(session.level_line);
  lines.push_back(pondering_enabled == 1 ? "hard" : "easy");
  lines.push_back("post");  // the old subset shows its thinking always
  if (clock_given == 1) lines.push_back("time " + std::to_string(std::llround(time_left * 100.0)));
  lines.push_back("force");
  // The record's texts in order, each read as a move of the position it
  // was played in (a promotion's text names no piece: a queen).
  rules::Position pos = rules::start_position();
  const bool white = engine_colour == WHITE;
  const int last = record_last_line();
  for (int n = 1; n <= last; ++n) {
    for (const char* text : {white ? engine_move_text[n] : opp_move_text[n], white ? opp_move_text[n] : engine_move_text[n]}) {
      if (text[0] == '\0') continue;
      rules::Move m;
      if (!rules::parse_uci_move(pos, text, &m) && !rules::parse_uci_move(pos, std::string(text) + "q", &m)) return lines;
      lines.push_back(rules::move_to_uci(m));
      rules::make_move(pos, m);
    }
  }
  return lines;
}

}  // namespace tamsin
