// Debian's Chromium, headless, WebGL2 through ANGLE on SwiftShader, and the
// game's page in it, served from the build on 127.0.0.1.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.NC_CHROMIUM || '/usr/bin/chromium';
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

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A tap where the named button is and reachable (the first such).
async function tapButton(page, name) {
  const end = Date.now() + 15000;
  while (Date.now() < end) {
    const list = await page.evaluate((n) => ncPage.buttons(n), name);
    const b = list.find((x) => x.reachable);
    if (b) {
      // Down and up in frames of their own, as a finger is.
      const at = [[Math.round(b.x), Math.round(b.y)]];
      await touch(page, 'touchStart', at);
      await sleep(120);
      await touch(page, 'touchEnd', []);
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

module.exports = { launch, tempProfile, openPage, probe, waitFor, sleep, tapButton, touch };
