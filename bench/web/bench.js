// The browser build's figures (a benchmark: it reports, it never fails):
//   node bench.js WEB_BUILD_DIR [NATIVE_GAME]
//  1. download: every file of the first visit, gzip-compressed;
//  2. the first frame after navigation (the title) and the first main-menu
//     frame, in headless Chromium;
//  3. frames per second of a race at "Simple", 800 × 480, SwiftShader on 4 cores;
//  4. the headless race under Node against the native build (speed.js).
// Each figure carries the machine's load (1-minute average) when it was taken.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { serve } = require('../../web/tools/serve.js');
const B = require('../../tests/web/browser.js');
const speed = require('./speed.js');

const build = path.resolve(process.argv[2] || 'build/web');
const native = process.argv[3];
const cm = path.join(build, '..', 'web-cmake');

const load = () => os.loadavg()[0].toFixed(1);

function files(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

function download() {
  let raw = 0, gz = 0;
  const rows = [];
  for (const f of files(build)) {
    const data = fs.readFileSync(f);
    const z = zlib.gzipSync(data, { level: 9 }).length;
    raw += data.length;
    gz += z;
    rows.push([path.relative(build, f), data.length, z]);
  }
  rows.sort((a, b) => b[2] - a[2]);
  for (const [f, r, z] of rows.slice(0, 6)) console.log(`  ${f}: ${(r / 1e6).toFixed(2)} MB, gzip ${(z / 1e6).toFixed(2)} MB`);
  console.log(`download: ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB (budget 3 MB)`);
}

// Chromium on cores 0-3 only, as a phone-sized machine.
function pinnedChromium() {
  const wrapper = path.join(os.tmpdir(), 'nc-chromium-4-cores.sh');
  fs.writeFileSync(wrapper, '#!/bin/sh\nexec taskset -c 0-3 /usr/bin/chromium "$@"\n', { mode: 0o755 });
  return wrapper;
}

// Each from a fresh browser profile: nothing cached, no compiled wasm kept.
async function firstFrames(url) {
  const times = { title: [], menu: [] };
  const measure = async (query, scene) => {
    const browser = await B.launch(B.tempProfile());
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 480 });
    await page.goto(url + query, { waitUntil: 'domcontentloaded' });
    const at = await page.waitForFunction((s) => window.ncPage && ncPage.probe && ncPage.probe().scene === s &&
      new Promise((r) => requestAnimationFrame(() => r(performance.now()))), { polling: 'raf', timeout: 60000 }, scene);
    const ms = await at.jsonValue();
    await browser.close();
    return ms;
  };
  for (let run = 0; run < 3; run++) {
    times.title.push(await measure('?no-offline', 'Splash'));
    times.menu.push(await measure('?no-offline&scene=MainMenu', 'MainMenu'));
  }
  const best = (l) => (Math.min(...l) / 1000).toFixed(2);
  console.log(`first frame after navigation, fresh profile (the title): ${best(times.title)} s; the main menu ` +
    `opened straight away: ${best(times.menu)} s (budget 2 s; best of 3; load ${load()})`);
}

async function raceFps(url) {
  process.env.NC_CHROMIUM = pinnedChromium();
  const browser = await B.launch(B.tempProfile());
  const page = await B.openPage(browser, url + '?no-offline&autopilot&quality=Simple&map=1&laps=3&seed=1');
  await B.waitFor(page, 'the race', (s) => s.scene.startsWith('SLevel_') && s.gameState === 1, 120000);
  await B.sleep(2000);
  // Three windows of 5 s in the same race, each with the load it met.
  const windows = [];
  for (let i = 0; i < 3; i++) {
    const before = load();
    const fps = await page.evaluate(() => new Promise((resolve) => {
      let frames = 0;
      const start = performance.now();
      const tick = () => {
        frames++;
        if (performance.now() - start < 5000) requestAnimationFrame(tick);
        else resolve(frames / ((performance.now() - start) / 1000));
      };
      requestAnimationFrame(tick);
    }));
    windows.push({ fps, load: `${before}-${load()}` });
  }
  const sorted = windows.map((w) => w.fps).sort((a, b) => a - b);
  console.log(`race at "Simple", 800 x 480, SwiftShader on 4 cores: ${sorted[1].toFixed(1)} fps median of 3 ` +
    `windows of 5 s (budget 30): ${windows.map((w) => `${w.fps.toFixed(1)} fps at load ${w.load}`).join(', ')}`);
  await browser.close();
  delete process.env.NC_CHROMIUM;
}

// The optimisation level a build compiled one of the game's files with, from
// its compile_commands.json; both builds should say the same.
function optLevel(buildDir) {
  try {
    const commands = JSON.parse(fs.readFileSync(path.join(buildDir, 'compile_commands.json'), 'utf8'));
    const entry = commands.find((c) => c.file.endsWith(path.join('src', 'app', 'RaceRun.cpp')));
    const flags = (entry.command || entry.arguments.join(' ')).match(/ (-O\S+|-flto\S*|-m[a-z0-9-]+)/g) || [];
    return flags.map((f) => f.trim()).join(' ') || 'none';
  } catch (e) {
    return 'unknown';
  }
}

// The flags scripts/web/build-libs.sh built the browser build's libraries with.
function libraryFlags() {
  try {
    const cache = fs.readFileSync(path.join(cm, 'CMakeCache.txt'), 'utf8');
    const prefix = cache.match(/^NC_WEB_PREFIX:PATH=(.*)$/m)[1];
    return fs.readFileSync(path.join(prefix, 'build-flags.txt'), 'utf8').trim();
  } catch (e) {
    return 'unknown flags';
  }
}

function simulationSpeed() {
  const node = path.join(cm, 'nitro-circuit-node.js');
  if (!native || !fs.existsSync(native) || !fs.existsSync(node)) {
    console.log('simulation speed: skipped (needs the native release build and the Node build)');
    return;
  }
  console.log(`simulation speed, wasm under Node against native (budget 1.6 x); the game's code built with ` +
    `${optLevel(path.dirname(native))} (native) and ${optLevel(cm)} (wasm); its libraries: Debian's shared ` +
    `libraries (native) and ${libraryFlags()} (wasm)`);
  for (const line of speed.summary(speed.compare(native, [node]))) console.log(line);
}

(async () => {
  if (!fs.existsSync(path.join(build, 'index.html'))) {
    console.log(`web bench: no browser build in ${build}; run make web`);
    return;
  }
  download();
  const server = await serve(build, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    await firstFrames(url);
    await raceFps(url);
  } catch (e) {
    console.log('web bench: ' + e.message);
  }
  server.close();
  simulationSpeed();
})();
