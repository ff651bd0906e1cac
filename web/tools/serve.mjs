// Serves the built page: node serve.mjs FOLDER PORT. Listens on every
// network of this machine, so a phone on the same network can open it too.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

const [folder, portText] = process.argv.slice(2);
const port = Number(portText || 8080);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

const server = createServer(async (req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = normalize(join(folder, path.endsWith('/') ? path + 'index.html' : path));
  if (!file.startsWith(normalize(folder + sep))) {
    res.writeHead(403).end();
    return;
  }
  try {
    const body = await readFile(file);
    // The service worker decides what is kept; the browser's own cache is told to ask each time.
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    res.end(body);
  } catch {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
  }
});

server.listen(port, () => {
  console.log(`Dulcora is served at http://localhost:${port}/`);
  for (const list of Object.values(networkInterfaces()))
    for (const a of list || [])
      if (a.family === 'IPv4' && !a.internal) console.log(`  on this network: http://${a.address}:${port}/`);
  console.log('Ctrl+C stops it.');
});
