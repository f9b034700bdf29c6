#include "eval/material_verdict.h"

#include "core/board.h"

namespace tamsin {

namespace {

struct Material {
  int queens = 0, rooks = 0, knights = 0, bishops = 0, pawns = 0;
  int minors() const { return knights + bishops; }
  bool bare() const { return queens + rooks + knights + bishops + pawns == 0; }
};

}  // namespace

int material_verdict() {
  if (ply >= depth_limit - 4) return VERDICT_UNKNOWN;
  Material e, o;
  for (int s = 21; s <= 98; ++s) {
    switch (board[s]) {
      case E_QUEEN: ++e.queens; break;
      case E_ROOK: ++e.rooks; break;
      case E_KNIGHT: ++e.knights; break;
      case E_BISHOP: ++e.bishops; break;
      case E_PAWN: ++e.pawns; break;
      case O_QUEEN: ++o.queens; break;
      case O_ROOK: ++o.rooks; break;
      case O_KNIGHT: ++o.knights; break;
      case O_BISHOP: ++o.bishops; break;
      case O_PAWN: ++o.pawns; break;
      default: break;
    }
  }
  if (e.queens == 0) {
    if (e.bare()) {
      // Drawn against no minor, one knight, two knights or one bishop.
      const bool drawn_minors = (o.knights <= 2 && o.bishops == 0) || (o.knights == 0 && o.bishops == 1);
      return o.queens == 0 && o.rooks == 0 && o.pawns == 0 && drawn_minors ? VERDICT_DRAW : VERDICT_UNKNOWN;
    }
    const bool no_major_or_pawn = e.rooks == 0 && e.pawns == 0;
    if (no_major_or_pawn && e.minors() == 1) {
      if (o.queens > 0 || o.rooks > 0) return VERDICT_ENGINE_CANNOT_WIN;
      if (o.pawns == 0 && o.minors() <= 1) return VERDICT_DRAW;
      return VERDICT_ENGINE_CANNOT_WIN;
    }
    if (no_major_or_pawn && e.knights == 2 && e.bishops == 0) {
      if (o.queens > 0 || o.rooks > 0) return VERDICT_UNKNOWN;
      if (o.bare()) return VERDICT_DRAW;
      if (o.minors() == 1 && o.pawns == 0) return VERDICT_OPPONENT_CANNOT_WIN;
      return VERDICT_UNKNOWN;
    }
  }
  if (o.queens > 0 || o.rooks > 0) return VERDICT_UNKNOWN;
  if (o.minors() == 1 && o.pawns == 0) return VERDICT_OPPONENT_CANNOT_WIN;
  return VERDICT_UNKNOWN;
}

}  // namespace tamsin
