// One refereed game with Tamsin speaking xboard protocol 2: the feature
// answer, a start from a set-up position ("setboard" with a FEN of
// openings.fen, or "force" and the moves of an opening line), "time"/"otim"
// or "st" controls, "ping" after every engine move (the pong must come at
// once, pondering or not), and every result line judged by the rules of
// chess. The game ends with "result", which must write chess.txt with the
// set-up tags and exactly the moves played.
'use strict';

const fs = require('fs');
const path = require('path');
const { minorPieces, shade } = require('./board_facts');
const { gameClocks, opponentMoved, endPrograms, finishGame } = require('./game_clocks');

const REQUIRED_FEATURES = ['ping=1', 'setboard=1', 'usermove=1', 'playother=1', 'time=1', 'draw=0', 'sigint=0',
  'sigterm=0', 'reuse=1', 'analyze=1', 'colors=0', 'name=1', 'memory=1', 'debug=1',
  'myname="Tamsin K.L.W 0.14"', 'variants="normal"'];

// Opening lines for the games that start with "force" and moves.
const LINES = [
  'e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6',
  'd2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7',
  'e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 c2c3 g8f6 d2d4 e5d4',
  'c2c4 e7e5 b1c3 g8f6 g2g3 d7d5 c4d5 f6d5',
  'e2e4 e7e6 d2d4 d7d5 e4e5 c7c5 c2c3 b8c6 g1f3',
  'd2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6 g1f3 e8g8',
  'e2e4 c7c6 d2d4 d7d5 b1c3 d5e4 c3e4 c8f5 e4g3 f5g6',
  'g1f3 d7d5 g2g3 g8f6 f1g2 c7c6 e1g1 c8g4',
];

const MOVE = /^move (\S+)$/;
const RESULT = /^(1-0|0-1|1\/2-1\/2) \{(.*)\}$/;
const MOVE_OR_RESULT = /^(?:move (\S+)|(resign|(?:1-0|0-1|1\/2-1\/2) \{.*\}))$/;

// The move a coordinate text names, played on the board; null when illegal.
function tryMove(chess, text) {
  try {
    return chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
  } catch (e) {
    return null;
  }
}

function openingFens(file) {
  return fs.readFileSync(file, 'latin1').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
}

// Bare kings, a lone minor piece, or bishops only, all on squares of one colour.
function deadPosition(chess) {
  const minors = minorPieces(chess);
  if (minors === null) return false;
  if (minors.length <= 1) return true;
  if (minors.some((m) => m.type !== 'b')) return false;
  return minors.every((m) => shade(m) === shade(minors[0]));
}

// Whether a result line is true in the position the referee holds.
function claimTrue(chess, line) {
  const m = RESULT.exec(line);
  if (!m) return false;
  const [, result] = m;
  const whiteToMove = chess.turn() === 'w';
  if (chess.isCheckmate()) return result === (whiteToMove ? '0-1' : '1-0');
  if (result !== '1/2-1/2') return false;
  return chess.isStalemate() || chess.isThreefoldRepetition() || chess.isDrawByFiftyMoves() || deadPosition(chess);
}

function checkRecord(file, startFen, fromFen, history, Chess) {
  if (!fs.existsSync(file)) return 'chess.txt missing';
  const text = fs.readFileSync(file, 'latin1');
  if (!text.endsWith('\n')) return 'chess.txt does not end with a newline';
  const lines = text.slice(0, -1).split('\n');
  const tags = lines.filter((l) => l.startsWith('['));
  const body = lines.filter((l) => !l.startsWith('['));
  if (fromFen !== tags.includes('[SetUp "1"]')) return `chess.txt SetUp tag: ${JSON.stringify(tags)}`;
  if (fromFen && !tags.includes(`[FEN "${startFen}"]`)) return `chess.txt FEN tag: ${JSON.stringify(tags)}`;
  // Replay the record from its start position: the same moves in order.
  const replay = new Chess(fromFen ? startFen : undefined);
  const got = [];
  for (const l of body) {
    const p = l.trim().split(/\s+/);
    if (!/^\d+\.$/.test(p[0])) return `chess.txt line ${JSON.stringify(l)}`;
    for (const t of p.slice(1)) if (t !== '...') got.push(t);
  }
  const want = history.map((m) => m.from + m.to + (m.promotion || ''));
  if (got.join(' ') !== want.join(' ')) return `chess.txt moves ${got.join(' ')}, expected ${want.join(' ')}`;
  for (const t of got) if (!tryMove(replay, t)) return `chess.txt move ${t} illegal`;
  const leftovers = fs.readdirSync(path.dirname(file)).filter((f) => f.includes('.tmp'));
  if (leftovers.length) return `half-written files left: ${leftovers.join(' ')}`;
  return null;
}

// Fairy-Max has no "setboard": the position goes in through "edit", which
// keeps the side to move, so a position with Black to move first gets a
// dummy White move. Castling rights follow the kings and rooks at home, and
// no opening position has an en-passant square.
function fairymaxSetup(fm, chess) {
  fm.send('force');
  if (chess.turn() === 'b') fm.send('a2a3');
  fm.send('edit');
  fm.send('#');
  const pieces = { w: [], b: [] };
  for (const row of chess.board()) for (const sq of row) if (sq) pieces[sq.color].push(sq.type.toUpperCase() + sq.square);
  for (const p of pieces.w) fm.send(p);
  fm.send('c');
  for (const p of pieces.b) fm.send(p);
  fm.send('.');
}

// `h` holds the referee's shared pieces: Proc, Chess, parseLevel, os.
async function playGame(args, g, h) {
  const { Proc, Chess } = h;
  const fens = openingFens(args.openings);
  // Colours alternate fastest, then the controls; the set-up (setboard /
  // force and moves) alternates by pair and shifts each round of controls, so
  // that every control meets both; then pondering. The start position runs
  // through the list.
  const tamsinWhite = g % 2 === 0;
  const pair = Math.floor(g / 2);
  const rounds = Math.floor(pair / args.levels.length);
  const control = args.levels[pair % args.levels.length].trim();
  const bySetboard = (pair + rounds) % 2 === 0;
  const ponder = args.ponder[rounds % args.ponder.length];
  const startIndex = Math.floor(g / 2);
  const fixedTime = /^st /.test(control) ? parseFloat(control.split(/\s+/)[1]) : 0;
  const level = fixedTime ? null : h.parseLevel(control);
  const dir = fs.mkdtempSync(path.join(h.os.tmpdir(), 'tamsin-referee-'));
  const r = { game: g + 1, tamsinWhite, level: `${control}, ${bySetboard ? 'setboard' : 'force'}`, ponder, faults: [],
              result: null, reason: '', plies: 0, enPassantByOpponent: 0, clock: 0, minMarginMs: Infinity };
  const fault = (kind, detail) => r.faults.push({ kind, detail });
  const chess = new Chess();
  let startFen = null;
  let setupMoves = [];
  if (bySetboard) {
    startFen = fens[startIndex % fens.length];
    chess.load(startFen);
  } else {
    setupMoves = LINES[startIndex % LINES.length].split(' ');
    for (const t of setupMoves) tryMove(chess, t);
  }
  const history = chess.history({ verbose: true });
  const fmLevel = level && { moves: level.moves, base: level.base * args.fmFactor, inc: level.inc * args.fmFactor };
  const clocks = gameClocks({ tamsin: level, fm: fmLevel, fixed: level ? null : fixedTime, tolerance: args.tolerance });
  const { clock, movesMade, tick } = clocks;
  const tamsin = new Proc('tamsin', args.tamsin, [], dir);
  const fm = new Proc('fairymax', args.fairymax, [], dir + '/..');
  const cs = (s) => Math.max(1, Math.round(s * 100));
  let pingNumber = 0;
  // A ping answered within `seconds`; the lines before the pong are returned.
  const ping = async (seconds) => {
    const n = ++pingNumber;
    const t0 = Date.now();
    tamsin.send(`ping ${n}`);
    const before = [];
    for (;;) {
      const got = await tamsin.next(/.*/, seconds);
      if (!got.line && got.line !== '') return { ended: got.ended, timeout: got.timeout, before };
      if (got.line === `pong ${n}`) return { ms: Date.now() - t0, before };
      before.push(got.line);
    }
  };
  let resultLine = null;
  try {
    tamsin.send('xboard');
    tamsin.send('protover 2');
    const features = [];
    for (;;) {
      const got = await tamsin.next(/^feature /, 5);
      if (!got.line) throw new Error('no feature done=1');
      features.push(got.line);
      if (/done=1/.test(got.line)) break;
    }
    const all = features.join(' ');
    for (const f of REQUIRED_FEATURES) if (!all.includes(f)) fault('features', `missing ${f}`);
    fm.send('xboard');
    fm.send('protover 2');
    const done = await fm.next(/^feature.*done=1/, 10);
    if (!done.line) throw new Error('fairymax did not start');
    tamsin.send('new');
    fm.send('new');
    tamsin.send(ponder);
    fm.send('easy');
    if (level) {
      tamsin.send(control);
      const fmSeconds = Math.round(fmLevel.base);
      fm.send(`level ${fmLevel.moves} ${Math.floor(fmSeconds / 60)}:${String(fmSeconds % 60).padStart(2, '0')} ` +
              `${Math.floor(fmLevel.inc)}`);
    } else {
      // The opponent gets about the same time a move on a clock of its own.
      tamsin.send(control);
      fm.send(`level 40 0:${String(Math.max(5, Math.round(40 * fixedTime * args.fmFactor))).padStart(2, '0')} 0`);
    }
    tamsin.send('force');
    fm.send('force');
    if (bySetboard) {
      tamsin.send(`setboard ${startFen}`);
      fairymaxSetup(fm, chess);
    } else {
      for (const t of setupMoves) {
        tamsin.send(`usermove ${t}`);
        fm.send(t);
      }
    }
    let fmForced = true; // until its first "go"
    const sync = await ping(5);
    if (sync.ms === undefined) throw new Error('no pong after the set-up');
    for (const l of sync.before) fault('setup', `unexpected line ${l}`);
    let tamsinToMove = (chess.turn() === 'w') === tamsinWhite;
    const sendClocks = (p, own, other) => {
      if (level) { p.send(`time ${cs(own)}`); p.send(`otim ${cs(other)}`); }
    };
    if (tamsinToMove) {
      sendClocks(tamsin, clock.tamsin, clock.fm);
      tamsin.send('go');
    } else {
      tamsin.send('playother');
      sendClocks(fm, clock.fm, clock.tamsin);
      fm.send('go');
      fmForced = false;
    }
    for (;;) {
      if (tamsinToMove) {
        const t0 = Date.now();
        const limit = (level ? clock.tamsin : fixedTime) + args.margin;
        const got = await tamsin.next(MOVE_OR_RESULT, limit);
        const spent = (Date.now() - t0) / 1000;
        if (got.ended) { fault('crash', `output ended: ${JSON.stringify(tamsin.exited)}`); break; }
        if (got.timeout) { fault('hang', `no move within ${limit.toFixed(2)}s`); break; }
        if (got.match[2]) {
          resultLine = got.match[2];
          r.result = resultLine;
          if (!claimTrue(chess, resultLine)) fault('falseclaim', `${resultLine} in ${chess.fen()}`);
          break;
        }
        // How close the move came to the flag: the clock (or the fixed time) left.
        const marginMs = ((level ? clock.tamsin : fixedTime) - spent) * 1000;
        r.minMarginMs = Math.min(r.minMarginMs, marginMs);
        if (tick('tamsin', spent)) {
          fault('timeloss', `${spent.toFixed(3)}s for move ${movesMade.tamsin}, clock ${clock.tamsin.toFixed(2)}s`);
        }
        if (fixedTime) r.maxOverMs = Math.max(r.maxOverMs || -1e9, Math.round((spent - fixedTime) * 1000));
        const text = got.match[1];
        const mv = tryMove(chess, text);
        if (!mv) { fault('illegal', `${text} in ${chess.fen()}`); break; }
        history.push(mv);
        r.plies += 1;
        // A ping right after the move: the engine waits or ponders now, so the
        // pong comes at once; a result line it prints comes before it.
        const p = await ping(2);
        if (p.ms === undefined) { fault(p.ended ? 'crash' : 'hang', 'no pong after its move'); break; }
        if (p.ms > args.pongMs) fault('slowpong', `${p.ms} ms`);
        r.maxPongMs = Math.max(r.maxPongMs || 0, p.ms);
        const claim = p.before.find((l) => RESULT.test(l));
        if (claim) {
          resultLine = claim;
          r.result = claim;
          if (!claimTrue(chess, claim)) fault('falseclaim', `${claim} after ${text} in ${chess.fen()}`);
          break;
        }
        if (chess.isGameOver()) { r.result = 'ended by the rules'; break; }
        if (movesMade.tamsin >= args.maxMoves && movesMade.fm >= args.maxMoves) { r.result = 'stopped'; break; }
        sendClocks(fm, clock.fm, clock.tamsin);
        fm.send(text);
        if (fmForced) fm.send('go');
        fmForced = false;
        tamsinToMove = false;
      } else {
        const t0 = Date.now();
        const got = await fm.next(/^(?:move (\S+)|((?:1-0|0-1|1\/2-1\/2) \{.*\}|resign))$/, Math.max(clock.fm, 1) + 30);
        const spent = (Date.now() - t0) / 1000;
        if (!got.line) throw new Error(`fairymax gave no move (${got.ended ? 'ended' : 'timeout'})`);
        if (got.match[2]) { r.result = `Fairy-Max: ${got.match[2]}`; break; } // the opponent ends the game
        const text = got.match[1];
        const mv = tryMove(chess, text);
        if (!mv) throw new Error(`fairymax played ${text}, illegal in ${chess.fen()}`);
        opponentMoved(r, clocks, mv, spent);
        history.push(mv);
        sendClocks(tamsin, clock.tamsin, clock.fm);
        tamsin.send(`usermove ${text}`);
        tamsinToMove = true;
      }
    }
  } catch (e) {
    fault('harness', e.message);
  }
  // The score, from the rules' view of the final position or the claim.
  const over = chess.isGameOver() || (resultLine && claimTrue(chess, resultLine));
  const result = chess.isCheckmate() ? (chess.turn() === 'w' ? '0-1' : '1-0') : over ? '1/2-1/2' : '*';
  const tamsinScore = result === '*' || result === '1/2-1/2' ? 0.5 : (result === '1-0') === tamsinWhite ? 1 : 0;
  r.score = tamsinScore;
  if (!r.result) r.result = result;
  tamsin.send(`result ${result} {referee}`);
  const after = await ping(5);
  if (after.ms === undefined) fault('hang', 'no pong after result');
  const ex = await endPrograms(tamsin, fm, 'quit', fault);
  if (ex && ex.code === 0 && history.length > setupMoves.length) {
    const bad = checkRecord(path.join(dir, 'chess.txt'), bySetboard ? startFen : null, bySetboard, history, Chess);
    if (bad) fault('record', bad);
  }
  return finishGame(r, args, clocks, tamsin, dir);
}

module.exports = { playGame };
