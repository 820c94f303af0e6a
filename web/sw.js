// Keeps the site for use without a network. The build names the cache
// after a hash of the site's files and lists the files every screen needs;
// each backdrop is kept once a page has shown it, and the core as
// JavaScript once a browser without WebAssembly has fetched it. A new site
// installs a new cache whole and drops the old one, so old and new files
// never mix.
const version = '@SITE_HASH@';
const files = ['./', @SITE_FILES@];
const cacheName = `tilmora-${version}`;

// A backdrop's width in pixels, from its name, and whether it is a banner
// (the backdrop's top, which a phone shows); null for any other file.
function backdropOf(url) {
  const name = /\/(?:background(?:@(\d)x)?|banner-(\d+))\.jpg$/.exec(url.pathname);
  if (!name)
    return null;
  return name[2] ? { banner: true, width: Number(name[2]) } : { banner: false, width: 707 * Number(name[1] || 1) };
}
const isBackdrop = (url) => backdropOf(url) !== null;

// Offline, in place of a backdrop not kept: the widest kept one that fills
// its place. A whole backdrop fills a banner's too; a banner, only the top
// of the desktop's, so it never stands in for a whole one.
async function keptInstead(cache, wanted) {
  const kept = (await cache.keys()).map((request) => [request, backdropOf(new URL(request.url))])
    .filter(([, backdrop]) => backdrop && (wanted.banner || !backdrop.banner))
    .sort(([, a], [, b]) => b.width - a.width);
  return kept.length ? cache.match(kept[0][0]) : undefined;
}
const keptOnUse = (url) => isBackdrop(url) || /\/core-fallback\.js$/.test(url.pathname);

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('tilmora-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  const keep = ((event.data && event.data.keep) || []).map((address) => new URL(address, self.location.href))
    .filter((url) => url.origin === self.location.origin && isBackdrop(url));
  event.waitUntil(caches.open(cacheName).then((cache) => Promise.all(keep.map(async (url) => {
    if (!await cache.match(url))
      await cache.add(url);
  }))).catch(() => {}));
});

// From the cache; a backdrop or the fallback core not kept yet from the
// network, or, offline, another kept backdrop in its place.
async function answer(request) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept)
    return kept;
  const url = new URL(request.url);
  try {
    const response = await fetch(request);
    if (response.ok && keptOnUse(url))
      await cache.put(request, response.clone());
    return response;
  } catch (error) {
    const backdrop = backdropOf(url);
    const other = backdrop && await keptInstead(cache, backdrop);
    if (other)
      return other;
    if (request.mode === 'navigate')
      return (await cache.match('./')) || Response.error();
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  if (event.request.method === 'GET' && new URL(event.request.url).origin === self.location.origin)
    event.respondWith(answer(event.request));
});
