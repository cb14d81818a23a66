// The page's offline copy. Installed on the first visit, it keeps every file of this build in
// the browser's cache, so a second visit starts with no network; a new build (a new version
// below, written in by web/compress.sh) fetches its files once and drops the old copy. The
// connectivity check (probe.txt) always asks the network: it is how the game learns it is
// offline.
var VERSION = "@VERSION@";
var FILES = [@FILES@];
var CACHE = "jisang-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: "reload"}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf("jisang-") === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET") return;
  var url = new URL(request.url);
  if (url.origin !== location.origin || /\/probe\.txt$/.test(url.pathname)) return;
  // The page itself, whatever flags its address carries, is the cached jisang.html.
  var key = request.mode === "navigate" ? "jisang.html" : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, {ignoreSearch: true}).then(function (hit) { return hit || fetch(request); });
  }));
});
