// Keeps a copy of the whole game so it starts without a network after the
// first visit. The build writes the version and the files, whose names carry
// their content's hash. The copy is taken from the browser's own cache, where
// the page has just put them (their names let it keep them for good), so
// nothing crosses the network twice. A new build's worker waits until no page
// of the old one is open, so the next start runs the new files, never a mix.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'dulcora-' + VERSION;
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  var home = new URL('./', location).href;
  event.waitUntil(Promise.all([caches.open(CACHE), self.clients.matchAll({type: 'window', includeUncontrolled: true})])
    .then(function (got) {
      var cache = got[0];
      // The page itself as the browser has it, under the address it was opened
      // with (a query such as ?level= is another address to the browser's cache).
      var opened = got[1].map(function (c) { return c.url.split('#')[0]; }).filter(function (u) {
        return u.split('?')[0] === home;
      })[0];
      var page = opened ? fetch(opened).then(function (r) {
        if (!r.ok) throw new Error('the page answered ' + r.status);
        return cache.put(home, r);
      }) : cache.add(home);
      return Promise.all([page, cache.addAll(FILES.filter(function (f) { return f !== './'; }))]);
    }));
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
