#!/usr/bin/env node
// A match of Tamsin on N threads against Tamsin on M threads over UCI, every
// move checked by chess.js (tests/referee's packages), from the opening
// positions of tests/referee/openings.fen, each played with both colours.
//
//   node tools/thread_match.js --tamsin build/release/tamsin --threads 4,1 \
//        --moves 40 --seconds 10 --games 300 --jobs 2 [--until HH:MM]
//
// Counts the result of each side, illegal moves, crashes, hangs (no move
// within the clock plus 5 s) and time losses (a clock below zero), and prints
// the score of the first side with its Elo difference and 95 % interval.
// --until stops starting games at that UTC time.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const { Chess } = require(path.join(__dirname, '../tests/referee/node_modules/chess.js'));

const a = { tamsin: 'build/release/tamsin', threads: [4, 1], moves: 40, seconds: 10, games: 300, jobs: 2, until: null,
  openings: path.join(__dirname, '../tests/referee/openings.fen') };
for (let i = 2; i < process.argv.length; ++i) {
  const k = process.argv[i], v = () => process.argv[++i];
  if (k === '--tamsin') a.tamsin = path.resolve(v());
  else if (k === '--threads') a.threads = v().split(',').map(Number);
  else if (k === '--moves') a.moves = +v();
  else if (k === '--seconds') a.seconds = +v();
  else if (k === '--games') a.games = +v();
  else if (k === '--jobs') a.jobs = +v();
  else if (k === '--until') a.until = v();
  else if (k === '--openings') a.openings = v();
  else throw new Error(`unknown argument ${k}`);
}
const openings = fs.readFileSync(a.openings, 'utf8').split('\n').map((l) => l.trim()).filter((l) => l && !l.startsWith('#'));

class Engine {
  constructor(threads, dir) {
    this.p = spawn(a.tamsin, [], { cwd: dir, stdio: ['pipe', 'pipe', 'ignore'] });
    this.buf = ''; this.waiters = []; this.dead = false;
    this.p.stdout.on('data', (d) => {
      this.buf += d;
      let n;
      while ((n = this.buf.indexOf('\n')) >= 0) {
        const line = this.buf.slice(0, n).trim(); this.buf = this.buf.slice(n + 1);
        for (const w of this.waiters.slice()) if (line.startsWith(w.prefix)) { this.waiters.splice(this.waiters.indexOf(w), 1); w.resolve(line); }
      }
    });
    this.p.on('exit', () => { this.dead = true; for (const w of this.waiters) w.resolve(null); this.waiters = []; });
    this.send('uci');
    this.send(`setoption name Threads value ${threads}`);
    for (const o of ['OwnBook value false', 'Learning File value false', 'Game Record value false', 'Ponder value false']) this.send(`setoption name ${o}`);
  }
  send(t) { if (!this.dead) this.p.stdin.write(t + '\n'); }
  wait(prefix, ms) {
    return new Promise((resolve) => {
      if (this.dead) return resolve(null);
      const w = { prefix, resolve };
      this.waiters.push(w);
      setTimeout(() => { const i = this.waiters.indexOf(w); if (i >= 0) { this.waiters.splice(i, 1); resolve('timeout'); } }, ms);
    });
  }
  quit() { this.send('quit'); setTimeout(() => { if (!this.dead) this.p.kill('SIGKILL'); }, 2000); }
}

const tally = { w: 0, d: 0, l: 0, illegal: 0, crash: 0, hang: 0, time: 0, games: 0 };

// One game: side 0 (threads[0]) plays white when `first_white`.
async function game(fen, firstWhite, dir) {
  const eng = [new Engine(a.threads[0], dir), new Engine(a.threads[1], dir)];
  const chess = new Chess(fen);
  const moves = [];
  const ms = a.seconds * 1000;
  const clock = [ms, ms];      // by side index
  const made = [0, 0];          // moves made in this control
  let result = null;
  for (const e of eng) { e.send('isready'); if ((await e.wait('readyok', 10000)) !== 'readyok') result = { loser: eng.indexOf(e), why: 'crash' }; }
  for (const e of eng) e.send('ucinewgame');
  while (!result) {
    if (chess.isGameOver() || moves.length >= 400) break;
    const whiteSide = firstWhite ? 0 : 1;
    const side = chess.turn() === 'w' ? whiteSide : 1 - whiteSide;
    const e = eng[side];
    const togo = a.moves - (made[side] % a.moves);
    const wt = clock[whiteSide], bt = clock[1 - whiteSide];
    e.send(`position fen ${fen}${moves.length ? ' moves ' + moves.join(' ') : ''}`);
    const t0 = Date.now();
    e.send(`go wtime ${wt} btime ${bt} movestogo ${togo}`);
    const line = await e.wait('bestmove', clock[side] + 5000);
    const used = Date.now() - t0;
    if (line === null) { result = { loser: side, why: 'crash' }; break; }
    if (line === 'timeout') { result = { loser: side, why: 'hang' }; break; }
    clock[side] -= used;
    if (clock[side] < 0) { result = { loser: side, why: 'time' }; break; }
    const uci = line.split(/\s+/)[1];
    let m = null;
    try { m = chess.move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] }); } catch (err) { m = null; }
    if (!m) { result = { loser: side, why: 'illegal', move: uci }; break; }
    moves.push(uci);
    if (++made[side] % a.moves === 0) clock[side] += ms;
  }
  for (const e of eng) e.quit();
  let score;  // for side 0
  if (result) {
    tally[result.why]++;
    score = result.loser === 0 ? 0 : 1;
    console.log(`# ${result.why} by side ${result.loser} (threads ${a.threads[result.loser]}) ${result.move || ''} ${fen}`);
  } else if (chess.isCheckmate()) {
    const loserWhite = chess.turn() === 'w';
    const loser = loserWhite === firstWhite ? 0 : 1;
    score = loser === 0 ? 0 : 1;
  } else score = 0.5;
  tally.games++;
  if (score === 1) tally.w++; else if (score === 0) tally.l++; else tally.d++;
}

function elo(p) { return -400 * Math.log10(1 / p - 1); }

function summary() {
  const n = tally.games, s = (tally.w + tally.d / 2) / n;
  const v = (tally.w * (1 - s) ** 2 + tally.d * (0.5 - s) ** 2 + tally.l * s ** 2) / n;
  const se = Math.sqrt(v / n);
  const clampP = (p) => Math.min(Math.max(p, 1e-6), 1 - 1e-6);
  console.log(`threads ${a.threads[0]} vs ${a.threads[1]}: ${n} games, +${tally.w} =${tally.d} -${tally.l}, ` +
    `score ${(100 * s).toFixed(1)} %, Elo ${elo(clampP(s)).toFixed(0)} (95 %: ${elo(clampP(s - 1.96 * se)).toFixed(0)}..${elo(clampP(s + 1.96 * se)).toFixed(0)}); ` +
    `illegal ${tally.illegal}, crashes ${tally.crash}, hangs ${tally.hang}, time losses ${tally.time}`);
}

function pastUntil() {
  if (!a.until) return false;
  const [h, m] = a.until.split(':').map(Number);
  const now = new Date();
  return now.getUTCHours() * 60 + now.getUTCMinutes() >= h * 60 + m;
}

async function main() {
  const dir = fs.mkdtempSync('/tmp/thread_match_');
  let next = 0;
  async function worker() {
    while (next < a.games && !pastUntil()) {
      const i = next++;
      await game(openings[Math.floor(i / 2) % openings.length], i % 2 === 0, dir);
      if (tally.games % 10 === 0) summary();
    }
  }
  await Promise.all(Array.from({ length: a.jobs }, worker));
  summary();
}
main();
