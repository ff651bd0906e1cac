// Makes the page folder ready to serve: node finish.mjs FOLDER
//
// The game's files get their content's hash in their names (dulcora.js ->
// dulcora.0123456789ab.js), and the page, the manifest and the offline copy's
// list name them so: a browser may keep them for good, and a new build is a
// new set of names that never mixes with the old. Every file that packs
// smaller is written beside itself as .br and .gz, and "_headers" notes what
// a static host must send (the form Netlify and Cloudflare Pages read).
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { cacheControl } from './serve.mjs';

const folder = process.argv[2];
const read = (name) => readFileSync(join(folder, name));
const readText = (name) => readFileSync(join(folder, name), 'utf8');
const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 12);

// Renames `name` after its content; returns the new name.
function hashName(name) {
  const dot = name.lastIndexOf('.');
  const named = `${name.slice(0, dot)}.${hash(read(name))}${name.slice(dot)}`;
  renameSync(join(folder, name), join(folder, named));
  return named;
}
// Replaces each [from, to] in a text file, every one of which must be there.
function rewrite(name, pairs) {
  let text = readText(name);
  for (const [from, to] of pairs) {
    if (!text.includes(from)) throw new Error(`finish.mjs: ${name} does not mention ${from}`);
    text = text.split(from).join(to);
  }
  writeFileSync(join(folder, name), text);
}

// Every file but the page, the manifest and the worker gets its hash: the
// pictures and the wasm first, then the scripts, host.js once it names the wasm.
const fixed = new Set(['index.html', 'manifest.webmanifest', 'sw.js']);
const order = (n) => (n.endsWith('.js') ? 1 : 0);
const names = {};
for (const name of readdirSync(folder).filter((n) => !fixed.has(n)).sort((a, b) => order(a) - order(b) || (a < b ? -1 : 1))) {
  if (name === 'host.js') rewrite('host.js', [["var WASM = 'dulcora.wasm';", `var WASM = '${names['dulcora.wasm']}';`]]);
  names[name] = hashName(name);
}
// The page and the manifest name them so (each name that they mention).
for (const file of ['index.html', 'manifest.webmanifest']) {
  const text = readText(file);
  rewrite(file, Object.entries(names).filter(([n]) => text.includes(`"${n}"`)).map(([n, h]) => [`"${n}"`, `"${h}"`]));
}
const files = ['./', 'manifest.webmanifest', ...Object.values(names)];
const version = hash(Buffer.concat(['index.html', 'manifest.webmanifest', ...Object.values(names)].map(read)));
rewrite('sw.js', [['@VERSION@', version], ['@FILES@', JSON.stringify(files)]]);

// Precompressed copies, where they are worth it (PNG already is packed).
const notes = [];
for (const name of readdirSync(folder).sort()) {
  if (/\.(br|gz)$/.test(name) || name === '_headers') continue;
  const raw = read(name);
  const br = brotliCompressSync(raw, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
                                                 [constants.BROTLI_PARAM_SIZE_HINT]: raw.length } });
  const gz = gzipSync(raw, { level: 9 });
  const worth = (packed) => packed.length < raw.length * 0.95;
  if (worth(br)) writeFileSync(join(folder, `${name}.br`), br);
  if (worth(gz)) writeFileSync(join(folder, `${name}.gz`), gz);
  for (const path of name === 'index.html' ? ['/', '/index.html'] : [`/${name}`])
    notes.push(`${path}\n  Cache-Control: ${cacheControl(name)}\n` + (worth(br) || worth(gz) ? '  Vary: Accept-Encoding\n' : ''));
}
writeFileSync(join(folder, '_headers'),
  '# What a static host sends with each file. Beside a file, NAME.br and NAME.gz hold it\n' +
  '# compressed: answer with one of them (Content-Encoding: br or gzip) when the request\'s\n' +
  '# Accept-Encoding allows, with the type of NAME and an ETag. Names with a hash never change.\n' +
  notes.join(''));
console.log(`finish.mjs: version ${version}, ${files.length} files for the offline copy`);
