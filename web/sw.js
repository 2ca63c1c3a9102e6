// The game's offline copy: every file of the build, cached on the first
// visit under the build's own version; later starts need no network.
'use strict';
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = 'nitro-circuit-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('nitro-circuit-') && k !== CACHE).map((k) => caches.delete(k)))
  ).then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== location.origin) return;
  // The page itself whatever its query (?autopilot ...), else the file.
  const key = url.pathname.endsWith('/') || url.pathname.endsWith('/index.html') ? './' : event.request;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(key, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
