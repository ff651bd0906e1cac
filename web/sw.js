// Keeps a copy of the whole game so it starts without a network after the
// first visit. The build writes the version; a new version replaces the copy.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'dulcora-' + VERSION;
var FILES = ['./', 'index.html', 'host.js', 'dulcora.js', 'dulcora.wasm', 'manifest.webmanifest',
             'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('dulcora-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The game's own files come from the copy (query strings such as ?test=1 do
// not make a page different); anything else goes to the network.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
