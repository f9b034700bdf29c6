#!/usr/bin/env node
// Plays the tamsin binary against Fairy-Max over pipes, every move of both
// sides checked by chess.js, and counts what went wrong.
//
//   node referee.js --tamsin build/release/tamsin --games 200 --jobs 8
//   node referee.js --protocol xboard2 --levels "st 1,level 40 0:06 0" ...
//
// With --protocol xboard2 the engine speaks protocol 2 and every game starts
// from a set-up position (xboard2.js); otherwise it speaks the old subset
// from the initial position, as below.
//
//   node referee.js --tamsin build/windows/tamsin.exe --launcher wine
//
// --protocol uci --opponent PATH plays the engine against another UCI engine
// (another build of Tamsin, say) instead of Fairy-Max, both clocks judged
// (uci_match.js); --time-log FILE keeps every move's time there.
//
//   node referee.js --protocol uci --opponent /tmp/old/tamsin --jobs 4 \
//       --levels "level 0 0:10 0.1" --games 400 --time-log /tmp/t.jsonl
//
// --launcher "PROGRAM [ARGS]" starts Tamsin as PROGRAM ARGS TAMSIN (wine, or
// wine with a host program that gives it the pipes a Windows GUI would), in
// every protocol; the wait for its first line then allows for the launcher's
// start-up.
//
// Per game it checks: every Tamsin move is legal; the process does not crash;
// it answers within its clock plus --margin seconds (a hang otherwise); its
// clock, kept here, never falls below zero (a loss on time); with
// --late-tolerance-ms N, no move arrives more than N ms after its clock ran
// out, counted from the moment the line that started the clock was written
// (a late move, which a GUI calling the flag scores as lost); every result line
// is true; and "chess.txt", written when the harness ends a game with "exit",
// holds exactly the moves played.
//
// Result lines are judged by this engine's documented rules: "resign" only
// when it is mated, "1/2-1/2 {Stalemate}" only when it is stalemated,
// "{insufficient material}" only in a dead position (bare kings, one minor
// piece, or one bishop each on squares of one colour), "{Draw by repetition}"
// only when the position after its move (pieces and side to move) was there
// three times before, "{Draw by 50 moves rule}" only after its 400th move.
// Games the engine does not end are ended here by the rules of chess
// (checkmate, stalemate, insufficient material, threefold repetition, the
// 50-move rule) or after --max-moves moves each.
'use strict';

const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
let Chess;
try {
  ({ Chess } = require('chess.js'));
} catch (e) {
  console.error('chess.js not installed: run scripts/setup-deps.sh (npm ci in tests/referee)');
  process.exit(2);
}

const VERSION_TAG = 'Tamsin vK.L.W 0.14';
const xboard2 = require('./xboard2.js');
const { minorPieces, shade } = require('./board_facts');
const { gameClocks, opponentMoved, endPrograms, finishGame } = require('./game_clocks');

function parseArgs(argv) {
  const a = {
    tamsin: 'build/release/tamsin',
    launcher: [],
    fairymax: fs.existsSync('/usr/games/fairymax') ? '/usr/games/fairymax' : 'fairymax',
    games: 10,
    jobs: os.cpus().length,
    levels: ['level 40 0:06 0', 'level 0 0:03 0.1'],
    ponder: ['easy'],
    maxMoves: 120,
    margin: 1.0,
    tolerance: 0.1,
    fmFactor: 1,
    lateToleranceMs: null,
    keep: false,
    verbose: false,
    protocol: 'old',
    openings: path.join(__dirname, 'openings.fen'),
    pongMs: 250,
    opponent: 'fairymax',
    opponentEngine: null,
    stockfish: '/usr/games/stockfish',
    opponentElo: 0,
    tamsinOptions: [],
    timeLog: null,
    firstGame: 0,
  };
  for (let i = 2; i < argv.length; ++i) {
    const k = argv[i];
    const v = () => argv[++i];
    if (k === '--tamsin') a.tamsin = v();
    else if (k === '--launcher') a.launcher = v().split(/\s+/).filter((w) => w !== '');
    else if (k === '--fairymax') a.fairymax = v();
    else if (k === '--games') a.games = parseInt(v(), 10);
    else if (k === '--jobs') a.jobs = parseInt(v(), 10);
    else if (k === '--levels') a.levels = v().split(',');
    else if (k === '--ponder') a.ponder = v().split(',');
    else if (k === '--max-moves') a.maxMoves = parseInt(v(), 10);
    else if (k === '--margin') a.margin = parseFloat(v());
    else if (k === '--tolerance') a.tolerance = parseFloat(v());
    else if (k === '--fm-factor') a.fmFactor = parseFloat(v());
    else if (k === '--late-tolerance-ms') a.lateToleranceMs = parseFloat(v());
    else if (k === '--keep') a.keep = true;
    else if (k === '--verbose') a.verbose = true;
    else if (k === '--protocol') a.protocol = v();  // 'uci': tests/referee/uci.js, 'xboard2': tests/referee/xboard2.js
    else if (k === '--openings') a.openings = v();
    else if (k === '--pong-ms') a.pongMs = parseInt(v(), 10);
    // UCI games only: the opponent (fairymax, stockfish, tamsin, or the path
    // of another UCI engine), its strength, and options for the engine.
    else if (k === '--opponent') {
      const o = v();
      if (['fairymax', 'stockfish', 'tamsin'].includes(o)) a.opponent = o;
      else a.opponentEngine = path.resolve(o);
    }
    else if (k === '--stockfish') a.stockfish = v();
    else if (k === '--opponent-elo') a.opponentElo = parseInt(v(), 10);
    else if (k === '--tamsin-options') {
      a.tamsinOptions = v().split(',').filter((o) => o !== '').map((o) => {
        const eq = o.indexOf('=');
        if (eq < 1) throw new Error(`--tamsin-options wants Name=Value, not ${o}`);
        return [o.slice(0, eq), o.slice(eq + 1)];
      });
    }
    else if (k === '--time-log') a.timeLog = path.resolve(v());
    else if (k === '--first-game') a.firstGame = parseInt(v(), 10);  // carries on a run: games from number N + 1
    else throw new Error(`unknown argument ${k}`);
  }
  a.tamsin = path.resolve(a.tamsin);
  if (!['old', 'xboard2', 'uci'].includes(a.protocol)) throw new Error(`unknown protocol ${a.protocol}`);
  if (a.opponent !== 'fairymax' && a.protocol !== 'uci') throw new Error(`--opponent ${a.opponent} plays UCI games only`);
  if (a.opponentEngine !== null && a.protocol !== 'uci') throw new Error('--opponent PATH needs --protocol uci');
  return a;
}

// A time control as the harness keeps it: "level M 0:S I" is M moves in S
// seconds (M = 0: the whole game) plus I seconds a move. The engine's "level"
// reads whole minutes only and gets its clock from the "time" lines sent
// before every move; the increment it reads is the whole part of I.
function parseLevel(text) {
  const p = text.trim().split(/\s+/);
  const moves = parseInt(p[1], 10);
  const [m, s] = p[2].includes(':') ? p[2].split(':') : [p[2], '0'];
  const base = parseInt(m, 10) * 60 + parseFloat(s);
  const inc = p.length > 3 ? parseFloat(p[3]) : 0;
  return { text, moves, base, inc };
}

// Set from --launcher: the words put before Tamsin's command line.
let tamsinLauncher = [];

class Proc {
  constructor(name, cmd, args, cwd) {
    if (name === 'tamsin' && tamsinLauncher.length > 0) {
      args = [...tamsinLauncher.slice(1), cmd, ...args];
      cmd = tamsinLauncher[0];
    }
    this.name = name;
    this.lines = [];
    this.arrivals = [];  // performance.now() of each line's arrival
    this.waiter = null;
    this.transcript = [];
    this.exited = null;
    this.partial = '';
    this.child = spawn(cmd, args, { cwd, stdio: ['pipe', 'pipe', 'pipe'] });
    this.child.stdin.on('error', () => {});
    this.child.on('error', (e) => {
      this.transcript.push(`! cannot run ${cmd}: ${e.message}`);
      if (this.exited === null) this.exited = { code: null, signal: null, error: e.message };
      this.wake();
    });
    this.child.stdout.setEncoding('latin1');
    this.child.stdout.on('data', (d) => {
      this.partial += d;
      let i;
      while ((i = this.partial.indexOf('\n')) >= 0) {
        const line = this.partial.slice(0, i).replace(/\r$/, '');
        this.partial = this.partial.slice(i + 1);
        this.transcript.push('< ' + line);
        this.lines.push(line);
        this.arrivals.push(performance.now());
      }
      this.wake();
    });
    this.child.stderr.setEncoding('latin1');
    this.child.stderr.on('data', (d) => this.transcript.push('! ' + d.trimEnd()));
    this.exitPromise = new Promise((resolve) => {
      this.child.on('exit', (code, signal) => {
        this.exited = { code, signal };
        this.wake();
        resolve(this.exited);
      });
    });
  }
  wake() {
    if (this.waiter) {
      const w = this.waiter;
      this.waiter = null;
      w();
    }
  }
  send(text) {
    this.transcript.push('> ' + text);
    if (this.exited === null) this.child.stdin.write(text + '\n');
    this.sentAt = performance.now();
  }
  // The next line matching re (earlier lines are dropped). Resolves to
  // {line, match}, or {timeout:true} / {ended:true}.
  async next(re, seconds) {
    const deadline = Date.now() + seconds * 1000;
    for (;;) {
      while (this.lines.length > 0) {
        const line = this.lines.shift();
        const at = this.arrivals.shift();
        const m = re.exec(line);
        if (m) return { line, match: m, at };
      }
      if (this.exited !== null) return { ended: true };
      const left = deadline - Date.now();
      if (left <= 0) return { timeout: true };
      await new Promise((resolve) => {
        const t = setTimeout(() => { this.waiter = null; resolve(); }, left);
        this.waiter = () => { clearTimeout(t); resolve(); };
      });
    }
  }
  async close(seconds) {
    try { this.child.stdin.end(); } catch (e) { /* gone already */ }
    const t = new Promise((resolve) => setTimeout(resolve, seconds * 1000, null));
    const r = await Promise.race([this.exitPromise, t]);
    if (r === null) {
      this.child.kill('SIGKILL');
      await this.exitPromise;
      return null;
    }
    return r;
  }
}

const TAMSIN_MOVE = /^move ([a-h][1-8][a-h][1-8][qrbn]?)$/;
const TAMSIN_RESULT = /^(resign|1\/2-1\/2 \{.*\})$/;
const TAMSIN_MOVE_OR_RESULT = /^(?:move ([a-h][1-8][a-h][1-8][qrbn]?)|(resign|1\/2-1\/2 \{.*\}))$/;
const AFTER_MOVE = /^(Static eval is -?\d+|resign|1\/2-1\/2 \{.*\})$/;

function placementKey(chess) {
  const f = chess.fen().split(' ');
  return f[0] + ' ' + f[1];
}

// The engine's own dead-position rule, judged on the referee's board.
function deadByEngineRule(chess) {
  const minors = minorPieces(chess);
  if (minors === null) return false;
  if (minors.length <= 1) return true;
  if (minors.length !== 2 || minors[0].type !== 'b' || minors[1].type !== 'b') return false;
  if (minors[0].color === minors[1].color) return false;
  return shade(minors[0]) === shade(minors[1]);
}

// Fairy-Max's next move, played on the referee's board: { mv, spent }.
// Throws when it gives none within `seconds` or an illegal one.
async function fairyMaxMove(fm, chess, seconds) {
  const t0 = Date.now();
  const got = await fm.next(/^move (\S+)$/, seconds);
  const spent = (Date.now() - t0) / 1000;
  if (!got.line) throw new Error(`fairymax gave no move (${got.ended ? 'ended' : 'timeout'})`);
  const text = got.match[1];
  let mv = null;
  try {
    mv = chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
  } catch (e) { mv = null; }
  if (!mv) throw new Error(`fairymax played ${text}, illegal in ${chess.fen()}`);
  return { mv, spent };
}

function moveText(m) {
  return m.from + m.to + (m.promotion ? m.promotion : '');
}

function checkRecord(file, tamsinWhite, history) {
  // history: verbose chess.js moves the engine has seen (its own and the
  // opponent's), in order.
  if (!fs.existsSync(file)) return 'chess.txt missing';
  const text = fs.readFileSync(file, 'latin1');
  if (!text.endsWith('\n')) return 'chess.txt does not end with a newline';
  const lines = text.slice(0, -1).split('\n');
  const tags = ['[Event ""]', '[Site  ""]', '[Date ""]'].concat(
    tamsinWhite ? [`[White "${VERSION_TAG}"]`, '[Black ""]'] : ['[White ""]', `[Black "${VERSION_TAG}"]`],
    ['[Result ""]']);
  for (let i = 0; i < 6; ++i) if (lines[i] !== tags[i]) return `chess.txt tag line ${i + 1}: ${JSON.stringify(lines[i])}`;
  const white = history.filter((m) => m.color === 'w').map((m) => m.from + m.to);
  const black = history.filter((m) => m.color === 'b').map((m) => m.from + m.to);
  const tamsinMoves = tamsinWhite ? white.length : black.length;
  const body = lines.slice(6);
  if (body.length !== tamsinMoves) return `chess.txt has ${body.length} move lines, the engine made ${tamsinMoves} moves`;
  for (let n = 1; n <= body.length; ++n) {
    const want = `${n}. ${white[n - 1] || ''} ${black[n - 1] || ''}`;
    if (body[n - 1] !== want) return `chess.txt line ${n + 6}: ${JSON.stringify(body[n - 1])}, expected ${JSON.stringify(want)}`;
  }
  const leftovers = fs.readdirSync(path.dirname(file)).filter((f) => f.includes('.tmp'));
  if (leftovers.length) return `half-written files left: ${leftovers.join(' ')}`;
  return null;
}

async function playGame(args, g) {
  // Colours alternate fastest, then time controls, then pondering.
  const tamsinWhite = g % 2 === 0;
  const level = parseLevel(args.levels[Math.floor(g / 2) % args.levels.length]);
  const ponder = args.ponder[Math.floor(g / (2 * args.levels.length)) % args.ponder.length];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsin-referee-'));
  const chess = new Chess();
  const seen = new Map();
  const history = [];
  const r = { game: g + 1, tamsinWhite, level: level.text, ponder, faults: [], result: null, reason: '', plies: 0,
              enPassantByOpponent: 0, minMarginMs: Infinity };
  const fault = (kind, detail) => r.faults.push({ kind, detail });
  // The opponent may be given more time (--fm-factor) to make it stronger.
  const fmLevel = { moves: level.moves, base: level.base * args.fmFactor, inc: level.inc * args.fmFactor };
  const clocks = gameClocks({ tamsin: level, fm: fmLevel, tolerance: args.tolerance });
  const { clock, movesMade, tick } = clocks;
  const tamsin = new Proc('tamsin', args.tamsin, [], dir);
  const fm = new Proc('fairymax', args.fairymax, [], dir + '/..');
  const cs = (s) => Math.max(1, Math.round(s * 100));
  const remember = () => {
    const k = placementKey(chess);
    const before = seen.get(k) || 0;
    seen.set(k, before + 1);
    return before;
  };
  let endBy = null; // 'exit' (harness ends, record checked) or 'quit'
  try {
    const hello = await tamsin.next(/^Welcome to the chess playing program Tamsin$/, args.launcher.length > 0 ? 60 : 5);
    if (!hello.line) throw new Error('no welcome line');
    fm.send('xboard');
    fm.send('protover 2');
    const done = await fm.next(/^feature.*done=1/, 10);
    if (!done.line) throw new Error('fairymax did not start');
    fm.send('new');
    fm.send('easy');
    const fmSeconds = Math.round(fmLevel.base);
    fm.send(`level ${fmLevel.moves} ${Math.floor(fmSeconds / 60)}:${String(fmSeconds % 60).padStart(2, '0')} ` +
            `${Math.floor(fmLevel.inc)}`);
    tamsin.send(ponder);
    tamsin.send(level.text);
    remember();
    let tamsinToMove = tamsinWhite;
    if (tamsinWhite) {
      tamsin.send(`time ${cs(clock.tamsin)}`);
      tamsin.send('go');
    } else {
      fm.send(`time ${cs(clock.fm)}`);
      fm.send(`otim ${cs(clock.tamsin)}`);
      fm.send('go');
    }
    for (;;) {
      if (tamsinToMove) {
        const got = await tamsin.next(TAMSIN_MOVE_OR_RESULT, clock.tamsin + args.margin);
        if (got.ended) { fault('crash', `output ended: ${JSON.stringify(tamsin.exited)}`); break; }
        if (got.timeout) { fault('hang', `no move within ${(clock.tamsin + args.margin).toFixed(2)}s`); break; }
        // As a GUI's clock runs: from the writing of the move or "go" to the
        // arrival of the reply.
        const spent = (got.at - tamsin.sentAt) / 1000;
        const marginMs = (clock.tamsin - spent) * 1000;
        r.minMarginMs = Math.min(r.minMarginMs, marginMs);
        if (args.lateToleranceMs !== null && marginMs < -args.lateToleranceMs) {
          fault('late', `${got.line} came ${(-marginMs).toFixed(1)} ms after the clock of ` +
                `${(clock.tamsin * 1000).toFixed(1)} ms ran out`);
        }
        if (tick('tamsin', spent)) fault('timeloss', `clock ${(clock.tamsin - level.inc).toFixed(2)}s after a move`);
        if (got.match[2]) {
          // A result line instead of a move: the engine has no move.
          const claim = got.match[2];
          r.result = claim;
          if (claim === 'resign') {
            if (!chess.isCheckmate()) fault('falseclaim', `resign in ${chess.fen()}`);
            r.score = 0;
          } else if (claim === '1/2-1/2 {Stalemate}') {
            if (!chess.isStalemate()) fault('falseclaim', `stalemate claim in ${chess.fen()}`);
            r.score = 0.5;
          } else {
            fault('falseclaim', `${claim} without a move in ${chess.fen()}`);
          }
          endBy = 'quit';
          break;
        }
        const text = got.match[1];
        let mv = null;
        try {
          mv = chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
        } catch (e) { mv = null; }
        if (!mv) { fault('illegal', `${text} in ${chess.fen()}`); break; }
        history.push(mv);
        r.plies += 1;
        const before = remember();
        const after = await tamsin.next(AFTER_MOVE, 5);
        if (!after.line) { fault(after.ended ? 'crash' : 'hang', 'nothing after its move'); break; }
        if (TAMSIN_RESULT.test(after.line)) {
          const claim = after.line;
          r.result = claim;
          r.score = 0.5;
          let ok = false;
          if (claim === '1/2-1/2 {Draw by repetition}') ok = before >= 3;
          else if (claim === '1/2-1/2 {insufficient material}') ok = deadByEngineRule(chess);
          else if (claim === '1/2-1/2 {Draw by 50 moves rule}') ok = movesMade.tamsin > 400;
          if (!ok) fault('falseclaim', `${claim} after ${text} in ${chess.fen()} (seen before ${before})`);
          endBy = 'quit';
          break;
        }
        if (chess.isGameOver()) {
          r.result = chess.isCheckmate() ? 'tamsin mates' : 'draw by the rules';
          r.score = chess.isCheckmate() ? 1 : 0.5;
          endBy = 'exit';
          break;
        }
        if (movesMade.tamsin >= args.maxMoves && movesMade.fm >= args.maxMoves) {
          r.result = 'stopped'; r.score = 0.5; endBy = 'exit'; break;
        }
        fm.send(`time ${cs(clock.fm)}`);
        fm.send(`otim ${cs(clock.tamsin)}`);
        fm.send(text);
        tamsinToMove = false;
      } else {
        const { mv, spent } = await fairyMaxMove(fm, chess, Math.max(clock.fm, 1) + 30);
        opponentMoved(r, clocks, mv, spent);
        remember();
        const over = chess.isGameOver();
        if (over && !chess.isCheckmate() && !chess.isStalemate()) {
          // A draw the engine is not asked to see: the game ends before it.
          r.result = 'draw by the rules'; r.score = 0.5; endBy = 'exit'; break;
        }
        history.push(mv);
        tamsin.send(`time ${cs(clock.tamsin)}`);
        tamsin.send(moveText(mv));
        // "g is N" starts its next move; a reply it had predicted while pondering
        // is taken with "0 0 0 0 ?" instead.
        const ack = await tamsin.next(/^(g is \d+|0 0 0 0 \?)$/, 5);
        if (!ack.line) {
          fault(ack.ended ? 'crash' : 'rejected', `${moveText(mv)} not taken in ${chess.fen()}`);
          break;
        }
        tamsinToMove = true;
      }
    }
  } catch (e) {
    fault('harness', e.message);
  }
  const ex = await endPrograms(tamsin, fm, endBy === 'exit' ? 'exit' : 'quit', fault);
  if (endBy === 'exit' && ex && ex.code === 0) {
    const bad = checkRecord(path.join(dir, 'chess.txt'), tamsinWhite, history);
    if (bad) fault('record', bad);
  }
  return finishGame(r, args, clocks, tamsin, dir);
}

function findProgram(p) {
  if (p.includes('/')) return fs.existsSync(p);
  return (process.env.PATH || '').split(':').some((d) => fs.existsSync(path.join(d, p)));
}

async function main() {
  const args = parseArgs(process.argv);
  tamsinLauncher = args.launcher;
  const opponentProgram = { stockfish: args.stockfish, tamsin: args.tamsin, fairymax: args.fairymax }[args.opponent];
  for (const p of [args.tamsin, args.opponentEngine ?? opponentProgram, ...args.launcher.slice(0, 1)]) {
    if (!findProgram(p)) {
      console.error(`${p} not found (scripts/setup-deps.sh installs Fairy-Max and chess.js)`);
      process.exit(2);
    }
  }
  const results = [];
  let nextGame = args.firstGame;
  const started = Date.now();
  async function worker() {
    while (nextGame < args.firstGame + args.games) {
      const g = nextGame++;
      const r = args.protocol === 'xboard2' ? await xboard2.playGame(args, g, { Proc, Chess, parseLevel, os })
        : args.opponentEngine !== null ? await require('./uci_match').playGame(args, g, { Proc, parseLevel, Chess })
        : args.protocol === 'uci' ? await require('./uci').playGame(args, g, { Proc, parseLevel, Chess, fairyMaxMove })
        : await playGame(args, g);
      results.push(r);
      const f = r.faults.map((x) => `${x.kind}: ${x.detail}`).join('; ');
      console.log(`game ${r.game} (${r.tamsinWhite ? 'white' : 'black'}, ${r.ponder}, ${r.level}): ` +
                  `${r.result || 'no result'} after ${r.plies} plies, clock ${r.clock.toFixed(2)}s` +
                  `${r.enPassantByOpponent ? `, ${r.enPassantByOpponent} en passant` : ''}` +
                  `, closest ${r.minMarginMs.toFixed(1)} ms to the flag${f ? ' FAULT ' + f : ''}`);
      if (r.faults.length && r.transcript) console.log(r.transcript.split('\n').map((l) => '    ' + l).join('\n'));
    }
  }
  await Promise.all(Array.from({ length: Math.min(args.jobs, args.games) }, worker));
  const count = (k) => results.reduce((n, r) => n + r.faults.filter((x) => x.kind === k).length, 0);
  const score = results.reduce((s, r) => s + (r.score || 0), 0);
  const wins = results.filter((r) => r.score === 1).length;
  const losses = results.filter((r) => r.score === 0).length;
  const summary = {
    games: results.length, score, wins, draws: results.length - wins - losses, losses,
    illegal: count('illegal'), crashes: count('crash'), hangs: count('hang'), timelosses: count('timeloss'),
    falseclaims: count('falseclaim'), protocol: count('protocol'), rejected: count('rejected'), records: count('record'), harness: count('harness'),
    features: count('features'), slowpongs: count('slowpong'), setup: count('setup'),
    maxPongMs: results.reduce((m, r) => Math.max(m, r.maxPongMs || 0), 0),
    // The most a move took beyond a fixed time a move ("st"), over all games.
    maxOverFixedMs: results.reduce((m, r) => (r.maxOverMs === undefined ? m : Math.max(m, r.maxOverMs)), null),
    enPassantByOpponent: results.reduce((n, r) => n + r.enPassantByOpponent, 0),
    late: args.lateToleranceMs === null ? 'not counted' : count('late'), lateToleranceMs: args.lateToleranceMs,
    closestToFlagMs: Math.round(Math.min(...results.map((r) => r.minMarginMs)) * 10) / 10,
    seconds: Math.round((Date.now() - started) / 1000),
  };
  console.log('summary ' + JSON.stringify(summary));
  const bad = summary.illegal + summary.crashes + summary.hangs + summary.timelosses + summary.falseclaims + summary.protocol +
              summary.rejected + summary.records + summary.harness + count('late') + summary.features +
              summary.slowpongs + summary.setup;
  process.exit(bad ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(2); });
