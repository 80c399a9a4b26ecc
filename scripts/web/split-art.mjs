// Splits the web art in three, so a page draws its main menu before the whole game has arrived:
// first the pictures the menu scenes name (of the levels' pages, the first as a first visit shows
// it) and the menus' sounds; then what the levels need; last the other pages of levels, which a
// first visit opens only later. A player who has got further has the game cached by then.
// The pictures drawn in another language (NAME--CODE) go apart, one folder per language
// (WORDS_PREFIX-CODE), so a page fetches its player's language first and the others last.
// Usage: node split-art.mjs ART_DIR SCENES_DIR FIRST_DIR LEVELS_DIR PAGES_DIR WORDS_PREFIX
import fs from 'node:fs';
import path from 'node:path';

const [artDir, scenesDir, firstDir, levelsDir, pagesDir, wordsPrefix] = process.argv.slice(2);
if (!artDir || !scenesDir || !firstDir || !levelsDir || !pagesDir || !wordsPrefix) {
  console.error('usage: node split-art.mjs ART_DIR SCENES_DIR FIRST_DIR LEVELS_DIR PAGES_DIR WORDS_PREFIX');
  process.exit(2);
}

// The scenes a player reaches before any level, and what of them shows before a page is turned.
const kMenuScenes = ['Main_Menu', 'levelSelection', 'setting', 'store', 'loadLevels'];
// A first visit has level 1 open; the rest of its page shows the locked button.
const kOpenAtFirstVisit = 1;
const kFirstPage = 1;
// Named in the code rather than the scenes: the tap of every button, the page turn, the menus' music.
const kMenuSounds = ['tap', 'page', 'music_menu'];

const named = new Set();
for (const scene of kMenuScenes) {
  const text = fs.readFileSync(path.join(scenesDir, `${scene}.json`), 'utf8');
  for (const [, name] of text.matchAll(/"([A-Za-z0-9_]+)"/g)) named.add(name);
}
// A button's other looks go with it.
const kLooks = /_(hover|pressed)$/;
const laterPage = (name) => {
  const level = /^btn_level(\d+)$/.exec(name);
  if (level) return Number(level[1]) > kOpenAtFirstVisit;
  const page = /^selection_page(\d+)$/.exec(name);
  return page ? Number(page[1]) > kFirstPage : false;
};
const kLanguageCopy = /--([A-Za-z-]+)$/;
const partOf = (file) => {
  const copy = kLanguageCopy.exec(path.basename(file, path.extname(file)));
  if (copy) return `words-${copy[1]}`;
  const name = path.basename(file, path.extname(file)).replace(kLooks, '');
  if (path.dirname(file) === 'sounds') return kMenuSounds.includes(name) ? 'first' : 'levels';
  if (!named.has(name)) return 'levels';
  return laterPage(name) ? 'pages' : 'first';
};
const dirs = { first: firstDir, levels: levelsDir, pages: pagesDir };
const dirOf = (part) => dirs[part] || `${wordsPrefix}-${part.slice('words-'.length)}`;

const files = [];
const walk = (dir) => {
  for (const entry of fs.readdirSync(path.join(artDir, dir), { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(file);
    else if (!entry.name.startsWith('.')) files.push(file);
  }
};
walk('');
const sizes = { first: 0, levels: 0, pages: 0, words: 0 };
for (const dir of Object.values(dirs)) fs.rmSync(dir, { recursive: true, force: true });
for (const part of new Set(files.map(partOf))) if (part.startsWith('words-')) fs.rmSync(dirOf(part), { recursive: true, force: true });
for (const file of files.sort()) {
  const part = partOf(file);
  const to = path.join(dirOf(part), file);
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(path.join(artDir, file), to);
  sizes[part.startsWith('words-') ? 'words' : part] += fs.statSync(to).size;
}
const mb = (n) => (n / 1048576).toFixed(2);
console.log(`web art: ${mb(sizes.first)} MB first, ${mb(sizes.levels)} MB for the levels, ${mb(sizes.pages)} MB of later pages, ` +
            `${mb(sizes.words)} MB in the other languages`);
