// What a player meets on a phone: the first tap (motion permission, full
// screen), vibration, a save the browser refuses, the sponsor break and the
// replay after a race.
'use strict';
const B = require('./browser.js');

const { expect, noGlErrors, raceRunning } = B;
const WON = 3;
// The main menu's FREE COINS pays this once the break has run to its end.
const FREE_COINS = 10000;
// The replay's controls, in the 800 × 480 layout (the test's viewport).
const REPLAY_PAUSE = [549, 444];
const REPLAY_BACK = [728, 444];

// The accelerometer as the browser's devicemotion gives it (m/s², device axes).
const reading = (x, y) => ({ type: 'accelerometer', reading: { xyz: { x, y, z: 9.0 } } });
const tiltSensor = async (page) => {
  await page.cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type: 'accelerometer' });
  await page.cdp.send('Emulation.setSensorOverrideReadings', reading(0, 0));
};
async function steerFor(page, x, y) {
  await page.cdp.send('Emulation.setSensorOverrideReadings', reading(x, y));
  await B.sleep(700);
  return (await B.probe(page)).car.axis;
}

// Whether the game's clock moves over a short while (it stands while the
// game's time is stopped: a paused replay, the result screen).
async function clockRuns(page) {
  const before = (await B.probe(page)).clock;
  await B.sleep(600);
  return (await B.probe(page)).clock > before + 0.1;
}

const reachable = async (page, name) => (await page.evaluate((n) => ncPage.buttons(n), name)).some((b) => b.reachable);
const pageErrors = (page) => page.consoleLines.filter((l) => l.startsWith('page error'));

module.exports = {
  // A phone that allows everything: the first tap asks once for motion (as
  // iOS does) and for landscape full screen; from then on the tilt steers,
  // and a crash into the barrier vibrates the phone.
  async phoneAllows({ browser, url }) {
    const page = await B.openPage(browser, url + '?map=1&laps=3&seed=3', {
      beforeLoad: async (p) => {
        await B.phone(p, { motion: 'granted' });
        await tiltSensor(p);
      },
    });
    await raceRunning(page);
    let asked = await B.asked(page);
    expect(asked.motion === 0 && asked.fullScreen === 0, 'the page asked before any tap: ' + JSON.stringify(asked));

    await B.tap(page, 150, 300);
    await B.waitInPage(page, 'the first tap to ask for motion and full screen',
      () => ncAsked.motion === 1 && document.fullscreenElement !== null);
    const left = await steerFor(page, 0, 4);
    const right = await steerFor(page, 0, -4);
    console.log(`  allowed: tilt one way ${left.toFixed(2)}, the other ${right.toFixed(2)}`);
    expect(Math.abs(left) > 0.05 && Math.abs(right) > 0.05 && Math.sign(left) !== Math.sign(right),
      'the steering does not follow the tilt once motion is allowed');
    for (let i = 0; i < 3; i++) await B.tap(page, 150, 300);
    asked = await B.asked(page);
    expect(asked.motion === 1 && asked.fullScreen === 1, 'later taps asked again: ' + JSON.stringify(asked));
    expect(asked.lock.length === 1 && asked.lock[0] === 'landscape', 'no landscape lock: ' + asked.lock.join());
    // The race so far may have had a knock of its own; without one, no vibration.
    const sofar = await B.probe(page);
    expect(asked.vibrate.length === 0 || sofar.car.crashed,
      'the phone vibrated with no crash: ' + asked.vibrate.join());

    // Tilted hard, the car runs into the barrier.
    await page.cdp.send('Emulation.setSensorOverrideReadings', reading(0, 8));
    await B.waitFor(page, 'a crash', (s) => s.car && s.car.crashed, 60000);
    await B.waitInPage(page, 'a crash to vibrate the phone', () => ncAsked.vibrate.length > 0);
    asked = await B.asked(page);
    console.log(`  the crash vibrated: ${asked.vibrate.join(', ')} ms`);
    expect(asked.vibrate.every((ms) => ms > 0), 'a vibration of no length: ' + asked.vibrate.join());
    expect(pageErrors(page).length === 0, pageErrors(page).join(' | '));
    noGlErrors(page);
    await page.close();
  },

  // A phone that refuses: the browser's storage takes no save (told once,
  // closed by a tap, and the game goes on; a later save gets through once
  // there is room); with vibration switched off in the settings, then motion
  // denied and full screen refused on the first tap of a race, touch still
  // races the car, nothing is asked again, and a crash does not vibrate.
  async phoneRefuses({ browser, url }) {
    let page = await B.openPage(browser, url + '?scene=Setting', {
      beforeLoad: (p) => B.phone(p, { storageFull: true }),
    });
    await B.waitFor(page, 'the settings', (s) => s.scene === 'Setting');
    const failures = () => page.evaluate(() => ncPage.saveFailures);
    const noticeShown = () => page.evaluate(() => !document.getElementById('notice').hidden);
    await B.waitInPage(page, 'a refused save', () => ncPage.saveFailures > 0, null, 20000);
    await B.sleep(500);
    const told = await page.evaluate(() => {
      const box = document.getElementById('notice');
      const r = box.getBoundingClientRect();
      return { text: box.textContent, hidden: box.hidden, rect: [r.left, r.top, r.right, r.bottom] };
    });
    expect(!told.hidden && /could not be saved/.test(told.text), 'the refused save is not told: ' + told.text);

    // The notice lies over FREE COINS; a tap closes it, and the next tap there
    // opens the sponsor break, which a tap on CLOSE ends with no coins.
    const [free] = await page.evaluate(() => ncPage.buttons('FreeCoins'));
    const [l, t, r, b] = told.rect;
    expect(free && free.x > l && free.x < r && free.y > t && free.y < b, 'the notice does not cover FREE COINS');
    await B.tap(page, free.x, free.y);
    await B.sleep(500);
    expect(!(await noticeShown()), 'a tap does not close the notice');
    expect(!(await reachable(page, 'Close')), 'the sponsor break opened under the notice');
    const cash = (await B.probe(page)).cash;
    await B.tapButton(page, 'FreeCoins');
    await B.waitInPage(page, 'the sponsor break', () => ncPage.buttons('Close').some((x) => x.reachable));
    expect(!(await reachable(page, 'Vibration')), 'the settings take taps under the sponsor break');
    await B.sleep(1000);
    await B.tapButton(page, 'Close');
    await B.waitInPage(page, 'the sponsor break to close', () => !ncPage.buttons('Close').some((x) => x.reachable));
    expect((await B.probe(page)).cash === cash, 'a sponsor break closed early paid coins');

    // Vibration off, and BACK saves the settings: refused again, not told again.
    await B.tapButton(page, 'Vibration');
    const before = await failures();
    await B.tapButton(page, 'Back');
    await B.waitFor(page, 'the main menu', (s) => s.scene === 'MainMenu');
    await B.waitInPage(page, 'the settings\' save to be refused', (n) => ncPage.saveFailures > n, before);
    await B.sleep(500);
    let asked = await B.asked(page);
    console.log(`  ${await failures()} refused saves, told ${asked.notices} time(s)`);
    expect(asked.notices === 1 && !(await noticeShown()), `the refused save was told ${asked.notices} times`);
    expect(asked.vibrate.length === 0, 'switching vibration off vibrated: ' + asked.vibrate.join());

    // Room again: the next save gets through. Switched on, the phone gives a
    // short pulse; off again, none.
    await page.evaluate(() => ncFreeStorage());
    await B.sleep(800);
    await B.tapButton(page, 'MenuSETTING');
    await B.waitFor(page, 'the settings', (s) => s.scene === 'Setting');
    await B.sleep(800);
    await B.tapButton(page, 'Vibration');
    await B.sleep(400);
    expect((await B.asked(page)).vibrate.length === 1, 'switching vibration on gave no pulse');
    await B.tapButton(page, 'Vibration');
    await B.tapButton(page, 'Back');
    await B.waitInPage(page, 'a save to get through', () => ncPage.saves > 0);
    asked = await B.asked(page);
    expect(asked.vibrate.length === 1, 'switching vibration off vibrated');
    expect(asked.notices === 1, `the refused save was told ${asked.notices} times`);
    noGlErrors(page);
    await page.close();

    page = await B.openPage(browser, url + '?map=1&laps=3&seed=3', {
      beforeLoad: (p) => B.phone(p, { motion: 'denied', fullScreen: false }),
    });
    await raceRunning(page);
    await B.tap(page, 150, 300);
    await B.waitInPage(page, 'the first tap to ask for motion and full screen',
      () => ncAsked.motion === 1 && ncAsked.fullScreen === 1);
    expect(!(await page.evaluate(() => document.fullscreenElement)), 'full screen although refused');
    await page.waitForFunction(() => !document.getElementById('notice').hidden &&
      /tilting/.test(document.getElementById('notice').textContent), { timeout: 5000 })
      .catch(() => expect(false, 'the refused motion is not told'));
    await page.evaluate(() => document.getElementById('notice').click());
    await B.touch(page, 'touchStart', [[150, 400]]);
    await B.waitFor(page, 'the brake held', (s) => s.brakeHeld && s.car.brake, 10000);
    await B.touch(page, 'touchEnd', []);
    await B.waitFor(page, 'the brake let go', (s) => !s.brakeHeld, 10000);
    for (let i = 0; i < 3; i++) await B.tap(page, 150, 300);
    asked = await B.asked(page);
    expect(asked.motion === 1 && asked.fullScreen === 1, 'later taps asked again: ' + JSON.stringify(asked));
    expect(asked.lock.length === 0, 'the screen was locked without full screen');

    // Steered by the keys into the barrier: vibration is off.
    await page.keyboard.down('ArrowLeft');
    await B.waitFor(page, 'a crash', (s) => s.car && s.car.crashed, 60000);
    await page.keyboard.up('ArrowLeft');
    await B.sleep(500);
    asked = await B.asked(page);
    expect(asked.vibrate.length === 0, 'a crash vibrated with vibration off: ' + asked.vibrate.join());
    const frames = (await B.probe(page)).frames;
    await B.waitFor(page, 'the race going on', (s) => s.frames > frames + 10 && s.gameState === 1, 10000);
    expect(pageErrors(page).length === 0, pageErrors(page).join(' | '));
    noGlErrors(page);
    await page.close();
  },

  // After a race (long enough that its replay cannot end while the test
  // taps it) the result screen's REPLAY plays it back, its PAUSE / PLAY
  // stop and start it, BACK returns to the result screen; HOME, then the
  // main menu's FREE COINS opens the sponsor break, which pays once it has
  // run to its end.
  async replayAndSponsorBreak({ browser, url }) {
    const page = await B.openPage(browser, url + '?autopilot&mode=timetrial&duration=20&map=1&seed=5');
    await B.waitFor(page, 'the result screen', (s) => s.gameState >= WON, 120000);
    await B.sleep(800);
    expect(!(await clockRuns(page)), 'the race goes on under the result screen');
    await B.tapButton(page, 'Replay');
    await B.sleep(800);
    expect(await clockRuns(page), 'REPLAY does not play the race back');
    expect(!(await reachable(page, 'Replay')), 'the result screen stays up over the replay');
    await B.tap(page, ...REPLAY_PAUSE);
    await B.sleep(300);
    expect(!(await clockRuns(page)), 'PAUSE does not stop the replay');
    await B.tap(page, ...REPLAY_PAUSE);
    await B.sleep(300);
    expect(await clockRuns(page), 'PLAY does not start the replay again');
    await B.tap(page, ...REPLAY_BACK);
    // A slow frame may come between the tap and the screen it opens.
    await B.waitInPage(page, 'BACK to return to the result screen',
      (n) => ncPage.buttons(n).some((x) => x.reachable), 'Replay', 5000);
    expect(!(await clockRuns(page)), 'the replay goes on after BACK');

    await B.tapButton(page, 'Home');
    const menu = await B.waitFor(page, 'the main menu', (s) => s.scene === 'MainMenu');
    await B.sleep(800);
    await B.tapButton(page, 'MenuADDCOIN');
    await B.waitInPage(page, 'the sponsor break', () => ncPage.buttons('Close').some((x) => x.reachable));
    const watched = await B.waitFor(page, 'the sponsor break to run to its end',
      (s) => s.cash !== menu.cash, 30000);
    expect(watched.cash === menu.cash + FREE_COINS, `the break paid ${watched.cash - menu.cash}`);
    expect(!(await reachable(page, 'Close')), 'the sponsor break stays up after its end');
    noGlErrors(page);
    await page.close();
  },
};
