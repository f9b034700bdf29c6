#include "eval/material_verdict.h"

#include "core/board.h"
#include "eval/eval.h"

namespace tamsin {

namespace {

struct Material {
  int queens, rooks, knights, bishops, pawns;
  int minors() const { return knights + bishops; }
  bool bare() const { return queens + rooks + knights + bishops + pawns == 0; }
};

Material side_material(const MaterialCount& m, bool engine) {
  if (engine) return {m.of[E_QUEEN], m.of[E_ROOK], m.of[E_KNIGHT], m.of[E_BISHOP], m.of[E_PAWN]};
  return {m.of[O_QUEEN], m.of[O_ROOK], m.of[O_KNIGHT], m.of[O_BISHOP], m.of[O_PAWN]};
}

}  // namespace

int Evaluator::material_verdict() const {
  if (ply >= depth_limit - 4) return VERDICT_UNKNOWN;
  const MaterialCount m = count_material();
  const Material e = side_material(m, true), o = side_material(m, false);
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
