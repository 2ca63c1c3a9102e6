// The simulation speed of the browser build against the native game (a
// benchmark: it reports, it never fails):
//   node speed.js NATIVE_GAME NODE_BUILD.js [MORE_NODE_BUILDS.js...]
// Each program plays the same headless autopilot race (same map, seed and
// laps) for the same number of frames; the programs take turns, RUNS times
// (NC_SPEED_RUNS, 7 unless set), so that the machine's load falls on all of
// them alike. Per run:
//  - race: the game's own wall clock, from the race scene's first frame to
//    the last frame (the report's wallSeconds);
//  - start-up: the rest of the process, i.e. starting the program (for the
//    wasm: Node and compiling the module), the content and the race scene;
//  - race CPU: the processor time of the whole run less that of a run of the
//    same program stopped two seconds into the race scene (SHORT frames).
//    On a busy machine the wall clock counts the time spent waiting for a
//    core; processor time does not, so it is the steadier of the two there.
//    For the wasm it also counts Node's compiler threads, which optimise the
//    hot functions while the race runs: there it is an upper bound.
// A ratio is the wasm median over the native median; its spread is the
// lowest and highest ratio of runs made side by side.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');

// Five laps are more than 12000 frames (200 s) of racing: every car is still
// racing at the end, so both builds simulate the same length of race.
const FRAMES = 12000;
const SHORT = 120;
const RACE = ['--headless', '--autopilot', '--map', '1', '--laps', '5', '--seed', '1', '--report', '-'];

const median = (l) => {
  const s = [...l].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// The report without its wall clock: what the race was.
const raceOf = (report) => JSON.stringify({ ...report, wallSeconds: 0 });

// "0m1.545s 0m0.159s": user and system time.
function cpuSeconds(timesLine) {
  return timesLine.trim().split(/\s+/).reduce((sum, t) => {
    const m = t.match(/^(\d+)m([\d.]+)s$/);
    return sum + Number(m[1]) * 60 + Number(m[2]);
  }, 0);
}

function runOnce(program, scratch, run) {
  const prefs = (what) => path.join(scratch, `${program.name}-${run}-${what}.json`);
  const cpuOf = (frames, what) => {
    const args = [...program.args, ...RACE, '--frames', String(frames), '--prefs', prefs(what)];
    const start = process.hrtime.bigint();
    const r = spawnSync('bash', ['-c', '"$@" 2>/dev/null; s=$?; times >&2; exit $s', '_', program.cmd,
      ...args], { encoding: 'utf8', maxBuffer: 1 << 24 });
    if (r.status !== 0) throw new Error(`${program.label} failed: ${r.stderr}`);
    const total = Number(process.hrtime.bigint() - start) / 1e9;
    // The second line of "times": the children's user and system time.
    const cpu = cpuSeconds(r.stderr.trim().split('\n').slice(-1)[0]);
    const report = JSON.parse(r.stdout.split('\n').find((l) => l.startsWith('{')));
    return { total, cpu, report };
  };
  const long = cpuOf(FRAMES, 'race');
  const short = cpuOf(SHORT, 'start');
  return { race: long.report.wallSeconds, startUp: long.total - long.report.wallSeconds,
    raceCpu: long.cpu - short.cpu, report: long.report };
}

function compare(native, nodeBuilds, runs = Number(process.env.NC_SPEED_RUNS || 7)) {
  const programs = [{ name: 'native', label: 'native', cmd: native, args: [] },
    ...nodeBuilds.map((js, i) => ({ name: `wasm${i}`, label: path.relative(process.cwd(), js) || js,
      cmd: process.execPath, args: ['--no-experimental-fetch', js] }))];
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'nc-web-speed-'));
  const results = programs.map(() => []);
  const loads = [];
  try {
    for (let run = 0; run < runs; run++) {
      loads.push(os.loadavg()[0]);
      // Every other round backwards: no program always runs right after another.
      const order = programs.map((_, i) => i);
      if (run % 2) order.reverse();
      for (const i of order) results[i].push(runOnce(programs[i], scratch, run));
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  return { programs, results, loads, runs };
}

function summary({ programs, results, loads, runs }) {
  const lines = [];
  const fmt = (l) => `${median(l).toFixed(3)} s (${Math.min(...l).toFixed(3)}-${Math.max(...l).toFixed(3)})`;
  const nativeRace = results[0].map((r) => r.race);
  const nativeCpu = results[0].map((r) => r.raceCpu);
  const firstWasm = results[1] ? raceOf(results[1][0].report) : null;
  lines.push(`headless race, map 1, seed 1, ${FRAMES} frames, ${runs} runs in turn, ` +
    `load ${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)}; median (lowest-highest):`);
  programs.forEach((p, i) => {
    const race = results[i].map((r) => r.race);
    const startUp = results[i].map((r) => r.startUp);
    // A program that plays a different race from one run to the next is no
    // fair measure of anything.
    const steady = results[i].every((r) => raceOf(r.report) === raceOf(results[i][0].report));
    const raceCpu = results[i].map((r) => r.raceCpu);
    let line = `  ${p.label}: race ${fmt(race)}, race CPU ${fmt(raceCpu)}, start-up ${fmt(startUp)}`;
    if (i > 0) {
      const ratio = (l, base) => {
        const pairs = l.map((w, k) => w / base[k]);
        return `${(median(l) / median(base)).toFixed(2)} x (${Math.min(...pairs).toFixed(2)}-` +
          `${Math.max(...pairs).toFixed(2)})`;
      };
      line += `; against native: race ${ratio(race, nativeRace)}, race CPU ${ratio(raceCpu, nativeCpu)}`;
      if (i > 1) line += raceOf(results[i][0].report) === firstWasm ? ', same race as the first' : ', ANOTHER RACE';
    }
    if (!steady) line += ', NOT THE SAME RACE EVERY RUN';
    lines.push(line);
  });
  // The browser's maths library rounds differently from the desktop's, so
  // the two builds' races part by a few metres over the same frames.
  const player = (r) => r.report.standings.find((s) => s.id === 0).remainingDistance.toFixed(1);
  if (results[1]) {
    lines.push(`  same frames (${results[0][0].report.frames} / ${results[1][0].report.frames}); the player ` +
      `${player(results[0][0])} m / ${player(results[1][0])} m from the finish (native / wasm)`);
  }
  return lines;
}

module.exports = { compare, summary, median };

if (require.main === module) {
  const [native, ...builds] = process.argv.slice(2);
  if (!native || builds.length === 0) {
    console.error('usage: node speed.js NATIVE_GAME NODE_BUILD.js [MORE_NODE_BUILDS.js...]');
    process.exit(2);
  }
  for (const l of summary(compare(native, builds))) console.log(l);
}
