// Writes the page's own texts from the game's catalogue into the page's text.js:
//   node texts.mjs WEB_FOLDER PO_FOLDER PAGE_TEXT_JS
//
// The texts are those the page's scripts in WEB_FOLDER mark with tr; each
// language of PO_FOLDER/LINGUAS gives their translations from its .po file
// (scripts/update_po.sh gathers them there with the game's). A text without a
// translation stops the build: the catalogue is incomplete.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [webFolder, poFolder, pageText] = process.argv.slice(2);

// The quoted parts of a .po line, joined: "a" "b" -> ab, with C's escapes read.
function unquote(rest) {
  let out = '';
  for (const m of rest.matchAll(/"((?:[^"\\]|\\.)*)"/g))
    out += m[1].replace(/\\(.)/g, (_, c) => ({ n: '\n', t: '\t', '"': '"', '\\': '\\' })[c] ?? c);
  return out;
}

// msgid -> msgstr of a .po file's translated entries, fuzzy ones left out.
function readPo(file) {
  const texts = new Map();
  for (const entry of readFileSync(file, 'utf8').split(/\n\s*\n/)) {
    if (/^#,.*\bfuzzy\b/m.test(entry)) continue;
    const fields = {};
    let field = null;
    for (const line of entry.split('\n')) {
      const m = /^(msgid|msgid_plural|msgstr(?:\[\d+\])?)\s+(.*)$/.exec(line);
      if (m) fields[(field = m[1])] = unquote(m[2]);
      else if (field && line.startsWith('"')) fields[field] += unquote(line);
    }
    if (fields.msgid && fields.msgstr) texts.set(fields.msgid, fields.msgstr);
  }
  return texts;
}

const wanted = new Set();
for (const name of readdirSync(webFolder).filter((n) => n.endsWith('.js')).sort())
  for (const m of readFileSync(join(webFolder, name), 'utf8').matchAll(/\btr\('((?:[^'\\]|\\.)*)'/g))
    wanted.add(m[1].replace(/\\(.)/g, '$1'));

const table = {};
const missing = [];
for (const language of readFileSync(join(poFolder, 'LINGUAS'), 'utf8').split(/\s+/).filter(Boolean)) {
  const po = readPo(join(poFolder, `${language}.po`));
  table[language] = {};
  for (const text of [...wanted].sort()) {
    if (po.has(text)) table[language][text] = po.get(text);
    else missing.push(`${language}: ${JSON.stringify(text)}`);
  }
}
if (missing.length) {
  console.error(`texts.mjs: the catalogue lacks the page's texts (scripts/update_po.sh, then translate):\n  ${missing.join('\n  ')}`);
  process.exit(1);
}
const marker = '{} /*@TEXTS@*/';
const script = readFileSync(pageText, 'utf8');
if (!script.includes(marker)) throw new Error(`texts.mjs: ${pageText} has no ${marker}`);
writeFileSync(pageText, script.replace(marker, () => JSON.stringify(table)));
console.log(`texts.mjs: ${wanted.size} texts of the page in ${Object.keys(table).join(', ')}`);
