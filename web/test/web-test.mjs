// Plays the web site (build-web/site) in headless Chromium with the autoplay rule of a phone:
// the main menu draws and escape held there keeps it; fullscreen starts in the tap that asks and
// the switch follows the browser's; on a phone-sized touch screen a player taps PLAY (the sound
// starts in that tap), opens level 1, pauses and resumes it, and plays its shipped solution by
// touch to the win panel;
// after a browser restart with the same profile, level 2 is open, back goes to the game's own
// back, a hidden page and a phone turned upright pause the level and silence it, the page is
// installable and starts offline; a first load on a slow phone's CPU and network; a first start
// in a German browser, which speaks German with its German pictures. Then the
// level editor on a page of its own: a level built by mouse, proven beside the page while the
// editor keeps drawing, saved and listed again after a reload, its code copied and pasted in a
// fresh page, where the level plays; a German page's proof told in German; and a middle-page
// level proven as the editor would.
// Prints the figures and fails on a missed target. SMILE_WEB_ONLY=editor runs the editor's part only.
// Usage: node web-test.mjs SITE_DIR SOLUTION_FILE SHOTS_DIR
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const [rootArg, solutionFile, shotsDir] = process.argv.slice(2);
if (!rootArg || !solutionFile || !shotsDir) {
  console.error('usage: node web-test.mjs SITE_DIR SOLUTION_FILE SHOTS_DIR');
  process.exit(2);
}
const root = path.resolve(rootArg);
fs.mkdirSync(shotsDir, { recursive: true });

const solutionScreen = [1280, 720];
const targets = { firstFrameMs: 1000, downloadBytes: 2.5 * 1024 * 1024, fps: 55, longestStallMs: 1000,
                  slowFirstFrameMs: 30000, slowFps: 30, thumbPagePixels: 48, middleLevelProofMs: 40000 };
// How long a proof may take before the test gives up on it: the starter-sized level takes a few
// seconds and a middle-page level under a minute on one core here, so a loaded 2-core machine
// running it under the sanitizer's neighbours still ends far inside this.
const kProofGiveUpMs = 600000;
// The middle-page level the editor's prover is timed on, and where the page's files hold it.
const kMiddleLevel = 'level42';
const onlyEditor = process.env.SMILE_WEB_ONLY === 'editor';
// A phone on a mobile network, as the slow profile: a quarter of this machine's processor.
const slowPhone = { cpu: 4, latencyMs: 150, bytesPerSecond: 1.6e6 / 8 };
const strictTiming = process.env.SMILE_WEB_STRICT === '1';
const failures = [];
const check = (what, ok, figure, timing = false) => {
  console.log(`${ok ? 'ok     ' : 'MISSED '} ${what}: ${figure}${!ok && timing && !strictTiming ? ' (timing: reported only)' : ''}`);
  if (!ok && (!timing || strictTiming)) failures.push(what);
};

// --- a file server on loopback serving the site's precompressed copies, counting what it sends ---
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };
const server = { bytesSent: 0, restBytes: 0, compress: true };
const httpServer = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
  // Hashed names never change content; the page and its worker are asked for again each time.
  headers['Cache-Control'] = /\.[0-9a-f]{12}\./.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache';
  let body = file;
  const accepts = String(req.headers['accept-encoding'] || '');
  for (const [encoding, ext] of [['br', '.br'], ['gzip', '.gz']]) {
    if (server.compress && accepts.includes(encoding) && fs.existsSync(file + ext)) {
      body = file + ext;
      headers['Content-Encoding'] = encoding;
      break;
    }
  }
  const bytes = fs.readFileSync(body);
  server.bytesSent += bytes.length;
  if (/^\/smileshot-(levels|pages|words-[A-Za-z-]+)\./.test(name)) server.restBytes += bytes.length;
  res.writeHead(200, headers);
  res.end(bytes);
});
await new Promise((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${httpServer.address().port}/`;

// --- the browser: Debian's chromium from PATH (or $CHROMIUM), a profile of the test's own, a
// phone's autoplay rule (sound only after a gesture) ---
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'smileshot-web-'));
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root without it
args.push(...(process.env.CHROMIUM_FLAGS || '').split(/\s+/).filter(Boolean));
const launch = () => puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
                                        protocolTimeout: 90000 });
const desktop = { width: 1280, height: 720 };
const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const phoneUpright = { ...phone, width: 390, height: 844, isLandscape: false };

// A phone's autoplay rule, which headless Chromium does not apply: an audio context starts
// suspended and is let out of that only by a resume() called within a gesture (touchend, click,
// a key, a mouse button; never touchstart); once let out, it may be resumed at any time.
function phoneAutoplayRule() {
  let inGesture = false;
  for (const type of ['touchend', 'click', 'keydown', 'mousedown', 'pointerup']) {
    window.addEventListener(type, (e) => { if (e.isTrusted) inGesture = true; }, true);
    window.addEventListener(type, () => { inGesture = false; });
  }
  const Base = window.AudioContext;
  const resume = Base.prototype.resume;
  Base.prototype.resume = function () {
    if (inGesture) this.smileLetOut = true;
    return this.smileLetOut ? resume.call(this) : Promise.resolve();
  };
  window.AudioContext = class extends Base {
    constructor(...args) {
      super(...args);
      if (inGesture) this.smileLetOut = true;
      else this.suspend();
    }
  };
}

async function open(browser, viewport, { beforeLoad, hash = '' } = {}) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error' || process.env.SMILE_WEB_VERBOSE) console.log(`console: ${m.text()}`);
    // Everything drawn must have arrived: a level waits for the rest of the files.
    if (m.text().includes('missing asset')) failures.push(`drawn before it arrived: ${m.text()}`);
  });
  await page.setViewport(viewport);
  // A watchdog in the page: the longest gap between two animation frames once the game runs.
  await page.evaluateOnNewDocument(() => {
    window.smileLongestStall = 0;
    let last = 0;
    const tick = (t) => {
      if (window.Module && Module.smileFrame > 1 && last && document.visibilityState === 'visible')
        window.smileLongestStall = Math.max(window.smileLongestStall, t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.evaluateOnNewDocument(phoneAutoplayRule);
  if (beforeLoad) await beforeLoad(page);
  server.bytesSent = server.restBytes = 0;
  await page.goto(url + hash, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.Module && Module.smileFrame > 2, { timeout: 90000 });
  return page;
}

const draws = async (page) => (await drawsAndScreen(page)).draws;
// The last frame's draw list with the size it was laid out at: the drawing buffer may change
// size (fewer pixels where frames fall short) between that frame and a tap.
const drawsAndScreen = async (page) => page.evaluate(() =>
  ({ draws: JSON.parse(Module.UTF8ToString(Module._smileWebDraws())), screen: Module.smileScreen }));
const drawn = async (page, name) => (await draws(page)).some((d) => d.name === name);
const frame = (page) => page.evaluate(() => Module.smileFrame);
async function waitFrames(page, n) {
  const until = (await frame(page)) + n;
  await page.waitForFunction((u) => Module.smileFrame >= u, { timeout: 60000, polling: 50 }, until);
}
async function waitForDraw(page, name, timeoutMs = 20000) {
  const start = Date.now();
  for (;;) {
    const found = (await draws(page)).find((d) => d.name === name);
    if (found) return found;
    if (Date.now() - start > timeoutMs) throw new Error(`no draw entry "${name}" within ${timeoutMs} ms`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
// Game pixels of a frame laid out at `screen` to page pixels.
async function toPage(page, x, y, screen) {
  const box = await page.evaluate((s) => {
    const r = Module.canvas.getBoundingClientRect();
    return [r.left, r.top, r.width / s[0], r.height / s[1]];
  }, screen);
  return [box[0] + x * box[2], box[1] + y * box[3]];
}
async function tapDraw(page, name, { mouse = false } = {}) {
  await waitForDraw(page, name);
  const { draws: list, screen } = await drawsAndScreen(page);
  const d = list.find((e) => e.name === name);
  if (!d) throw new Error(`"${name}" went before it could be tapped`);
  const [x, y] = await toPage(page, d.rect[0] + d.rect[2] / 2, d.rect[1] + d.rect[3] / 2, screen);
  if (mouse) await page.mouse.click(x, y);
  else await page.touchscreen.tap(x, y);
}
async function fps(page) {
  const f0 = await frame(page), t0 = Date.now();
  await new Promise((r) => setTimeout(r, 2000));
  return ((await frame(page)) - f0) / ((Date.now() - t0) / 1000);
}
const audioState = (page) => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
const shot = (page, name) => page.screenshot({ path: path.join(shotsDir, `${name}.png`) });

async function playSolution(page) {
  let pointer = [0, 0];
  for (const raw of fs.readFileSync(solutionFile, 'utf8').split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const [cmd, a, b] = line.split(/\s+/);
    if (cmd === 'move') pointer = [Number(a), Number(b)];
    else if (cmd === 'release') {
      // Solutions are written for the headless runner's 1280x720 screen.
      const [x, y] = await toPage(page, pointer[0], pointer[1], solutionScreen);
      await page.touchscreen.tap(x, y);
    } else if (cmd === 'frames') await waitFrames(page, Number(a));
  }
}

// The status line the editor draws.
const editorStatus = async (page) => ((await draws(page)).find((d) => d.name === 'status') || {}).text || '';
async function waitForStatus(page, start, timeoutMs = 20000) {
  const began = Date.now();
  for (;;) {
    const text = await editorStatus(page);
    if (text.startsWith(start)) return text;
    if (Date.now() - began > timeoutMs) throw new Error(`the editor's status "${text}" never began "${start}"`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
async function openEditor(page) {
  await tapDraw(page, 'setting', { mouse: true });
  await tapDraw(page, 'editor', { mouse: true });
  await waitForDraw(page, 'tool_star');
  await waitFrames(page, 5);
}
// Drags the palette's `tool` by mouse to a share (x, y) of the game's screen.
async function dragTool(page, tool, x, y) {
  const { draws: list, screen } = await drawsAndScreen(page);
  const d = list.find((e) => e.name === tool);
  const [x0, y0] = await toPage(page, d.rect[0] + d.rect[2] / 2, d.rect[1] + d.rect[3] / 2, screen);
  const [x1, y1] = await toPage(page, x * screen[0], y * screen[1], screen);
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await waitFrames(page, 2);
  await page.mouse.move(x1, y1, { steps: 5 });
  await waitFrames(page, 2);
  await page.mouse.up();
  await waitFrames(page, 2);
}
// Pastes text into the page as a player's ctrl+V does.
const pasteText = (page, text) => page.evaluate((t) => {
  const data = new DataTransfer();
  data.setData('text/plain', t);
  document.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
}, text);

async function editorStages(browser) {
  // 5. The editor on a desktop-sized page with storage of its own: a star placed and the budget
  // raised (a level unlike the starter), proven beside the page, saved, listed after a reload.
  const first = await browser.createBrowserContext();
  let page = await open(first, desktop);
  await openEditor(page);
  await dragTool(page, 'tool_star', 0.5, 0.3);
  await tapDraw(page, 'budgetUp', { mouse: true });
  await waitFrames(page, 2);
  await shot(page, '12-editor-desktop');
  await page.evaluate(() => { window.smileLongestStall = 0; });
  const proofStart = Date.now();
  await tapDraw(page, 'prove', { mouse: true });
  await waitForDraw(page, 'progress', 10000);
  const provingFps = await fps(page);
  await shot(page, '13-editor-proving');
  const proven = await waitForStatus(page, 'proven in', kProofGiveUpMs).catch(async (e) => `${e.message}`);
  const proofMs = Date.now() - proofStart;
  check('the editor proves its level in the page', proven.startsWith('proven in'), `${proven} (${(proofMs / 1000).toFixed(1)} s)`);
  check('the editor\'s frames a second while proving', provingFps >= targets.fps, provingFps.toFixed(1), true);
  const proofStall = await page.evaluate(() => window.smileLongestStall);
  check('the editor\'s longest stall while proving', proofStall <= targets.longestStallMs, `${proofStall.toFixed(0)} ms`, true);
  await waitForDraw(page, 'ghostShot');
  await shot(page, '14-editor-proven');
  await tapDraw(page, 'save', { mouse: true });
  await waitForStatus(page, 'saved as level001');
  // The save folder reaches IndexedDB within the frame that wrote it; a few more for its commit.
  await waitFrames(page, 30);
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.Module && Module.smileFrame > 2, { timeout: 90000 });
  await openEditor(page);
  await tapDraw(page, 'levels', { mouse: true });
  const listed = await waitForDraw(page, 'play_level001').then(() => true, () => false);
  check('a saved level is in My levels after a reload', listed, listed ? 'level001 listed' : 'not listed');
  await shot(page, '15-my-levels');
  await tapDraw(page, 'edit_level001', { mouse: true });
  const editing = await waitForStatus(page, 'editing level001').then(() => true, () => false);
  check('a saved level opens again in the editor', editing, await editorStatus(page));
  await tapDraw(page, 'share', { mouse: true });
  await waitFrames(page, 2);
  const code = await page.evaluate(() => Module.smileClipboardText);
  check('share copies the level\'s code', /^SS1-[A-Za-z0-9_-]+$/.test(code), code);

  // 6. The code pasted in a fresh page of another player (storage of its own): the same level,
  // which plays there.
  const second = await browser.createBrowserContext();
  const other = await open(second, desktop);
  await openEditor(other);
  await tapDraw(other, 'levels', { mouse: true });
  const fresh = await waitForDraw(other, 'noLevels').then(() => true, () => false);
  check('a fresh page has no saved levels', fresh, fresh ? 'none' : 'some');
  await tapDraw(other, 'levels', { mouse: true });
  await pasteText(other, code);
  await tapDraw(other, 'paste', { mouse: true });
  const pasted = await waitForStatus(other, 'pasted a shared level').catch((e) => e.message);
  await tapDraw(other, 'share', { mouse: true });
  await waitFrames(other, 2);
  const again = await other.evaluate(() => Module.smileClipboardText);
  check('a code pasted in a fresh page opens the same level', pasted.endsWith('budget 4') && again === code, `${pasted}; ${again}`);
  await shot(other, '16-shared-level-pasted');
  await tapDraw(other, 'play', { mouse: true });
  const plays = await waitForDraw(other, 'pauseIcon', 30000).then(() => true, () => false);
  await waitFrames(other, 30);
  check('the shared level plays in the fresh page', plays, plays ? 'playing' : 'not playing');
  await shot(other, '17-shared-level-plays');
  await second.close();

  // The code as a link: a fresh page at the site's address ending "#CODE" opens the editor on
  // the level once its files are there; a damaged one says why and leaves the starter.
  for (const [label, hash, expected] of [['link', `#${code}`, 'opened a shared level'], ['damaged link', `#${code}x`, '']]) {
    const linked = await browser.createBrowserContext();
    const byLink = await open(linked, desktop, { hash });
    await waitForDraw(byLink, 'tool_star', 60000).catch(() => {});
    const said = await editorStatus(byLink);
    await tapDraw(byLink, 'share', { mouse: true }).catch(() => {});
    await waitFrames(byLink, 2);
    const gotCode = await byLink.evaluate(() => Module.smileClipboardText);
    if (expected) check(`a shared level's ${label} opens it in the editor`, said.startsWith(expected) && gotCode === code, `${said}; ${gotCode}`);
    else check(`a shared level's ${label} is refused, the starter kept`, !said.startsWith('opened') && gotCode !== code && said !== '', said);
    await linked.close();
  }

  // 7. A German player's page: the prover beside it speaks German too.
  const german = await browser.createBrowserContext();
  const deutsch = await open(german, desktop, {
    beforeLoad: (p) => p.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'language', { get: () => 'de-DE' })),
  });
  const po = fs.readFileSync(new URL('../../lang/de.po', import.meta.url), 'utf8');
  const provenDe = /msgid "proven in \{shots\}[^"]*"\nmsgstr "([^{"]*)/.exec(po)[1];
  await openEditor(deutsch);
  await tapDraw(deutsch, 'prove', { mouse: true });
  const spoken = await waitForStatus(deutsch, provenDe, kProofGiveUpMs).catch((e) => e.message);
  check('the prover speaks the page\'s language', spoken.startsWith(provenDe), spoken);
  await german.close();

  // 8. A middle-page level proven by the editor's prover, as a level file opened in the editor
  // would be: a single thread beside the page.
  const middle = await page.evaluate(async (name, giveUp) => {
    const text = Module.FS.readFile(`/scenes/${name}.json`, { encoding: 'utf8' });
    const began = performance.now();
    const id = Module.smileProveStart(text, `${name}.json`);
    while (Module.smileProveResult(id) === null && performance.now() - began < giveUp)
      await new Promise((r) => setTimeout(r, 200));
    const result = Module.smileProveResult(id);
    Module.smileProveEnd(id);
    return { ms: performance.now() - began, result };
  }, kMiddleLevel, kProofGiveUpMs);
  const summary = ((middle.result || '').split('\n').find((l) => l.startsWith('summary ')) || 'no proof').slice(8);
  check(`${kMiddleLevel} proven beside the page`, summary.startsWith('proven in'), summary);
  check(`${kMiddleLevel}'s proof on one thread`, middle.ms <= targets.middleLevelProofMs, `${(middle.ms / 1000).toFixed(1)} s`, true);
  await first.close();
}

let browser = await launch();
try {
  playStages: {
  if (onlyEditor) break playStages;
  // 1. A desktop-sized page: the main menu's first frame, its download, its frame rate.
  let page = await open(browser, desktop);
  const firstFrame = await page.evaluate(() => Module.smileFirstFrameAt);
  await waitForDraw(page, 'play');
  // What the menu waited for: everything but the rest, which is only asked for once it shows.
  const download = server.bytesSent - server.restBytes;
  await page.waitForFunction(() => Module.smileAllHere === true, { timeout: 30000 });
  const rest = server.restBytes;
  check('main menu first frame after navigation', firstFrame <= targets.firstFrameMs, `${firstFrame.toFixed(0)} ms`, true);
  check('download before the menu (compressed)', download <= targets.downloadBytes,
        `${(download / 1048576).toFixed(2)} MB, then ${(rest / 1048576).toFixed(2)} MB behind it`);
  const menuFps = await fps(page);
  check('main menu frames a second', menuFps >= targets.fps, menuFps.toFixed(1), true);
  await shot(page, '1-menu-desktop');

  // Escape held on the main menu: a page has nothing to quit to.
  await page.keyboard.down('Escape');
  await waitFrames(page, 60);
  await page.keyboard.up('Escape');
  await waitFrames(page, 5);
  check('escape held on the main menu keeps the game', await drawn(page, 'play'), 'menu still drawn');

  await page.close();

  // 2. A phone held sideways, touch only, with a notch and a home bar: the picture stays clear
  // of them; the sound starts in the first tap; PLAY, level 1, its solution, the win panel.
  const insets = { left: 47, right: 47, top: 0, bottom: 21 };
  page = await open(browser, phone, {
    beforeLoad: async (p) => (await p.createCDPSession()).send('Emulation.setSafeAreaInsetsOverride', { insets }),
  });
  await waitFrames(page, 10);
  const box = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.right, r.top, r.bottom]; });
  check('the picture stays inside the safe area', box[0] >= insets.left && box[1] <= phone.width - insets.right &&
        box[2] >= insets.top && box[3] <= phone.height - insets.bottom, box.map((v) => v.toFixed(0)).join(' '));
  const before = await audioState(page);
  await shot(page, '3-menu-phone');
  await tapDraw(page, 'play');
  await waitForDraw(page, 'level01');
  await waitFrames(page, 10);
  const after = await audioState(page);
  check('sound starts in the first tap (autoplay rule emulated)', before !== 'running' && after === 'running', `${before} -> ${after}`);
  await shot(page, '4-selection-phone');
  await tapDraw(page, 'level01');
  await waitForDraw(page, 'pauseIcon', 30000);
  await waitFrames(page, 30);
  await shot(page, '5-level1-phone');
  // A thumb's target: the pause icon in page pixels.
  const { draws: levelDraws, screen: levelScreen } = await drawsAndScreen(page);
  const icon = levelDraws.find((d) => d.name === 'pauseIcon');
  const iconSide = await page.evaluate((r, s) => Math.min(r[2] * Module.canvas.getBoundingClientRect().width / s[0],
                                                          r[3] * Module.canvas.getBoundingClientRect().height / s[1]), icon.rect, levelScreen);
  check('the pause icon takes a thumb on a phone', iconSide >= targets.thumbPagePixels, `${iconSide.toFixed(0)} page pixels`);
  const levelFps = await fps(page);
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  check('level frames a second', levelFps >= targets.fps, `${levelFps.toFixed(1)} at ${ratio} pixels a page pixel`, true);
  // Paused and resumed by touch first: a tap on a button never moves the ball, and the budget
  // comes back as it was, so the solution still wins from where the level put the ball.
  await tapDraw(page, 'pauseIcon');
  await waitForDraw(page, 'resume');
  await waitFrames(page, 10);
  await shot(page, '5b-paused-phone');
  await tapDraw(page, 'resume');
  await waitFrames(page, 30);
  check('a pause and resume by touch leave the level as it was', !(await drawn(page, 'pauseMenu')), 'resumed');
  await playSolution(page);
  await waitFrames(page, 5);
  await waitForDraw(page, 'gameWin', 30000);
  await waitFrames(page, 20);
  await shot(page, '6-win-phone');
  const stall = await page.evaluate(() => window.smileLongestStall);
  check('longest stall between two frames on the road', stall <= targets.longestStallMs, `${stall.toFixed(0)} ms`, true);
  await page.close();
  await browser.close();

  // 3. The browser again, same profile: the won level opened the next one; back is the game's
  // own back; leaving pauses; installable; offline.
  browser = await launch();
  page = await open(browser, phone);
  // Fullscreen in the tap that asks for it; the picture keeps its aspect; the switch follows
  // the browser out of it.
  await tapDraw(page, 'setting');
  await tapDraw(page, 'fullscreenOff');
  const full = await page.waitForFunction(() => !!document.fullscreenElement, { timeout: 5000 }).then(() => true, () => false);
  await waitFrames(page, 10);
  check('fullscreen starts in the tap that asks for it', full && (await drawn(page, 'fullscreenOn')), full ? 'fullscreen' : 'not fullscreen');
  const aspect = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return r.width / r.height; });
  check('the picture keeps its aspect in fullscreen', Math.abs(aspect - 16 / 9) < 0.01, aspect.toFixed(3));
  await shot(page, '7-fullscreen-phone');
  await page.evaluate(() => document.exitFullscreen());
  await page.waitForFunction(() => !document.fullscreenElement, { timeout: 5000 });
  await waitFrames(page, 10);
  check('the switch follows the browser out of fullscreen', await drawn(page, 'fullscreenOff'), 'switch off');
  await tapDraw(page, 'back');
  await waitForDraw(page, 'play');
  await waitFrames(page, 10);

  await tapDraw(page, 'play');
  await waitForDraw(page, 'level01');
  await waitFrames(page, 10);
  const open2 = await drawn(page, 'level02');
  check('level 2 open after a browser restart', open2, open2 ? 'open' : 'locked');
  await shot(page, '7b-selection-after-restart');

  const entries = await page.evaluate(() => history.length);
  await page.goBack({ waitUntil: 'commit', timeout: 5000 }).catch(() => {});
  await waitForDraw(page, 'play', 5000).catch(() => {});
  const onPage = await page.evaluate(() => typeof Module !== 'undefined' && Module.smileFrame > 0);
  check('back on the selection screen opens the main menu', onPage && (await drawn(page, 'play')), onPage ? 'main menu' : 'page left');
  await tapDraw(page, 'play');
  await waitForDraw(page, 'level01');
  await waitFrames(page, 10);
  await tapDraw(page, 'level01');
  await waitForDraw(page, 'pauseIcon', 30000);
  await waitFrames(page, 30);
  await page.goBack({ waitUntil: 'commit', timeout: 5000 }).catch(() => {});
  await waitFrames(page, 5);
  check('back in a level opens the exit dialog', await drawn(page, 'exit'), (await drawn(page, 'exit')) ? 'exit dialog' : 'no dialog');
  const entriesAfter = await page.evaluate(() => history.length);
  check('back keeps one history entry', entriesAfter === entries, `${entries} -> ${entriesAfter}`);
  await tapDraw(page, 'no');
  await waitFrames(page, 30);

  // A hidden page: the level pauses as its icon pauses it, silent until the page is back.
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
  const hiddenAudio = await audioState(page);
  await page.bringToFront();
  await waitFrames(page, 5);
  const backAudio = await audioState(page);
  check('a hidden page pauses the level', await drawn(page, 'pauseMenu'), (await drawn(page, 'pauseMenu')) ? 'pause menu' : 'running');
  check('a hidden page is silent and sounds again on return', hiddenAudio === 'suspended' && backAudio === 'running',
        `${hiddenAudio} -> ${backAudio}`);
  await other.close();
  await tapDraw(page, 'resume');
  await waitFrames(page, 10);

  // Turned upright mid-level: paused and silent behind the message, back on turning it again.
  await page.setViewport(phoneUpright);
  await waitFrames(page, 5);
  const uprightAudio = await audioState(page);
  check('a phone held upright pauses the level', await drawn(page, 'pauseMenu'), (await drawn(page, 'pauseMenu')) ? 'pause menu' : 'running');
  await shot(page, '8-level-upright');
  await page.setViewport(phone);
  await waitFrames(page, 5);
  check('held upright it is silent, sideways it sounds again', uprightAudio === 'suspended' && (await audioState(page)) === 'running',
        `${uprightAudio} -> ${await audioState(page)}`);
  await shot(page, '9-paused-sideways');

  // Installable, and offline once the worker has cached the files.
  const cdp = await page.createCDPSession();
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check('installable (no installability errors)', installabilityErrors.length === 0,
        installabilityErrors.map((e) => e.errorId).join(', ') || 'none');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'domcontentloaded' });
  const offline = await page.waitForFunction(() => window.Module && Module.smileFrame > 2, { timeout: 30000 }).then(() => true, () => false);
  if (offline) await waitForDraw(page, 'play', 10000).catch(() => {});
  check('starts offline from the cache', offline && (await drawn(page, 'play')), offline ? 'main menu' : 'no game');
  await shot(page, '10-offline-start');
  await page.setOfflineMode(false);
  await page.close();

  // 4. A first load on a slow phone (a fresh profile; SMILE_WEB_UNCOMPRESSED=1: no compressed
  // copies), and a level there, tapped at once: it waits for the rest of the files.
  server.compress = process.env.SMILE_WEB_UNCOMPRESSED !== '1';
  const context = await browser.createBrowserContext();
  const slowStart = Date.now();
  page = await open(context, phone, {
    beforeLoad: async (p) => {
      const c = await p.createCDPSession();
      await c.send('Emulation.setCPUThrottlingRate', { rate: slowPhone.cpu });
      await c.send('Network.enable');
      await c.send('Network.emulateNetworkConditions', { offline: false, latency: slowPhone.latencyMs,
        downloadThroughput: slowPhone.bytesPerSecond, uploadThroughput: slowPhone.bytesPerSecond });
      setTimeout(() => shot(p, '11-slow-loading').catch(() => {}), 4000);
    },
  });
  const slowFirst = await page.evaluate(() => Module.smileFirstFrameAt);
  check(`first frame on the slow phone${server.compress ? '' : ' (uncompressed)'}`, slowFirst <= targets.slowFirstFrameMs,
        `${(slowFirst / 1000).toFixed(1)} s (${((Date.now() - slowStart) / 1000).toFixed(1)} s with the browser)`, true);
  await tapDraw(page, 'play');
  await waitForDraw(page, 'level01', 60000);
  await waitFrames(page, 10);
  await tapDraw(page, 'level01');
  const tapped = Date.now();
  await waitForDraw(page, 'pauseIcon', 90000);
  console.log(`        level 1 tapped at once came in ${((Date.now() - tapped) / 1000).toFixed(1)} s later (the levels' files)`);
  await waitFrames(page, 30);
  await page.evaluate(() => { window.smileLongestStall = 0; });
  const slowFps = await fps(page);
  const slowStall = await page.evaluate(() => window.smileLongestStall);
  const slowRatio = await page.evaluate(() => window.devicePixelRatio);
  check('level frames a second at a quarter of the processor', slowFps >= targets.slowFps,
        `${slowFps.toFixed(1)} at ${slowRatio} pixels a page pixel, longest gap ${slowStall.toFixed(0)} ms`, true);
  await context.close();

  // 5. A first start in a German browser (a fresh profile): the game speaks German, its
  // pictures with words follow once their package is in, and the fallback font came cut down.
  const german = await browser.createBrowserContext();
  page = await open(german, desktop, {
    beforeLoad: (p) => p.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'language', { get: () => 'de-DE' });
      Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de'] });
    }),
  });
  await waitForDraw(page, 'play');
  await page.waitForFunction(() => Module.smileAllHere === true, { timeout: 30000 });
  const copyHere = await page.evaluate(() => Module.FS.analyzePath('/assets/btn_play--de.png').exists);
  check('the German pictures arrive with the game', copyHere, copyHere ? 'btn_play--de.png' : 'missing');
  const wideFont = await page.evaluate(() => Module.FS.stat('/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf').size);
  check('the fallback font comes cut down to the catalogues\' letters', wideFont < 512 * 1024, `${(wideFont / 1024).toFixed(0)} KB`);
  await waitFrames(page, 10);
  await shot(page, '12-menu-german');
  await tapDraw(page, 'setting', { mouse: true });
  await waitFrames(page, 10);
  const languageShown = (await draws(page)).filter((d) => d.text).map((d) => d.text);
  check('a German browser starts the game in German', languageShown.includes('Deutsch'), languageShown.join(', ') || 'no labels');
  await shot(page, '12b-settings-german');
  await german.close();
  }

  await editorStages(browser);
} catch (e) {
  failures.push(String(e.stack || e));
  console.error(e);
} finally {
  await browser.close().catch(() => {});
  httpServer.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (failures.length) {
  console.error(`web test failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('web test passed');
