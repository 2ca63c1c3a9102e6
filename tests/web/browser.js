// Debian's Chromium, headless, WebGL2 through ANGLE on SwiftShader, and the
// game's page in it, served from the build on 127.0.0.1.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.NC_CHROMIUM || '/usr/bin/chromium';
const RUNNING = 1;
const GL_ERROR = /GL_INVALID|INVALID_ENUM|INVALID_OPERATION|INVALID_VALUE|INVALID_FRAMEBUFFER|GL error|WebGL: /i;

function launch(userDataDir) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--autoplay-policy=no-user-gesture-required', '--enable-features=SharedArrayBuffer'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, userDataDir,
    protocolTimeout: 240000 });
}

function tempProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'nc-chromium-'));
}

// A page at 800 × 480 with touch, its console kept; GL errors collected.
async function openPage(browser, url, { beforeLoad } = {}) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.glErrors = [];
  page.on('console', (m) => {
    const text = m.text();
    page.consoleLines.push(text);
    if (GL_ERROR.test(text)) page.glErrors.push(text);
    if (process.env.NC_WEB_TEST_VERBOSE) console.log('  [page] ' + text);
  });
  page.on('pageerror', (e) => page.consoleLines.push('page error: ' + e.message));
  await page.setViewport({ width: 800, height: 480, deviceScaleFactor: 1, hasTouch: true, isLandscape: true });
  page.cdp = await page.createCDPSession();
  if (beforeLoad) await beforeLoad(page);
  page.navigatedAt = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

const probe = (page) => page.evaluate(() => (window.ncPage && ncPage.probe ? ncPage.probe() : null));

async function waitFor(page, what, test, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await probe(page);
    if (last && test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`waited ${timeoutMs / 1000} s for ${what}; last state ${JSON.stringify(last)}; ` +
    `console tail: ${page.consoleLines.slice(-8).join(' | ')}`);
}

// Waits for a test in the page itself; the failure says what was awaited.
async function waitInPage(page, what, test, arg = null, timeoutMs = 10000) {
  try {
    await page.waitForFunction(test, { timeout: timeoutMs }, arg);
  } catch (e) {
    const state = await page.evaluate(() => JSON.stringify({ asked: window.ncAsked, saves: ncPage.saves,
      saveFailures: ncPage.saveFailures })).catch(() => '?');
    throw new Error(`waited ${timeoutMs / 1000} s for ${what}; page ${state}; ` +
      `console tail: ${page.consoleLines.slice(-8).join(' | ')}`);
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A tap where the named button is and reachable (the first such).
async function tapButton(page, name) {
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const list = await page.evaluate((n) => ncPage.buttons(n), name);
    const b = list.find((x) => x.reachable);
    if (b) {
      await tap(page, b.x, b.y);
      return;
    }
    await sleep(100);
  }
  throw new Error(`no reachable "${name}" button on screen`);
}

// Fingers down (or moved) at these points, through the DevTools protocol.
function touch(page, type, points) {
  return page.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p[0], y: p[1], id: i, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

function expect(ok, message) {
  if (!ok) throw new Error(message);
}

function noGlErrors(page) {
  expect(page.glErrors.length === 0, 'GL errors: ' + page.glErrors.slice(0, 5).join(' | '));
}

function raceRunning(page) {
  return waitFor(page, 'the race to run', (s) => s.scene.startsWith('SLevel_') && s.gameState === RUNNING && s.car,
    120000);
}

// A finger down and up again at this point (CSS pixels), in frames of their own.
async function tap(page, x, y) {
  await touch(page, 'touchStart', [[Math.round(x), Math.round(y)]]);
  await sleep(120);
  await touch(page, 'touchEnd', []);
}

// Before the page loads: a phone's services that the page asks for, each
// call recorded in window.ncAsked, answered as this phone does.
//   motion: 'granted' | 'denied': motion as iOS gives it, asked for by
//           DeviceMotionEvent.requestPermission (only in a tap, as iOS
//           takes it) with that answer, and no devicemotion event reaching
//           the page until it is granted. null leaves the browser's own.
//   fullScreen: false refuses requestFullscreen.
//   storageFull: every IndexedDB put throws, as a full store or private
//           browsing does, until window.ncFreeStorage() is called.
function phone(page, { motion = null, fullScreen = true, storageFull = false } = {}) {
  return page.evaluateOnNewDocument((o) => {
    const asked = (window.ncAsked = { vibrate: [], motion: 0, fullScreen: 0, lock: [], notices: 0 });
    Object.defineProperty(navigator, 'vibrate', {
      configurable: true,
      value: (pattern) => {
        asked.vibrate.push(pattern);
        return true;
      },
    });
    if (o.motion) {
      let granted = false;
      DeviceMotionEvent.requestPermission = () => {
        asked.motion++;
        if (!navigator.userActivation.isActive) {
          return Promise.reject(new DOMException('Requesting permission requires a user gesture', 'NotAllowedError'));
        }
        granted = o.motion === 'granted';
        return Promise.resolve(o.motion);
      };
      // Ahead of the page's own listeners.
      window.addEventListener('devicemotion', (e) => {
        if (!granted) e.stopImmediatePropagation();
      }, true);
    }
    const requestFullscreen = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (options) {
      asked.fullScreen++;
      if (!o.fullScreen) return Promise.reject(new TypeError('Permissions check failed'));
      return requestFullscreen.call(this, options);
    };
    const lock = screen.orientation.lock;
    screen.orientation.lock = function (kind) {
      asked.lock.push(kind);
      return lock.call(this, kind);
    };
    if (o.storageFull) {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
      window.ncFreeStorage = () => {
        IDBObjectStore.prototype.put = put;
      };
    }
    // Every time the page puts a text in its notice box.
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver(() => asked.notices++).observe(document.getElementById('notice'), { childList: true });
    });
  }, { motion, fullScreen, storageFull });
}

const asked = (page) => page.evaluate(() => window.ncAsked);

module.exports = { launch, tempProfile, openPage, probe, waitFor, waitInPage, sleep, tapButton, touch, tap, expect,
  noGlErrors, raceRunning, phone, asked };
