// Writes the legal moves of the positions in positions.txt, adjusted to the
// move rules of this engine, as test data for the move generator:
//   - no en-passant captures,
//   - one promotion move per (from, to) (the engine always makes a queen),
//   - no double pawn push of the side to move that lands beside (file +-1,
//     same rank) an opponent pawn.
// Usage: node generate.mjs OUTPUT_FILE
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { dirname, join } from 'node:path';
import { Chess } from 'chess.js';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error('usage: node generate.mjs OUTPUT_FILE');
  process.exit(2);
}

const fens = readFileSync(join(here, 'positions.txt'), 'utf8')
  .split('\n')
  .map((l) => l.trim())
  .filter((l) => l !== '' && !l.startsWith('#'));

function besideEnemyPawn(chess, move) {
  const file = move.to.charCodeAt(0);
  const rank = move.to[1];
  const enemy = move.color === 'w' ? 'b' : 'w';
  for (const df of [-1, 1]) {
    const f = file + df;
    if (f < 'a'.charCodeAt(0) || f > 'h'.charCodeAt(0)) continue;
    const p = chess.get(String.fromCharCode(f) + rank);
    if (p && p.type === 'p' && p.color === enemy) return true;
  }
  return false;
}

const lines = [
  '# Legal moves of test positions under the move rules of this engine, written by',
  '# tools/crosscheck/generate.mjs from tools/crosscheck/positions.txt. Do not edit.',
  '# Each line: FEN <tab> number of moves <tab> sorted coordinate texts.',
];
for (const fen of fens) {
  const chess = new Chess(fen); // throws on a malformed FEN
  const texts = new Set();
  for (const m of chess.moves({ verbose: true })) {
    if (m.flags.includes('e')) continue;
    if (m.flags.includes('b') && besideEnemyPawn(chess, m)) continue;
    texts.add(m.from + m.to);
  }
  const sorted = [...texts].sort();
  lines.push(`${fen}\t${sorted.length}\t${sorted.join(' ')}`);
}
writeFileSync(out, lines.join('\n') + '\n');
console.log(`${fens.length} positions written to ${out}`);
