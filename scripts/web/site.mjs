// Writes the site a server publishes, alone in a folder of its own: the page, its service worker
// and manifest, and the game's files under content-hashed names (safe to cache for ever), each
// with .gz and .br copies beside it for servers that send those as they are.
// Usage: node site.mjs BUILD_WEB_DIR ICON_DIR SITE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [buildDir, iconDir, siteDir] = process.argv.slice(2);
if (!buildDir || !iconDir || !siteDir) {
  console.error('usage: node site.mjs BUILD_WEB_DIR ICON_DIR SITE_DIR');
  process.exit(2);
}
const webDir = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..', 'web');
const read = (file) => fs.readFileSync(file);

// Hashed names: the part of a SHA-256 a deploy can tell apart.
const kHashLength = 12;
const hashed = (name, bytes) => {
  const ext = path.extname(name);
  const hash = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, kHashLength);
  return `${path.basename(name, ext)}.${hash}${ext}`;
};

fs.rmSync(siteDir, { recursive: true, force: true });
fs.mkdirSync(siteDir, { recursive: true });
const written = new Map();  // site name -> bytes
const put = (name, bytes) => written.set(name, Buffer.from(bytes));
const files = {};            // build name -> site name, what the page looks files up by

for (const name of fs.readdirSync(buildDir).filter((n) => /^smileshot(-levels|-pages|-words-[A-Za-z-]+)?\.(js|wasm|data)$/.test(n)).sort()) {
  const bytes = read(path.join(buildDir, name));
  files[name] = hashed(name, bytes);
  put(files[name], bytes);
}
if (!files['smileshot.js'] || !files['smileshot.wasm']) {
  console.error(`site.mjs: no smileshot.js/.wasm in ${buildDir}: build the web version first`);
  process.exit(1);
}

// The editor's prover, a worker that loads the same program under its hashed names.
const replaceIn = (text, from, to, file) => {
  if (!text.includes(from)) throw new Error(`${file} lacks ${from}`);
  return text.replace(from, to);
};
const prover = Buffer.from(replaceIn(read(path.join(webDir, 'prove.js')).toString(), 'const smileFiles = {};',
  `const smileFiles = ${JSON.stringify(files)};`, 'prove.js'));
files['prove.js'] = hashed('prove.js', prover);
put(files['prove.js'], prover);

// The installed game's icons and its manifest, which names them.
const kIconSizes = [256, 512];
const icons = kIconSizes.map((size) => {
  const bytes = read(path.join(iconDir, `${size}x${size}`, 'apps', 'smileshot.png'));
  const name = hashed(`icon-${size}.png`, bytes);
  put(name, bytes);
  return { src: name, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any' };
});
const kThemeColour = '#10243a';
const manifest = Buffer.from(JSON.stringify({
  id: './',
  name: 'Smile Shot',
  short_name: 'Smile Shot',
  description: 'A physics puzzle: shoot the smiles off the screen.',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  background_color: kThemeColour,
  theme_color: kThemeColour,
  icons,
}, null, 2) + '\n');
const manifestName = hashed('manifest.webmanifest', manifest);
put(manifestName, manifest);

// The page: its script, its files and its manifest under their hashed names.
let page = read(path.join(webDir, 'index.html')).toString();
const replaceOnce = (text, from, to) => {
  if (!text.includes(from)) throw new Error(`index.html lacks ${from}`);
  return text.replace(from, to);
};
page = replaceOnce(page, 'src="smileshot.js"', `src="${files['smileshot.js']}"`);
page = replaceOnce(page, '<link rel="icon" href="data:,">',
  `<link rel="icon" href="${icons[0].src}">\n<link rel="manifest" href="${manifestName}">`);
page = replaceOnce(page, 'const smileFiles = {};', `const smileFiles = ${JSON.stringify(files)};`);
// What the first frame waits for, as the progress bar counts it.
const sizes = Object.fromEntries(['smileshot.wasm', 'smileshot.data'].map((n) => [n, fs.statSync(path.join(buildDir, n)).size]));
page = replaceOnce(page, 'const smileSizes = {};', `const smileSizes = ${JSON.stringify(sizes)};`);
put('index.html', page);

// The service worker: a cache named after what it holds, filled on install.
const cached = ['./', ...[...written.keys()].filter((n) => n !== 'index.html')];
const version = crypto.createHash('sha256').update(cached.join('\n')).update(page).digest('hex').slice(0, kHashLength);
let worker = read(path.join(webDir, 'sw.js')).toString();
worker = replaceOnce(worker, "const kVersion = 'dev';", `const kVersion = '${version}';`);
worker = replaceOnce(worker, 'const kFiles = [];', `const kFiles = ${JSON.stringify(cached)};`);
put('sw.js', worker);

// Compressed copies where they save something (the pictures and sounds are compressed already).
const kWorthwhile = 0.95;
let total = 0;
for (const [name, bytes] of written) {
  fs.writeFileSync(path.join(siteDir, name), bytes);
  total += bytes.length;
  const gz = zlib.gzipSync(bytes, { level: 9 });
  if (gz.length > bytes.length * kWorthwhile) continue;
  fs.writeFileSync(path.join(siteDir, `${name}.gz`), gz);
  const br = zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  });
  fs.writeFileSync(path.join(siteDir, `${name}.br`), br);
}
console.log(`site: ${written.size} files, ${(total / 1048576).toFixed(2)} MB, in ${siteDir}`);
