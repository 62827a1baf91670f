"use strict";
// The site's service worker: it keeps one build of the whole site (page,
// script, WebAssembly, content, the bundled scripts, icons) so that the game
// plays offline after the first visit.
//
// A build is kept in a cache named after it, filled completely before the
// worker takes over: each file is fetched past the browser's HTTP cache and
// checked against this build's hash of it, and if any file fails the half-made
// cache is dropped and the kept build stays as it was. Once the new build is
// whole it replaces the old one, whose cache goes. scripts/web_site.py writes
// BUILD and FILES.
const BUILD = "@BUILD@";
const FILES = @FILES@;  // [path, integrity] of every file of this build
const CACHE = "tamburo-" + BUILD;
const PAGE = "index.html";

self.addEventListener("install", function (event) {
  event.waitUntil((async function () {
    const cache = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map(async function ([path, integrity]) {
        const response = await fetch(new Request(path, { cache: "no-cache", integrity: integrity }));
        if (!response.ok) throw new Error(path + ": " + response.status + " " + response.statusText);
        await cache.put(path, response);
      }));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;  // the install fails; the kept build goes on
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", function (event) {
  event.waitUntil((async function () {
    for (const name of await caches.keys())
      if (name.startsWith("tamburo-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The page (and its tests) may ask which build this worker keeps.
self.addEventListener("message", function (event) {
  if (event.data === "build" && event.ports[0]) event.ports[0].postMessage(BUILD);
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith((async function () {
    const cache = await caches.open(CACHE);
    // Every address of the page (its URL parameters are the game's flags) is the one kept page.
    const kept = request.mode === "navigate" ? await cache.match(PAGE) : await cache.match(request, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
