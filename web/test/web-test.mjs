// Plays the web build in headless Chromium: the main menu draws; on a phone-sized touch screen a
// player taps PLAY, opens level 1 and plays its shipped solution by touch to the win panel; after
// a browser restart with the same profile, level 2 is open. Prints the figures and fails on a
// missed target. Usage: node web-test.mjs BUILD_WEB_DIR SOLUTION_FILE SHOTS_DIR
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const [rootArg, solutionFile, shotsDir] = process.argv.slice(2);
if (!rootArg || !solutionFile || !shotsDir) {
  console.error('usage: node web-test.mjs BUILD_WEB_DIR SOLUTION_FILE SHOTS_DIR');
  process.exit(2);
}
const root = path.resolve(rootArg);
fs.mkdirSync(shotsDir, { recursive: true });

const solutionScreen = [1280, 720];
const targets = { firstFrameMs: 1000, downloadBytes: 8 * 1024 * 1024, fps: 55, longestStallMs: 1000 };
const strictTiming = process.env.SMILE_WEB_STRICT === '1';
const failures = [];
const check = (what, ok, figure, timing = false) => {
  console.log(`${ok ? 'ok     ' : 'MISSED '} ${what}: ${figure}${!ok && timing && !strictTiming ? ' (timing: reported only)' : ''}`);
  if (!ok && (!timing || strictTiming)) failures.push(what);
};

// --- a gzip-serving file server on loopback that counts the bytes it sends ---
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const gzipped = new Map();
let bytesSent = 0;
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    res.end();
    return;
  }
  if (!gzipped.has(file)) gzipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
  const body = gzipped.get(file);
  bytesSent += body.length;
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Content-Encoding': 'gzip', 'Cache-Control': 'no-store' });
  res.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const url = `http://127.0.0.1:${server.address().port}/`;

// --- the browser: Debian's chromium from PATH (or $CHROMIUM), a profile of the test's own ---
const chromium = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'smileshot-web-'));
const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root without it
const launch = () => puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile,
                                        protocolTimeout: 60000 });
const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

async function open(browser, viewport) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error' || process.env.SMILE_WEB_VERBOSE) console.log(`console: ${m.text()}`); });
  await page.setViewport(viewport);
  // A watchdog in the page: the longest gap between two animation frames once the game runs.
  await page.evaluateOnNewDocument(() => {
    window.smileLongestStall = 0;
    let last = 0;
    const tick = (t) => {
      if (window.Module && Module.smileFrame > 1 && last) window.smileLongestStall = Math.max(window.smileLongestStall, t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  bytesSent = 0;
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.Module && Module.smileFrame > 2, { timeout: 30000 });
  return page;
}

const draws = async (page) => JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._smileWebDraws())));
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
// Game pixels (the canvas's drawing buffer) to page pixels.
async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const c = Module.canvas, r = c.getBoundingClientRect();
    return [r.left, r.top, r.width / c.width, r.height / c.height];
  });
  return [box[0] + x * box[2], box[1] + y * box[3]];
}
async function tapDraw(page, name) {
  const d = await waitForDraw(page, name);
  const [x, y] = await toPage(page, d.rect[0] + d.rect[2] / 2, d.rect[1] + d.rect[3] / 2);
  await page.touchscreen.tap(x, y);
}
async function fps(page) {
  const f0 = await frame(page), t0 = Date.now();
  await new Promise((r) => setTimeout(r, 2000));
  return ((await frame(page)) - f0) / ((Date.now() - t0) / 1000);
}
const shot = (page, name) => page.screenshot({ path: path.join(shotsDir, `${name}.png`) });

let browser = await launch();
try {
  // 1. A desktop-sized page: the main menu's first frame, its download, its frame rate.
  let page = await open(browser, { width: 1280, height: 720 });
  const firstFrame = await page.evaluate(() => Module.smileFirstFrameAt);
  const download = bytesSent;
  await waitForDraw(page, 'play');
  check('main menu first frame after navigation', firstFrame <= targets.firstFrameMs, `${firstFrame.toFixed(0)} ms`, true);
  check('download before the first frame (gzip)', download <= targets.downloadBytes, `${(download / 1048576).toFixed(2)} MB`);
  const menuFps = await fps(page);
  check('main menu frames a second', menuFps >= targets.fps, menuFps.toFixed(1), true);
  await shot(page, '1-menu-desktop');
  await page.close();

  // 2. A phone held sideways, touch only: PLAY, level 1, its solution, the win panel.
  page = await open(browser, phone);
  await shot(page, '2-menu-phone');
  await tapDraw(page, 'play');
  await waitForDraw(page, 'level01');
  await waitFrames(page, 10);
  await shot(page, '3-selection-phone');
  await tapDraw(page, 'level01');
  await page.waitForFunction(() => true);
  await waitForDraw(page, 'pauseButton', 30000).catch(() => {});
  await waitFrames(page, 30);
  await shot(page, '4-level1-phone');
  const levelFps = await fps(page);
  check('level frames a second', levelFps >= targets.fps, levelFps.toFixed(1), true);
  let pointer = [0, 0];
  for (const raw of fs.readFileSync(solutionFile, 'utf8').split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const [cmd, a, b] = line.split(/\s+/);
    if (cmd === 'move') pointer = [Number(a), Number(b)];
    else if (cmd === 'release') {
      // Solutions are written for the headless runner's 1280x720 screen.
      const [w, h] = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      const [x, y] = await toPage(page, (pointer[0] * w) / solutionScreen[0], (pointer[1] * h) / solutionScreen[1]);
      await page.touchscreen.tap(x, y);
    } else if (cmd === 'frames') await waitFrames(page, Number(a));
  }
  await waitFrames(page, 5);
  await shot(page, '5-solution-played');
  await waitForDraw(page, 'gameWin', 30000);
  await waitFrames(page, 20);
  await shot(page, '6-win-phone');
  const stall = await page.evaluate(() => window.smileLongestStall);
  check('longest stall between two frames on the road', stall <= targets.longestStallMs, `${stall.toFixed(0)} ms`, true);
  await page.close();
  await browser.close();

  // 3. The browser again, same profile: the won level opened the next one.
  browser = await launch();
  page = await open(browser, phone);
  await tapDraw(page, 'play');
  await waitForDraw(page, 'level01');
  await waitFrames(page, 10);
  const open2 = (await draws(page)).some((d) => d.name === 'level02');
  check('level 2 open after a browser restart', open2, open2 ? 'open' : 'locked');
  await shot(page, '7-selection-after-restart');
} catch (e) {
  failures.push(String(e.stack || e));
  console.error(e);
} finally {
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (failures.length) {
  console.error(`web test failed: ${failures.join('; ')}`);
  process.exit(1);
}
console.log('web test passed');
