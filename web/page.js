// The page around the game: one game per browser, the save in IndexedDB,
// canvas size, tilt, full screen, the portrait picture, offline start.
'use strict';
(() => {
  const SAVE_DIR = '/save';
  const FONTS = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf', 'wqy-microhei.ttf'];
  // Pixels per CSS pixel at most, and pixels at most: past them a phone's
  // GPU spends its time on sharpness nobody sees at arm's length.
  const PIXEL_RATIO_CAP = 2;
  const MAX_PIXELS = 1920 * 1080;

  const canvas = document.getElementById('canvas');
  const turn = document.getElementById('turn');
  const noticeBox = document.getElementById('notice');
  const params = new URLSearchParams(location.search);
  const page = (window.ncPage = { saves: 0, saveFailures: 0, ready: false, refused: false });

  // A notice over the game. One the game goes on under closes on a tap, as
  // it covers the buttons at the top of the screen. It closes on the click,
  // the last event of a tap: closed sooner, the tap's mouse events would
  // land on the game's button under it.
  let noticeClosable = false;
  function notice(text, { closable = false } = {}) {
    noticeBox.textContent = text;
    noticeBox.hidden = false;
    noticeClosable = closable;
  }
  noticeBox.addEventListener('click', () => {
    if (noticeClosable) noticeBox.hidden = true;
  });

  // ?autopilot&laps=1 runs as --autopilot --laps 1.
  const FLAGS = ['autopilot', 'until-result', 'instant-ads'];
  const VALUES = ['level', 'map', 'mode', 'laps', 'duration', 'checkpoints', 'opponents', 'seed', 'scene',
    'quality', 'lang', 'frames', 'report', 'car', 'step', 'fps'];
  function gameArguments() {
    const args = [];
    for (const [key, value] of params) {
      if (FLAGS.includes(key)) args.push('--' + key);
      else if (VALUES.includes(key)) args.push('--' + key, value);
    }
    return args;
  }

  // One game per save: a second tab of the game waits for nothing and takes
  // nothing over, as a second desktop game on the same save file does.
  // A page just closed or reloaded may hold the lock a moment longer, so a
  // refusal is only given after a few tries.
  function takeSaveLock(tries = 6) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request('nitro-circuit-save', { ifAvailable: true }, (lock) => {
        resolve(!!lock);
        // Held for the life of the page.
        return lock ? new Promise(() => {}) : undefined;
      });
    }).then((ok) => (ok || tries <= 1 ? ok : new Promise((r) => setTimeout(r, 250)).then(() => takeSaveLock(tries - 1))));
  }

  // Written through: every finished save file (the store writes a temporary
  // file and renames it over the old one) goes to IndexedDB at once.
  let syncing = false;
  let syncAgain = false;
  let failureTold = false;
  function persist() {
    if (!page.ready) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        page.saveFailures++;
        console.warn('nitro-circuit: the save could not be written to this browser\'s storage: ' + err);
        if (!failureTold) {
          failureTold = true;
          notice('Your progress could not be saved in this browser\'s storage (it may be full, or ' +
            'private browsing keeps none). The game goes on and tries again at the next save. Tap to close.',
          { closable: true });
        }
      } else {
        page.saves++;
      }
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  function watchSaveWrites() {
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      if (String(to).startsWith(SAVE_DIR + '/')) persist();
      return result;
    };
    const close = FS.close;
    FS.close = function (stream) {
      const written = stream && stream.path && String(stream.path).startsWith(SAVE_DIR + '/') &&
        (stream.flags & 3) !== 0;
      const result = close.apply(this, arguments);
      if (written && !String(stream.path).includes('.tmp')) persist();
      return result;
    };
  }

  function screenAngle() {
    if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
    return typeof window.orientation === 'number' ? window.orientation : 0;
  }

  function onMotion(event) {
    const a = event.accelerationIncludingGravity;
    if (!page.ready || !a || a.x === null || a.x === undefined) return;
    Module._nc_web_device_motion(a.x, a.y || 0, a.z || 0, screenAngle());
  }

  let motionOn = false;
  function listenToMotion() {
    if (motionOn || typeof DeviceMotionEvent === 'undefined') return;
    motionOn = true;
    window.addEventListener('devicemotion', onMotion);
  }

  // The first tap: motion permission (iOS asks), landscape full screen where
  // the browser allows it. Sound starts on the same tap (SDL resumes audio).
  let firstTapDone = false;
  function firstTap() {
    if (firstTapDone) return;
    firstTapDone = true;
    if (typeof DeviceMotionEvent !== 'undefined' && typeof DeviceMotionEvent.requestPermission === 'function') {
      // Without motion the car cannot be steered: say how to get it back.
      const noMotion = () => notice('Steering is by tilting the phone, and this browser gives the game no ' +
        'motion. Allow motion and orientation access for this page in the browser\'s settings, then reload. ' +
        'Tap to close.', { closable: true });
      DeviceMotionEvent.requestPermission().then((state) => {
        if (state === 'granted') listenToMotion();
        else noMotion();
      }).catch(noMotion);
    }
    const touchDevice = navigator.maxTouchPoints > 0;
    const root = document.documentElement;
    if (touchDevice && root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(() => {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      }).catch(() => {});
    }
  }

  function fitCanvas() {
    let ratio = Math.min(window.devicePixelRatio || 1, PIXEL_RATIO_CAP);
    const cssW = Math.max(1, window.innerWidth);
    const cssH = Math.max(1, window.innerHeight);
    if (cssW * cssH * ratio * ratio > MAX_PIXELS) ratio = Math.sqrt(MAX_PIXELS / (cssW * cssH));
    const w = Math.max(1, Math.round(cssW * ratio));
    const h = Math.max(1, Math.round(cssH * ratio));
    if (page.ready) Module._nc_web_canvas_size(w, h);
    else {
      canvas.width = w;
      canvas.height = h;
    }
    // SDL sets a size of its own in CSS pixels; the page keeps the viewport.
    canvas.style.width = '100vw';
    canvas.style.height = '100vh';
    turn.hidden = !(navigator.maxTouchPoints > 0 && cssH > cssW);
  }

  function loadFonts() {
    FS.mkdir('/fonts');
    for (const name of FONTS) {
      addRunDependency('font ' + name);
      fetch('fonts/' + name).then((r) => {
        if (!r.ok) throw new Error(r.status);
        return r.arrayBuffer();
      }).then((data) => {
        FS.writeFile('/fonts/' + name, new Uint8Array(data));
      }).catch((e) => {
        console.warn('nitro-circuit: cannot load the font ' + name + ' (' + e + '); its text is not drawn');
      }).finally(() => removeRunDependency('font ' + name));
    }
  }

  function mountSave() {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    addRunDependency('save');
    FS.syncfs(true, (err) => {
      if (err) console.warn('nitro-circuit: the saved progress could not be read from this browser: ' + err);
      removeRunDependency('save');
    });
  }

  function start() {
    window.Module = {
      canvas,
      arguments: gameArguments(),
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [() => {
        // The save lives in IndexedDB; the language is the browser's.
        ENV.XDG_DATA_HOME = SAVE_DIR;
        ENV.LANG = (navigator.language || 'en').replace('-', '_') + '.UTF-8';
        mountSave();
        loadFonts();
        watchSaveWrites();
      }],
      onRuntimeInitialized: () => {
        page.ready = true;
        // For the page's tests: the game's state, and where its buttons are.
        page.probe = () => JSON.parse(Module.UTF8ToString(Module._nc_web_probe()));
        page.buttons = (name) => {
          const text = Module.UTF8ToString(Module.ccall('nc_web_buttons', 'number', ['string'], [name]));
          // The game's input points have y up from the bottom, in canvas pixels.
          const sx = canvas.clientWidth / canvas.width, sy = canvas.clientHeight / canvas.height;
          return JSON.parse(text).map((b) => ({ x: b.x * sx, y: (canvas.height - b.y) * sy, reachable: b.reachable }));
        };
      },
      postRun: [() => {
        fitCanvas();
        listenToMotion();
      }],
    };
    const script = document.createElement('script');
    script.src = 'nitro-circuit.js';
    document.body.appendChild(script);
  }

  // After SDL's own resize handling, which sizes the canvas to its CSS size.
  window.addEventListener('resize', () => setTimeout(fitCanvas, 0));
  window.addEventListener('orientationchange', fitCanvas);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') persist();
  });
  window.addEventListener('pagehide', persist);
  for (const type of ['touchend', 'mouseup', 'keydown']) window.addEventListener(type, firstTap, { capture: true });

  if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.hostname === '127.0.0.1' ||
      location.hostname === 'localhost') && !params.has('no-offline')) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('nitro-circuit: no offline copy: ' + e));
  }

  fitCanvas();
  takeSaveLock().then((ok) => {
    if (ok) {
      start();
      return;
    }
    page.refused = true;
    canvas.hidden = true;
    notice('Nitro Circuit is already open in another tab or window of this browser. Close it there, ' +
      'then reload this page.');
  });
})();
