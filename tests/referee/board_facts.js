'use strict';
// Facts about a chess.js board that the referees' verdicts share.

// The knights and bishops on the board, or null when a pawn, rook or queen stands there.
function minorPieces(chess) {
  const minors = [];
  for (const row of chess.board()) {
    for (const sq of row) {
      if (!sq || sq.type === 'k') continue;
      if (sq.type !== 'n' && sq.type !== 'b') return null;
      minors.push(sq);
    }
  }
  return minors;
}

// The colour of a square given as { square: 'e4' }: 0 or 1.
const shade = (sq) => (sq.square.charCodeAt(0) + sq.square.charCodeAt(1)) & 1;

module.exports = { minorPieces, shade };
