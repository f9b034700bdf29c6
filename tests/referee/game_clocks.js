// What every refereed game keeps beside its board, whatever the protocol:
// both sides' clocks as the referee runs them, the opponent's moves booked on
// them, the two programs' ending, and the end of a game's record (the
// engine's clock, its last lines on a fault, the scratch folder).
'use strict';

const fs = require('fs');

// Clocks for a game at `tamsin`'s and `fm`'s levels ({ moves, base, inc },
// seconds), or at a fixed time a move (`fixed` seconds: st, movetime).
// tick(side, spent) books a move: the time spent comes off the side's clock,
// its increment goes on and, at each control, its base again; it returns true
// when the move went past the clock (or the fixed time) by more than
// `tolerance` seconds. The opponent's clock is not judged: after its move it
// is kept at half a second at least, so that it always gets a clock to move on.
function gameClocks({ tamsin, fm, fixed = null, tolerance }) {
  const levels = { tamsin, fm };
  const clock = { tamsin: fixed ?? tamsin.base, fm: fixed ?? fm.base };
  const movesMade = { tamsin: 0, fm: 0 };
  const tick = (side, spent) => {
    movesMade[side] += 1;
    if (fixed !== null) return spent > fixed + tolerance;
    const lv = levels[side];
    clock[side] -= spent;
    const over = clock[side] < -tolerance;
    clock[side] += lv.inc;
    if (lv.moves > 0 && movesMade[side] % lv.moves === 0) clock[side] += lv.base;
    if (side === 'fm' && clock.fm < 0.5) clock.fm = 0.5;
    return over;
  };
  return { clock, movesMade, tick };
}

// Books a move of the opponent's: its time on its clock, an en-passant
// capture counted (the engine must take those), one more ply.
function opponentMoved(r, clocks, mv, spent) {
  clocks.tick('fm', spent);
  if (mv.flags.includes('e')) r.enPassantByOpponent += 1;
  r.plies += 1;
}

// Ends both programs, the engine with `word` ("quit", or "exit" for a game
// record); a hang or a crash of the engine is a fault. Returns how the engine
// ended (null when it did not).
async function endPrograms(tamsin, fm, word, fault) {
  tamsin.send(word);
  fm.send('quit');
  const ex = await tamsin.close(5);
  await fm.close(2);
  if (ex === null) fault('hang', `did not end after ${word}`);
  else if (ex.signal || ex.code !== 0) fault('crash', `exit ${JSON.stringify(ex)}`);
  return ex;
}

// The last of a game's record: the engine's clock left, its last 30 lines when
// anything went wrong, and its scratch folder removed (or named, with --keep).
function finishGame(r, args, clocks, tamsin, dir) {
  r.clock = clocks.clock.tamsin;
  if (r.faults.length) r.transcript = tamsin.transcript.slice(-30).join('\n');
  if (!args.keep) fs.rmSync(dir, { recursive: true, force: true });
  else r.dir = dir;
  return r;
}

module.exports = { gameClocks, opponentMoved, endPrograms, finishGame };
