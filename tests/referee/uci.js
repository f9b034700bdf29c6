// One refereed game of the tamsin binary in UCI mode against Fairy-Max
// (xboard protocol), or with --opponent stockfish against Stockfish (UCI,
// one thread, at --opponent-elo with UCI_LimitStrength when given), or with
// --opponent tamsin against another copy of the engine (UCI, at
// --opponent-elo the same way), from a set-up opening position; used by
// referee.js with --protocol uci.
// --tamsin-options "Name=Value,..." sends those options to the engine first.
//
// The engine gets "position fen F moves ..." and "go wtime .. btime .. winc
// .. binc .. [movestogo N]" (or "go movetime N" for a level "movetime N");
// with pondering ("hard") it ponders on its predicted reply with "go ponder"
// and gets "ponderhit" or "stop". Per game it counts: an illegal bestmove
// (bestmove 0000 only when there is no legal move), a crash, a hang (no
// bestmove within its clock plus the margin), a loss on time, a bestmove
// before "stop" or "ponderhit" while pondering or a line on standard output
// that is not a UCI line (protocol), and a game record "chess.txt" that does
// not hold the moves played (record).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { gameClocks, opponentMoved, endPrograms, finishGame } = require('./game_clocks');

const OPENINGS = path.join(__dirname, 'openings.fen');
const WELCOME = 'Welcome to the chess playing program Tamsin';
const UCI_LINE = /^(id (name|author) .+|option name .+|uciok|readyok|bestmove \S+( ponder \S+)?|info .+)$/;
const BESTMOVE = /^bestmove (\S+)(?: ponder (\S+))?$/;

function openings() {
  return fs.readFileSync(OPENINGS, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
}

// A level "movetime N" (milliseconds a move), or the referee's "level M 0:S I".
function parseControl(text, parseLevel) {
  const m = /^movetime (\d+)$/.exec(text.trim());
  if (m) return { text, moveTime: parseInt(m[1], 10), moves: 0, base: 0, inc: 0 };
  return parseLevel(text);
}

// Fairy-Max has no setboard: the position goes in with edit, after a2a3 for
// a position with black to move (the protocol's own idiom).
function setUpFairyMax(fm, fen) {
  const [placement, side] = fen.split(' ');
  fm.send('new');
  fm.send('force');
  if (side === 'b') fm.send('a2a3');
  fm.send('edit');
  fm.send('#');
  const pieces = { w: [], b: [] };
  placement.split('/').forEach((row, r) => {
    let file = 0;
    for (const ch of row) {
      if (/\d/.test(ch)) { file += parseInt(ch, 10); continue; }
      const square = String.fromCharCode(97 + file) + (8 - r);
      pieces[ch === ch.toUpperCase() ? 'w' : 'b'].push(ch.toUpperCase() + square);
      file += 1;
    }
  });
  for (const p of pieces.w) fm.send(p);
  fm.send('c');
  for (const p of pieces.b) fm.send(p);
  fm.send('.');
}

function moveText(m) {
  return m.from + m.to + (m.promotion ? m.promotion : '');
}

// Whether `text` is exactly a legal move's coordinate text (promotion letter included).
function legalText(Chess, chess, text) {
  try {
    const mv = new Chess(chess.fen()).move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
    return Boolean(mv) && moveText(mv) === text;
  } catch (e) {
    return false;
  }
}

// The moves of a record body ("7. ... e7e5", "8. e2e4 d7d5"), in order.
function recordMoves(text) {
  const body = text.split('\n').filter((l) => /^\d+\. /.test(l));
  return body.flatMap((l) => l.split(/\s+/).slice(1).filter((w) => w && w !== '...'));
}

// The opponent over the xboard protocol (Fairy-Max): set up by edit, told
// each of the engine's moves with both clocks, its replies read as "move".
class XboardOpponent {
  constructor(proc, fairyMaxMove) {
    this.proc = proc;
    this.fairyMaxMove = fairyMaxMove;
    this.going = false;
  }
  async start() {
    this.proc.send('xboard');
    this.proc.send('protover 2');
    if (!(await this.proc.next(/^feature.*done=1/, 10)).line) throw new Error('fairymax did not start');
  }
  setUp(fen, level) {
    setUpFairyMax(this.proc, fen);
    this.proc.send('easy');
    const seconds = Math.max(1, Math.round(level.moveTime ? 60 : level.base));
    this.proc.send(level.moveTime ? `st ${Math.max(1, Math.round(level.moveTime / 1000))}`
      : `level ${level.moves} ${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, '0')} ${Math.floor(level.inc)}`);
  }
  // Its turn: after the engine's move `text`, or (text null) at the start.
  turn(text, clock) {
    this.proc.send(`time ${Math.max(1, Math.round(clock.fm * 100))}`);
    if (text !== null) {
      this.proc.send(`otim ${Math.max(1, Math.round(clock.tamsin * 100))}`);
      this.proc.send(text);
    }
    // It is in force mode after the set-up: its first "go" makes it play
    // the side to move from then on.
    if (!this.going) this.proc.send('go');
    this.going = true;
  }
  move(chess, seconds) { return this.fairyMaxMove(this.proc, chess, seconds); }
}

// The opponent over UCI (Stockfish): one thread, its own book off, the
// strength limited to `elo` when given; each turn a position and a go line.
class UciOpponent {
  constructor(proc, elo, game) {
    this.proc = proc;
    this.elo = elo;
    this.game = game;  // { fen, played, level, tamsinWhite, movesMade }
  }
  async start() {
    this.proc.send('uci');
    if (!(await this.proc.next(/^uciok$/, 10)).line) throw new Error('UCI opponent did not start');
    this.proc.send('setoption name Threads value 1');
    if (this.proc.name === 'tamsin-opponent') {
      // Another copy of the engine: no files of its own beside the games.
      this.proc.send('setoption name Learning File value false');
      this.proc.send('setoption name Game Record value false');
    }
    if (this.elo) {
      this.proc.send('setoption name UCI_LimitStrength value true');
      this.proc.send(`setoption name UCI_Elo value ${this.elo}`);
    }
    this.proc.send('ucinewgame');
    this.proc.send('isready');
    if (!(await this.proc.next(/^readyok$/, 10)).line) throw new Error('UCI opponent not ready');
  }
  setUp() {}
  turn(text, clock) {
    const { fen, played, level, tamsinWhite, movesMade } = this.game;
    this.proc.send(`position fen ${fen}${played.length ? ' moves ' + played.join(' ') : ''}`);
    if (level.moveTime) {
      this.proc.send(`go movetime ${level.moveTime}`);
      return;
    }
    const ms = (t) => Math.max(1, Math.round(t * 1000));
    const white = tamsinWhite ? clock.tamsin : clock.fm;
    const black = tamsinWhite ? clock.fm : clock.tamsin;
    let line = `go wtime ${ms(white)} btime ${ms(black)} winc ${Math.round(level.inc * 1000)} binc ${Math.round(level.inc * 1000)}`;
    if (level.moves > 0) line += ` movestogo ${level.moves - (movesMade.fm % level.moves)}`;
    this.proc.send(line);
  }
  async move(chess, seconds) {
    const t0 = Date.now();
    const got = await this.proc.next(/^bestmove (\S+)/, seconds);
    const spent = (Date.now() - t0) / 1000;
    if (!got.line) throw new Error(`UCI opponent gave no move (${got.ended ? 'ended' : 'timeout'})`);
    const text = got.match[1];
    let mv = null;
    try {
      mv = chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
    } catch (e) { mv = null; }
    if (!mv) throw new Error(`UCI opponent played ${text}, illegal in ${chess.fen()}`);
    return { mv, spent };
  }
}

async function playGame(args, g, { Proc, parseLevel, Chess, fairyMaxMove }) {
  const list = openings();
  const fen = list[Math.floor(g / 2) % list.length];
  // Colours alternate fastest, then openings and time controls together, then pondering.
  const level = parseControl(args.levels[Math.floor(g / 2) % args.levels.length], parseLevel);
  const ponder = args.ponder[Math.floor(g / (2 * args.levels.length)) % args.ponder.length];
  const chess = new Chess(fen);
  const tamsinWhite = (g % 2 === 0) === (chess.turn() === 'w');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsin-referee-uci-'));
  const r = { game: g + 1, tamsinWhite, level: level.text, ponder, faults: [], result: null, plies: 0,
              enPassantByOpponent: 0, clock: 0, minMarginMs: Infinity };
  const fault = (kind, detail) => r.faults.push({ kind, detail });
  const clocks = gameClocks({ tamsin: level, fm: level, fixed: level.moveTime ? level.moveTime / 1000 : null,
                              tolerance: args.tolerance });
  const { clock, movesMade, tick } = clocks;
  const played = [];
  const tamsin = new Proc('tamsin', args.tamsin, [], dir);
  const fm = args.opponent === 'stockfish' ? new Proc('stockfish', args.stockfish, [], dir + '/..')
    : args.opponent === 'tamsin' ? new Proc('tamsin-opponent', args.tamsin, [], dir + '/..')
    : new Proc('fairymax', args.fairymax, [], dir + '/..');
  const opponent = args.opponent !== 'fairymax'
    ? new UciOpponent(fm, args.opponentElo, { fen, played, level, tamsinWhite, movesMade })
    : new XboardOpponent(fm, fairyMaxMove);
  // Every line the engine prints, checked as it is read.
  const expect = async (re, seconds) => {
    const any = /^(.*)$/;
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      const got = await tamsin.next(any, Math.max(0, (deadline - Date.now()) / 1000));
      if (!got.line && got.line !== '') return got;
      if (!UCI_LINE.test(got.line) && got.line !== WELCOME) fault('protocol', `not a UCI line: ${JSON.stringify(got.line)}`);
      const m = re.exec(got.line);
      if (m) return { line: got.line, match: m, at: got.at };
    }
  };
  const ms = (s) => Math.max(0, Math.round(s * 1000));
  const goLine = (prefix) => {
    if (level.moveTime) return `${prefix} movetime ${level.moveTime}`;
    const white = tamsinWhite ? clock.tamsin : clock.fm;
    const black = tamsinWhite ? clock.fm : clock.tamsin;
    let line = `${prefix} wtime ${ms(white)} btime ${ms(black)} winc ${ms(level.inc)} binc ${ms(level.inc)}`;
    if (level.moves > 0) line += ` movestogo ${level.moves - (movesMade.tamsin % level.moves)}`;
    return line;
  };
  const budget = () => (level.moveTime ? level.moveTime / 1000 : clock.tamsin);
  const positionLine = (extra) => `position fen ${fen}${played.length || extra ? ' moves ' : ''}` +
                                  played.concat(extra ? [extra] : []).join(' ');
  let pondering = null; // the predicted reply the engine ponders on
  try {
    tamsin.send('uci');
    if (!(await expect(/^uciok$/, 5)).line) throw new Error('no uciok');
    for (const [name, value] of args.tamsinOptions) tamsin.send(`setoption name ${name} value ${value}`);
    tamsin.send('ucinewgame');
    tamsin.send('isready');
    if (!(await expect(/^readyok$/, 5)).line) throw new Error('no readyok');
    await opponent.start();
    opponent.setUp(fen, level);
    let tamsinToMove = (chess.turn() === 'w') === tamsinWhite;
    if (!tamsinToMove) opponent.turn(null, clock);
    for (;;) {
      if (chess.isGameOver()) {
        r.result = chess.isCheckmate() ? `${chess.turn() === 'w' ? 'black' : 'white'} mates` : 'draw by the rules';
        const tamsinMated = chess.isCheckmate() && (chess.turn() === 'w') === tamsinWhite;
        r.score = chess.isCheckmate() ? (tamsinMated ? 0 : 1) : 0.5;
        break;
      }
      if (movesMade.tamsin >= args.maxMoves && movesMade.fm >= args.maxMoves) { r.result = 'stopped'; r.score = 0.5; break; }
      if (tamsinToMove) {
        if (pondering === null) {
          tamsin.send(positionLine());
          tamsin.send(goLine('go'));
        }
        const got = await expect(BESTMOVE, budget() + args.margin);
        pondering = null;
        if (got.ended) { fault('crash', `output ended: ${JSON.stringify(tamsin.exited)}`); break; }
        if (got.timeout) { fault('hang', `no bestmove within ${(budget() + args.margin).toFixed(2)}s`); break; }
        // As a GUI's clock runs: from the writing of "go" or "ponderhit" to
        // the arrival of the bestmove line.
        const spent = (got.at - tamsin.sentAt) / 1000;
        const marginMs = (budget() - spent) * 1000;
        r.minMarginMs = Math.min(r.minMarginMs, marginMs);
        if (args.lateToleranceMs !== null && marginMs < -args.lateToleranceMs) {
          fault('late', `${got.line} came ${(-marginMs).toFixed(1)} ms after its ${(budget() * 1000).toFixed(1)} ms ran out`);
        }
        if (tick('tamsin', spent)) fault('timeloss', `${spent.toFixed(3)}s spent, clock ${clock.tamsin.toFixed(3)}s`);
        const text = got.match[1];
        if (text === '0000') {
          if (chess.moves().length > 0) fault('illegal', `bestmove 0000 in ${chess.fen()}`);
          break;
        }
        if (!legalText(Chess, chess, text)) { fault('illegal', `${text} in ${chess.fen()}`); break; }
        const mv = chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
        played.push(moveText(mv));
        r.plies += 1;
        if (!chess.isGameOver()) {
          opponent.turn(moveText(mv), clock);
          const predicted = got.match[2];
          if (ponder === 'hard' && predicted && legalText(Chess, chess, predicted)) {
            pondering = predicted;
            tamsin.send(positionLine(predicted));
            tamsin.send(goLine('go ponder'));
          }
        }
        tamsinToMove = false;
      } else {
        const { mv, spent } = await opponent.move(chess, Math.max(clock.fm, 1) + 30);
        opponentMoved(r, clocks, mv, spent);
        // No bestmove may come while the engine ponders.
        while (tamsin.lines.length > 0) {
          const line = tamsin.lines.shift();
          if (tamsin.arrivals) tamsin.arrivals.shift();
          if (!UCI_LINE.test(line)) fault('protocol', `not a UCI line: ${JSON.stringify(line)}`);
          if (BESTMOVE.test(line)) fault('protocol', `${line} while pondering, before ponderhit or stop`);
        }
        if (pondering !== null && pondering === moveText(mv)) {
          played.push(moveText(mv));
          tamsin.send('ponderhit');
        } else {
          if (pondering !== null) {
            tamsin.send('stop');
            const stopped = await expect(BESTMOVE, 1 + args.margin);
            if (!stopped.line) { fault('hang', 'no bestmove after stop while pondering'); break; }
            pondering = null;
          }
          played.push(moveText(mv));
        }
        tamsinToMove = true;
      }
    }
  } catch (e) {
    fault('harness', e.message);
  }
  const ex = await endPrograms(tamsin, fm, 'quit', fault);
  if (ex && ex.code === 0 && played.length > 1) {
    const file = path.join(dir, 'chess.txt');
    const text = fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : '';
    const moves = recordMoves(text);
    if (!text.includes(`[FEN "${fen}"]`)) fault('record', 'chess.txt without the FEN tag');
    // The engine records the moves of the last position it was given: the
    // game up to its own last move at most, and the last of them may be a
    // predicted reply it pondered on when the game ended on another move.
    const sure = moves.slice(0, -1);
    if (moves.length < played.length - 2 || moves.length > played.length + 1 ||
        sure.join(' ') !== played.slice(0, sure.length).join(' '))
      fault('record', `chess.txt moves ${moves.slice(-4).join(' ')} (${moves.length}), played ${played.length}`);
  }
  return finishGame(r, args, clocks, tamsin, dir);
}

module.exports = { playGame };
