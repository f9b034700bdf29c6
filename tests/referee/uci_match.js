// One refereed game between two UCI engines (the tamsin binary as "a", the
// --opponent as "b", two builds of Tamsin for instance), from a set-up
// opening position; used by referee.js with --protocol uci --opponent PATH.
//
// Both clocks are kept here and both are judged: a move that arrives after
// its side's clock ran out (counted from the writing of "go" to the arrival
// of "bestmove") is a move past the flag, and one more than --tolerance
// seconds past it loses the game on time. Pondering is off. Per game it
// counts for either engine an illegal bestmove, a crash, a hang (no bestmove
// within its clock plus the margin), a loss on time and a move past the
// flag; with --time-log FILE it appends one JSON line a game to FILE: every
// move's time and the clock left after it, for tools/time_use.py.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

const BESTMOVE = /^bestmove (\S+)(?: ponder (\S+))?$/;

function openingList(file) {
  return fs.readFileSync(file, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));
}

function moveText(m) {
  return m.from + m.to + (m.promotion ? m.promotion : '');
}

async function startEngine(proc, fault, side) {
  proc.send('uci');
  if (!(await proc.next(/^uciok$/, 10)).line) { fault('harness', `${side}: no uciok`); return false; }
  proc.send('setoption name Game Record value false');
  proc.send('ucinewgame');
  proc.send('isready');
  if (!(await proc.next(/^readyok$/, 10)).line) { fault('harness', `${side}: no readyok`); return false; }
  return true;
}

async function playGame(args, g, { Proc, parseLevel, Chess }) {
  const list = openingList(args.openings);
  const fen = list[Math.floor(g / 2) % list.length];
  const level = parseLevel(args.levels[Math.floor(g / 2) % args.levels.length]);
  const chess = new Chess(fen);
  // Colours alternate fastest: on even games "a" plays the side to move.
  const aFirst = g % 2 === 0;
  const aWhite = aFirst === (chess.turn() === 'w');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsin-uci-match-'));
  const r = { game: g + 1, tamsinWhite: aWhite, level: level.text, ponder: 'easy', faults: [], result: null, plies: 0,
              enPassantByOpponent: 0, clock: 0, minMarginMs: Infinity };
  const fault = (kind, detail) => r.faults.push({ kind, detail });
  const log = { game: g + 1, fen, level: level.text, aWhite, moves: { a: [], b: [] }, pastFlag: { a: 0, b: 0 },
                timeLoss: null, result: null, score: null };
  const clock = { a: level.base * 1000, b: level.base * 1000 };
  const made = { a: 0, b: 0 };
  const procs = {};
  for (const side of ['a', 'b']) {
    const sub = path.join(dir, side);
    fs.mkdirSync(sub);
    procs[side] = new Proc(side === 'a' ? 'tamsin' : 'opponent', side === 'a' ? args.tamsin : args.opponentEngine, [], sub);
  }
  const played = [];
  const end = (result, aScore) => { r.result = result; r.score = aScore; };
  try {
    if (!(await startEngine(procs.a, fault, 'a')) || !(await startEngine(procs.b, fault, 'b'))) throw new Error('start');
    let side = aFirst ? 'a' : 'b';
    for (;;) {
      if (chess.isGameOver()) {
        if (chess.isCheckmate()) {
          const matedSide = (chess.turn() === 'w') === aWhite ? 'a' : 'b';
          end(`${matedSide === 'a' ? 'b' : 'a'} mates`, matedSide === 'a' ? 0 : 1);
        } else {
          end('draw by the rules', 0.5);
        }
        break;
      }
      if (made.a >= args.maxMoves && made.b >= args.maxMoves) { end('stopped', 0.5); break; }
      const proc = procs[side];
      const white = aWhite ? clock.a : clock.b;
      const black = aWhite ? clock.b : clock.a;
      const inc = Math.round(level.inc * 1000);
      let go = `go wtime ${Math.round(white)} btime ${Math.round(black)} winc ${inc} binc ${inc}`;
      if (level.moves > 0) go += ` movestogo ${level.moves - (made[side] % level.moves)}`;
      proc.send(`position fen ${fen}${played.length ? ' moves ' + played.join(' ') : ''}`);
      proc.send(go);
      const before = clock[side];
      const got = await proc.next(BESTMOVE, Math.max(0, before) / 1000 + args.margin);
      if (got.ended) { fault('crash', `${side}: output ended`); end(`${side} crashed`, side === 'a' ? 0 : 1); break; }
      if (got.timeout) { fault('hang', `${side}: no bestmove`); end(`${side} hung`, side === 'a' ? 0 : 1); break; }
      const spent = got.at - proc.sentAt;
      clock[side] -= spent;
      made[side] += 1;
      r.minMarginMs = side === 'a' ? Math.min(r.minMarginMs, before - spent) : r.minMarginMs;
      if (clock[side] < 0) log.pastFlag[side] += 1;
      if (clock[side] < -args.tolerance * 1000) {
        fault('timeloss', `${side}: ${spent.toFixed(1)} ms spent on a clock of ${before.toFixed(1)} ms`);
        log.timeLoss = side;
        log.moves[side].push([Math.round(spent), Math.round(clock[side])]);
        end(`${side} lost on time`, side === 'a' ? 0 : 1);
        break;
      }
      clock[side] += level.inc * 1000;
      if (level.moves > 0 && made[side] % level.moves === 0) clock[side] += level.base * 1000;
      log.moves[side].push([Math.round(spent), Math.round(clock[side])]);
      const text = got.match[1];
      let mv = null;
      try {
        mv = chess.move({ from: text.slice(0, 2), to: text.slice(2, 4), promotion: text[4] });
      } catch (e) {
        mv = null;
      }
      if (!mv || moveText(mv) !== text) {
        fault('illegal', `${side}: ${text} in ${chess.fen()}`);
        end(`${side} played an illegal move`, side === 'a' ? 0 : 1);
        break;
      }
      played.push(text);
      r.plies += 1;
      side = side === 'a' ? 'b' : 'a';
    }
  } catch (e) {
    if (e.message !== 'start') fault('harness', e.message);
  }
  for (const side of ['a', 'b']) procs[side].send('quit');
  for (const side of ['a', 'b']) {
    const ex = await procs[side].close(5);
    if (ex === null) fault('hang', `${side}: did not end after quit`);
    else if (ex.signal || ex.code !== 0) fault('crash', `${side}: exit ${JSON.stringify(ex)}`);
  }
  log.result = r.result;
  log.score = r.score;
  log.clockEnd = { a: Math.round(clock.a), b: Math.round(clock.b) };
  if (args.timeLog) fs.appendFileSync(args.timeLog, JSON.stringify(log) + '\n');
  r.clock = clock.a / 1000;
  if (r.faults.length) r.transcript = procs.a.transcript.slice(-20).concat(procs.b.transcript.slice(-20)).join('\n');
  if (!args.keep) fs.rmSync(dir, { recursive: true, force: true });
  else r.dir = dir;
  return r;
}

module.exports = { playGame };
