// make test-web: the browser build in Debian's Chromium, headless.
//   node run.js BUILD_DIR [NAME...]     runs every test, or the named ones
'use strict';
const fs = require('fs');
const path = require('path');
const { serve } = require('../../web/tools/serve.js');
const { decodePng, pictureFacts } = require('./png.js');
const B = require('./browser.js');

const phoneTests = require('./phone.js');

const { expect, noGlErrors, raceRunning } = B;
const RACE_TIMEOUT = 240000;

const tests = {
  // The page loads and the main menu draws, as the desktop's screenshot test sees it.
  async mainMenuDraws({ browser, url, out }) {
    const page = await B.openPage(browser, url);
    await B.waitFor(page, 'the main menu', (s) => s.scene === 'MainMenu');
    await B.sleep(1500);
    const shot = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(out, 'menu.png'), shot);
    const facts = pictureFacts(decodePng(shot));
    console.log(`  ${facts.colours} colours; PLAY button pixels ${facts.playButton}`);
    expect(facts.width === 800 && facts.height === 480, `screenshot ${facts.width}x${facts.height}`);
    expect(facts.colours >= 100 && facts.playButton >= 5000, 'the main menu is not on screen');
    noGlErrors(page);
    await page.close();
  },

  // Taps go PLAY, career, level 0, the pre-race shop, START RACE; two fingers
  // hold brake and nitro at once, and both reach the car.
  async tapsReachTheRace({ browser, url, out }) {
    const page = await B.openPage(browser, url);
    await B.waitFor(page, 'the main menu', (s) => s.scene === 'MainMenu');
    await B.sleep(500);
    await B.tapButton(page, 'Play');
    await B.waitFor(page, 'the career', (s) => s.scene === 'CareerMod');
    await B.sleep(800);
    await B.tapButton(page, 'Play');
    await B.waitFor(page, 'the pre-race shop', (s) => s.scene === 'Buy');
    await B.sleep(800);
    await B.tapButton(page, 'Play');
    await raceRunning(page);
    const shot = await page.screenshot({ type: 'png' });
    fs.writeFileSync(path.join(out, 'race.png'), shot);
    const facts = pictureFacts(decodePng(shot));
    console.log(`  ${facts.colours} colours; HUD pixels: position ${facts.position}, laps ${facts.laps}, ` +
      `nitro flame ${facts.nitroFlame}`);
    expect(facts.colours >= 200, 'the race picture is nearly flat');
    expect(facts.position >= 30 && facts.laps >= 30 && facts.nitroFlame >= 30, 'the HUD is missing');
    // Brake zone on the left, nitro on the right, held together, once the
    // bar has the charge nitro needs.
    await B.waitFor(page, 'nitro charge', (s) => s.car.nitroBar >= 15, 60000);
    await B.touch(page, 'touchStart', [[150, 400], [700, 400]]);
    const held = await B.waitFor(page, 'brake and nitro held', (s) => s.brakeHeld && s.car.nitro, 10000);
    console.log(`  held: brake ${held.brakeHeld}, nitro ${held.car.nitro}`);
    await B.touch(page, 'touchEnd', []);
    await B.waitFor(page, 'brake and nitro let go', (s) => !s.brakeHeld && !s.car.nitro, 10000);
    noGlErrors(page);
    await page.close();
  },

  // The accelerometer (the browser's devicemotion) steers: the steering
  // changes sign with the tilt, and the same tilt of the picture steers the
  // same way in both landscape directions.
  async tiltSteers({ browser, url }) {
    const reading = (x, y) => ({ type: 'accelerometer', reading: { xyz: { x, y, z: 9.0 } } });
    const page = await B.openPage(browser, url + '?map=1&laps=3&seed=3', {
      beforeLoad: async (p) => {
        await p.cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type: 'accelerometer' });
        await p.cdp.send('Emulation.setSensorOverrideReadings', reading(0, 0));
      },
    });
    await raceRunning(page);
    const steerFor = async (x, y) => {
      await page.cdp.send('Emulation.setSensorOverrideReadings', reading(x, y));
      await B.sleep(700);
      return (await B.probe(page)).car.axis;
    };
    const landscape = async (angle) => page.cdp.send('Emulation.setDeviceMetricsOverride', {
      width: 800, height: 480, deviceScaleFactor: 1, mobile: true,
      screenOrientation: { type: angle === 90 ? 'landscapePrimary' : 'landscapeSecondary', angle },
    });
    await landscape(90);
    const left = await steerFor(0, 4);
    const right = await steerFor(0, -4);
    console.log(`  turned left: tilt one way ${left.toFixed(2)}, the other ${right.toFixed(2)}`);
    expect(Math.abs(left) > 0.05 && Math.abs(right) > 0.05 && Math.sign(left) !== Math.sign(right),
      'the steering does not follow the tilt');
    // Turned the other way the device's axes are reversed; the picture's tilt is the same.
    await landscape(270);
    const flipped = await steerFor(0, -4);
    console.log(`  turned right: the same tilt of the picture ${flipped.toFixed(2)}`);
    expect(Math.sign(flipped) === Math.sign(left), 'the other landscape direction steers the wrong way');
    noGlErrors(page);
    await page.close();
  },

  // Every quality level draws a race: shadows, glow and anti-aliasing where
  // the level has them, with no GL error.
  async everyQualityDraws({ browser, url, out }) {
    for (const quality of ['Fastest', 'Fast', 'Simple', 'Good', 'Beautiful', 'Fantastic']) {
      const page = await B.openPage(browser, url + `?autopilot&map=2&laps=3&seed=4&quality=${quality}`);
      await raceRunning(page);
      await B.sleep(1000);
      const shot = await page.screenshot({ type: 'png' });
      fs.writeFileSync(path.join(out, `race-${quality}.png`), shot);
      const facts = pictureFacts(decodePng(shot));
      console.log(`  ${quality}: ${facts.colours} colours, HUD ${facts.position}/${facts.laps}/${facts.nitroFlame}`);
      expect(facts.colours >= 200, `the race at ${quality} is nearly flat`);
      expect(facts.position >= 30 && facts.laps >= 30 && facts.nitroFlame >= 30, `the HUD is missing at ${quality}`);
      noGlErrors(page);
      await page.close();
    }
  },

  // The canvas follows the viewport in device pixels, the ratio capped at 2.
  async canvasFollowsViewport({ browser, url }) {
    const page = await B.openPage(browser, url);
    await B.waitFor(page, 'the main menu', (s) => s.scene === 'MainMenu');
    const size = () => page.evaluate(() => [canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]);
    for (const [w, h, ratio, expected] of [[1000, 600, 1, [1000, 600]], [640, 360, 3, [1280, 720]],
      [700, 420, 1.5, [1050, 630]]]) {
      await page.setViewport({ width: w, height: h, deviceScaleFactor: ratio, hasTouch: true, isLandscape: true });
      await B.sleep(600);
      const [cw, ch, cssW, cssH] = await size();
      expect(cw === expected[0] && ch === expected[1] && cssW === w && cssH === h,
        `viewport ${w}x${h} at ${ratio}: canvas ${cw}x${ch}, shown at ${cssW}x${cssH}`);
    }
    // A phone held upright is asked to turn.
    const turnShown = () => page.evaluate(() => !document.getElementById('turn').hidden);
    expect(!(await turnShown()), 'the "turn your phone" picture shows in landscape');
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    await B.sleep(600);
    expect(await turnShown(), 'no "turn your phone" picture in portrait');
    noGlErrors(page);
    await page.close();
  },

  // After the first visit the service worker has the whole game: it starts
  // again with no network.
  async startsOffline({ browser, url }) {
    const page = await B.openPage(browser, url);
    await B.waitFor(page, 'the main menu', (s) => s.scene === 'MainMenu');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => (await caches.keys()).some((k) => k.startsWith('nitro-circuit-')) &&
      navigator.serviceWorker.controller !== null || (await navigator.serviceWorker.ready).active.state === 'activated',
    { timeout: 30000 });
    await page.setOfflineMode(true);
    await page.goto(url + '?scene=MainMenu', { waitUntil: 'load' });
    await B.waitFor(page, 'the main menu with no network', (s) => s.scene === 'MainMenu');
    await page.close();
  },

  // Hiding the page (another tab, another app) pauses a running race.
  async hidingPauses({ browser, url }) {
    const page = await B.openPage(browser, url + '?map=1&laps=3&seed=2');
    await raceRunning(page);
    // Meanwhile the race clock keeps to the wall clock: frames follow the browser's.
    const before = await B.probe(page);
    const wallStart = Date.now();
    await B.sleep(8000);
    const after = await B.probe(page);
    const wall = (Date.now() - wallStart) / 1000;
    const game = after.clock - before.clock;
    console.log(`  race clock ${game.toFixed(2)} s in ${wall.toFixed(2)} s of wall time, ` +
      `${((after.frames - before.frames) / wall).toFixed(1)} frames a second`);
    expect(Math.abs(game - wall) < 0.05 * wall, 'the race clock does not keep wall time');
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await B.waitFor(page, 'the race to pause', (s) => s.paused, 10000);
    await page.close();
  },

  // A second tab of the game says so and takes nothing over.
  async secondTabRefuses({ browser, url }) {
    const first = await B.openPage(browser, url);
    await B.waitFor(first, 'the main menu', (s) => s.scene === 'MainMenu');
    const second = await B.openPage(browser, url);
    await second.waitForFunction(() => window.ncPage && ncPage.refused, { timeout: 20000 });
    const text = await second.evaluate(() => document.getElementById('notice').textContent);
    expect(/already open/.test(text), 'the second tab says: ' + text);
    expect(!(await second.evaluate(() => typeof Module !== 'undefined')), 'the second tab started a game');
    const still = await B.probe(first);
    expect(still && still.scene === 'MainMenu', 'the first tab lost its game');
    await second.close();
    await first.close();
  },

  ...phoneTests,
};

// An autopilot race finishes; its cash is on the main menu after a reload
// and after the browser is closed and started again on the same profile.
async function savePersists({ url, profile }) {
  let browser = await B.launch(profile);
  let page = await B.openPage(browser, url + '?autopilot&until-result&map=1&laps=1&seed=5&report=-');
  const end = Date.now() + RACE_TIMEOUT;
  let report = null;
  while (!report && Date.now() < end) {
    const line = page.consoleLines.find((l) => l.startsWith('{"result"'));
    if (line) report = JSON.parse(line);
    else await B.sleep(250);
  }
  expect(report, 'the autopilot race did not finish');
  console.log(`  ${report.result}, race time ${report.raceTime.toFixed(1)} s, cash ${report.cash}; ` +
    `game clock ${report.simSeconds.toFixed(1)} s in ${report.wallSeconds.toFixed(1)} s of wall time`);
  expect(report.saved && report.cash > 0, 'the race was not saved');

  await page.waitForFunction(() => ncPage.saves > 0, { timeout: 20000 });
  noGlErrors(page);
  const cashOnMenu = async (p) => (await B.waitFor(p, 'the main menu', (s) => s.scene === 'MainMenu')).cash;
  await page.goto(url, { waitUntil: 'load' });
  const afterReload = await cashOnMenu(page);
  expect(afterReload === report.cash, `after a reload the cash is ${afterReload}, not ${report.cash}`);
  await browser.close();
  browser = await B.launch(profile);
  page = await B.openPage(browser, url);
  const afterRestart = await cashOnMenu(page);
  expect(afterRestart === report.cash, `after a restart the cash is ${afterRestart}, not ${report.cash}`);
  await browser.close();
}

async function main() {
  const build = path.resolve(process.argv[2] || 'build/web');
  const only = process.argv.slice(3);
  expect(fs.existsSync(path.join(build, 'index.html')), `no browser build in ${build}: run make web`);
  const out = path.join(build, '..', 'web-test');
  fs.mkdirSync(out, { recursive: true });
  const server = await serve(build, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const all = [...Object.keys(tests), 'savePersists'];
  const chosen = only.length ? all.filter((n) => only.includes(n)) : all;
  let failed = 0;
  for (const name of chosen) {
    const started = Date.now();
    const profile = B.tempProfile();
    let browser = null;
    try {
      if (name === 'savePersists') {
        await savePersists({ url, profile });
      } else {
        browser = await B.launch(profile);
        await tests[name]({ browser, url, out });
      }
      console.log(`PASS ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAIL ${name}: ${e.message}`);
    } finally {
      if (browser) await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  server.close();
  console.log(failed ? `${failed} of ${chosen.length} browser tests failed` : `all ${chosen.length} browser tests passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
