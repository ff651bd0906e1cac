// Serves the built page: node serve.mjs FOLDER [PORT]. Listens on every
// network of this machine, so a phone on the same network can open it too.
//
// As a static host should (the build's "_headers" says the same): each file
// goes out precompressed when the browser takes it (brotli, else gzip, from
// the .br and .gz files the build writes beside it), with a validator; files
// whose names carry their content's hash are kept by the browser for a year,
// the others are asked about again each time (and answered "not modified").
import { createServer } from 'node:http';
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// A name such as dulcora.0123456789ab.wasm never changes its content.
export const hashedName = (path) => /\.[0-9a-f]{12}\.[a-z]+$/.test(path);

export function cacheControl(path) {
  return hashedName(path) ? 'public, max-age=31536000, immutable' : 'no-cache';
}

// The encodings the build writes, best first, and the name each one's file ends in.
const encodings = [['br', '.br'], ['gzip', '.gz']];

function accepts(header, coding) {
  return String(header || '').split(',').some((part) => {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return name.trim().toLowerCase() === coding && !(q && Number(q.slice(2)) === 0);
  });
}

const tags = new Map();  // file -> {mtimeMs, size, tag}
async function entityTag(file, info) {
  const known = tags.get(file);
  if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known.tag;
  const tag = `"${createHash('sha256').update(await readFile(file)).digest('hex').slice(0, 24)}"`;
  tags.set(file, { mtimeMs: info.mtimeMs, size: info.size, tag });
  return tag;
}

// Resolves to the listening server; port 0 takes any free port. The server
// notes every answer in `server.sent` ({path, status, bytes}, bytes with the
// headers) and serves another folder after `server.serve(folder)`.
export function serveFolder(folder, port, host = undefined) {
  let root = resolve(folder);
  const server = createServer(async (req, res) => {
    const answer = (status, headers, body = null) => {
      const head = `HTTP/1.1 ${status}\r\n` + Object.entries(headers).map(([k, v]) => `${k}: ${v}\r\n`).join('') + '\r\n';
      server.sent.push({ path: req.url, status, bytes: head.length + (body ? body.length : 0) });
      if (server.sent.length > 10000) server.sent.splice(0, 5000);  // a long-running server keeps the latest
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body ?? undefined);
    };
    let path;
    try { path = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { answer(400, {}); return; }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + sep) || /\.(br|gz)$/.test(file)) {
      answer(403, {});
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      const tag = await entityTag(file, info);
      let coding = null, body = null;
      for (const [name, ending] of encodings) {
        if (!accepts(req.headers['accept-encoding'], name)) continue;
        try { body = await readFile(file + ending); coding = name; break; } catch { /* not written for this file */ }
      }
      if (!body) body = await readFile(file);
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                        'Cache-Control': cacheControl(file), 'ETag': coding ? `${tag.slice(0, -1)}-${coding}"` : tag,
                        'Vary': 'Accept-Encoding' };
      if (coding) headers['Content-Encoding'] = coding;
      const asked = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
      if (asked.includes(headers.ETag) || asked.includes('*')) {
        delete headers['Content-Type'];
        delete headers['Content-Encoding'];
        answer(304, headers);
        return;
      }
      headers['Content-Length'] = body.length;
      answer(200, headers, body);
    } catch {
      answer(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found\n'));
    }
  });
  server.sent = [];
  server.serve = (other) => { root = resolve(other); };
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => done(server));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const [folder, portText] = process.argv.slice(2);
  const port = Number(portText || 8080);
  serveFolder(folder, port).then(() => {
    console.log(`Dulcora is served at http://localhost:${port}/`);
    for (const list of Object.values(networkInterfaces()))
      for (const a of list || [])
        if (a.family === 'IPv4' && !a.internal) console.log(`  on this network: http://${a.address}:${port}/`);
    console.log('Ctrl+C stops it.');
  }, (e) => {
    console.error(`serve.mjs: cannot listen on port ${port}: ${e.message}`);
    process.exit(1);
  });
}
