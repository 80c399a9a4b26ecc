// The game offline: every file of this version is cached when the worker installs, and served
// from that cache from then on. A new version's worker waits until no page of the old one is
// open, so a running game never loses the files it has yet to read.
const kVersion = 'dev';
const kFiles = [];
const kPrefix = 'smileshot-';
const kCache = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith(kPrefix) && k !== kCache).map((k) => caches.delete(k)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const hit = request.mode === 'navigate' ? await cache.match('./') : await cache.match(request);
    return hit || fetch(request);
  })());
});
