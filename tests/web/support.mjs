// support.mjs - what the browser tests share: the site served from a local
// port, the browser (Debian's Chromium driven by playwright-core, or Debian's
// Firefox ESR driven by puppeteer-core over WebDriver BiDi, behind the same
// playwright-style calls), the native program run headless for the pictures
// the page must show, and picture comparison that leaves the actual picture
// and a diff to look at on a mismatch.
//
// Settings (environment):
//   GUIDE_BROWSER       chromium (the default) or firefox: the browser every test runs in
//   GUIDE_SITE_DIR      the built site (default: build-web/site of this tree)
//   GUIDE_NATIVE_BIN    the native build's bin/ (default: build/bin)
//   GUIDE_DEMO_DATA     the demo data set (default: build/share/screen-guide/demo-data)
//   GUIDE_TEST_OUTPUT   where mismatches are written (default: build-web/test-output)
//   GUIDE_CHROMIUM      the Chromium to drive (default: chromium on PATH)
//   GUIDE_FIREFOX       the Firefox to drive (default: firefox-esr or firefox on PATH)
//
// playwright-core is held at 1.61.1 (package.json): the last release that
// runs on Node.js 18, Debian 12's. Later ones need Node.js 20. Its Firefox
// needs a build of playwright's own; puppeteer-core (24.43.1, the last
// release on Node.js 18) drives the system's Firefox instead.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import puppeteer from 'puppeteer-core';

const TREE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const SITE_DIR = process.env.GUIDE_SITE_DIR || path.join(TREE, 'build-web', 'site');
export const NATIVE_BIN = process.env.GUIDE_NATIVE_BIN || path.join(TREE, 'build', 'bin');
export const DEMO_DATA = process.env.GUIDE_DEMO_DATA || path.join(TREE, 'build', 'share', 'screen-guide', 'demo-data');
export const OUTPUT_DIR = process.env.GUIDE_TEST_OUTPUT || path.join(TREE, 'build-web', 'test-output');

// The flags every run here needs: no GPU, nothing fetched from outside.
export const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

export const DATA_FILES = ['tt.tf8', 'KURZ.TPA', 'KURZ.TSC', 'STD.TPA', 'HLDPAL.TPA', 'NEWGAME.TPA', 'ROLLE.TIM',
  'SCREEN.TSC', 'SCREENHG.TSC', 'B5.TSC', 'HLDDEF.TSC', 'NEWGAME.TSC'];

// ---- The browser --------------------------------------------------------------

const BROWSERS = { chromium: 'Chromium', firefox: 'Firefox' };
// The browser this run's tests drive (GUIDE_BROWSER), and its name.
export const BROWSER = process.env.GUIDE_BROWSER || 'chromium';
if (!(BROWSER in BROWSERS)) throw new Error(`GUIDE_BROWSER is ${BROWSER}: chromium or firefox`);
export const BROWSER_NAME = BROWSERS[BROWSER];

// For a test or a step the other browser cannot take: `test(name, { skip:
// onlyIn('chromium', 'why') }, ...)` skips it elsewhere, saying why.
export const onlyIn = (browser, why) => (BROWSER === browser ? false : `${BROWSERS[browser]} only: ${why}`);

// The program named by VARIABLE, else the first of names on PATH; a test
// that cannot have one fails saying so and how to get it.
function findProgram(variable, names, hint) {
  const named = process.env[variable];
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`${variable} names ${named}, which does not exist`);
    return named;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (_) { /* not here */ }
    }
  }
  throw new Error(`no ${names[0]} to run the browser tests in: ${hint} or name one in ${variable}`);
}

export const findChromium = () => findProgram('GUIDE_CHROMIUM', ['chromium', 'chromium-browser'],
  'install Debian\'s chromium (apt-get install chromium; ./build.sh test does)');
export const findFirefox = () => findProgram('GUIDE_FIREFOX', ['firefox-esr', 'firefox'],
  'install Debian\'s firefox-esr (apt-get install firefox-esr; ./build.sh test does)');

// The browser GUIDE_BROWSER names, fresh profile, headless: { open(url),
// close() }; open gives { page, errors } with a playwright page (in Firefox
// the adapter below).
export function launchBrowser() {
  return BROWSER === 'firefox' ? launchFirefox() : launchChromium();
}

// Everything a page is to report as wrong, gathered into the list returned
// before it loads: its uncaught errors and what its Content-Security-Policy
// refused or found wrong (the violation events, and the console's word on
// the policy itself). onEveryDocument runs a script in each document before
// the page's own (playwright's addInitScript, puppeteer's
// evaluateOnNewDocument); page.on and exposeFunction are alike in both.
async function collectErrors(page, onEveryDocument) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.exposeFunction('guideTestPolicyViolation', (text) => { errors.push(`CSP violation: ${text}`); });
  await onEveryDocument(() => {
    addEventListener('securitypolicyviolation', (event) => window.guideTestPolicyViolation(
      `${event.effectiveDirective} refused ${event.blockedURI || 'nothing named'} at ${event.sourceFile}:${event.lineNumber}`),
    true);
  });
  page.on('console', (message) => {
    if (/Content.Security.Policy/i.test(message.text())) errors.push(`CSP console: ${message.text()}`);
  });
  return errors;
}

async function launchChromium() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-chromium-'));
  // A persistent context of our own gives the fresh profile folder; headless.
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: findChromium(),
    headless: true,
    args: CHROMIUM_FLAGS,
    viewport: { width: 1000, height: 760 },
  });
  return {
    context,
    // A new tab at url, with the errors collectErrors gathers.
    async open(url) {
      const page = await context.newPage();
      const errors = await collectErrors(page, (script) => page.addInitScript(script));
      await page.goto(url);
      return { page, errors };
    },
    async close() {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Firefox through puppeteer-core over WebDriver BiDi. The prefs keep it from
// fetching anything from outside (updates, safe browsing, telemetry).
const FIREFOX_PREFS = {
  'app.update.enabled': false, 'browser.safebrowsing.malware.enabled': false,
  'browser.safebrowsing.phishing.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
  'network.captive-portal-service.enabled': false, 'network.connectivity-service.enabled': false,
  'browser.shell.checkDefaultBrowser': false, 'extensions.update.enabled': false,
};

async function launchFirefox() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: findFirefox(),
    headless: true,
    userDataDir,
    extraPrefsFirefox: FIREFOX_PREFS,
    defaultViewport: { width: 1000, height: 760 },
  });
  return {
    browser,
    // As launchChromium's.
    async open(url) {
      const page = await browser.newPage();
      const errors = await collectErrors(page, (script) => page.evaluateOnNewDocument(script));
      await page.goto(url);
      return { page: new FirefoxPage(page), errors };
    },
    async close() {
      await browser.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// The playwright calls the tests make, on a puppeteer page. A call the
// adapter does not have fails saying so (add it here), rather than passing
// in one browser alone.
class FirefoxPage {
  constructor(page) {
    this.puppeteer = page;   // the page itself, for what only puppeteer does
    this.mouse = {
      move: (x, y) => page.mouse.move(x, y),
      down: ({ button = 'left' } = {}) => page.mouse.down({ button }),
      up: ({ button = 'left' } = {}) => page.mouse.up({ button }),
      click: (x, y, { button = 'left' } = {}) => page.mouse.click(x, y, { button }),
    };
    this.keyboard = {
      press: (key) => page.keyboard.press(key),
      down: (key) => page.keyboard.down(key),
      up: (key) => page.keyboard.up(key),
      type: (text) => page.keyboard.type(text),
    };
    return new Proxy(this, {
      get(target, name, receiver) {
        if (name in target || typeof name === 'symbol' || name === 'then') return Reflect.get(target, name, receiver);
        throw new Error(`page.${String(name)} is not in the Firefox adapter (tests/web/support.mjs)`);
      },
    });
  }

  evaluate(fn, arg) { return this.puppeteer.evaluate(fn, arg); }
  locator(selector) { return new FirefoxLocator(this.puppeteer, () => this.puppeteer.waitForSelector(selector)); }
  // Buttons, links and the like by the name they show (their aria-label,
  // else their text), as a screen reader names them in our pages.
  getByRole(role, { name, exact = false } = {}) {
    const find = () => this.puppeteer.waitForFunction((role, name, exact) => {
      const TAGS = { button: 'button', link: 'a[href]', checkbox: 'input[type=checkbox]', combobox: 'select' };
      const candidates = document.querySelectorAll(`${TAGS[role] || '*'}, [role="${role}"]`);
      return Array.from(candidates).find((element) => {
        const shown = (element.getAttribute('aria-label') || element.textContent).trim().replace(/\s+/g, ' ');
        return exact ? shown === name : shown.toLowerCase().includes(name.toLowerCase());
      });
    }, { timeout: 5000 }, role, name, exact);
    return new FirefoxLocator(this.puppeteer, find);
  }
  async selectOption(selector, value) { await this.puppeteer.select(selector, value); }
  check(selector) { return this.locator(selector).check(); }
  uncheck(selector) { return this.locator(selector).uncheck(); }
  waitForTimeout(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }
  async waitForURL(pattern, { timeout = 10000 } = {}) {
    await waitFor(`the address ${pattern}`, () => (pattern instanceof RegExp ? pattern.test(this.url()) : this.url() === pattern),
      timeout);
  }
  async waitForLoadState(state = 'load') {
    const ready = state === 'load' ? ['complete'] : ['interactive', 'complete'];
    await this.puppeteer.waitForFunction((ready) => ready.includes(document.readyState), {}, ready);
  }
  url() { return this.puppeteer.url(); }
  close() { return this.puppeteer.close(); }
}

class FirefoxLocator {
  constructor(page, find) { this.page = page; this.find = find; }
  async click() { await (await this.find()).click(); }
  async boundingBox() { return (await this.find()).boundingBox(); }
  async evaluate(fn, arg) { return (await this.find()).evaluate(fn, arg); }
  async textContent() { return (await this.find()).evaluate((element) => element.textContent); }
  async getAttribute(name) { return (await this.find()).evaluate((element, name) => element.getAttribute(name), name); }
  async isEnabled() { return (await this.find()).evaluate((element) => !element.disabled); }
  async focus() { await (await this.find()).focus(); }
  // A checkbox ticked (or not) by a click, as a user does it.
  async check() { await this.setChecked(true); }
  async uncheck() { await this.setChecked(false); }
  async setChecked(checked) {
    const box = await this.find();
    if ((await box.evaluate((element) => element.checked)) !== checked) await box.click();
    if ((await box.evaluate((element) => element.checked)) !== checked) throw new Error('the click did not change the box');
  }
  // Files or one folder, as playwright's setInputFiles takes them.
  async setInputFiles(files) {
    const list = Array.isArray(files) ? files : [files];
    const input = await this.find();
    if (list.length === 0) {
      // No files picked: the list emptied and the change the page hears.
      await input.evaluate((element) => {
        element.value = '';
        element.dispatchEvent(new Event('input', { bubbles: true }));
        element.dispatchEvent(new Event('change', { bubbles: true }));
      });
      return;
    }
    // Firefox takes no folder over WebDriver BiDi: a folder's files go one
    // by one, those in its folders too, without their paths inside it (so
    // a test that needs a file's place in the folder cannot run there).
    const filesIn = (name) => (!fs.statSync(name).isDirectory() ? [name]
      : fs.readdirSync(name).sort().flatMap((entry) => filesIn(path.join(name, entry))));
    const paths = list.flatMap(filesIn);
    await input.uploadFile(...paths);
  }
}

// A touch at page point (x, y) held for holdMs, as a touch screen sends it.
export async function touch(page, { x, y }, holdMs) {
  if (page instanceof FirefoxPage) {
    await page.puppeteer.touchscreen.touchStart(x, y);
    await new Promise((resolve) => setTimeout(resolve, holdMs));
    await page.puppeteer.touchscreen.touchEnd();
    return;
  }
  const cdp = await page.context().newCDPSession(page);
  const touchPoints = [{ x, y }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await page.waitForTimeout(holdMs);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// ---- The site -------------------------------------------------------------------

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.png': 'image/png',
};

// Serves SITE_DIR on a free port of 127.0.0.1; resolves to { url, close }.
export async function serveSite() {
  if (!fs.existsSync(path.join(SITE_DIR, 'index.html'))) {
    throw new Error(`no site in ${SITE_DIR}: build it first (./build.sh web, or ./build.sh test)`);
  }
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(SITE_DIR, path.normalize(name));
    if (!file.startsWith(SITE_DIR)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream' });
      response.end(bytes);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// ---- The page -----------------------------------------------------------------------

export const pageState = (page) => page.evaluate(() => window.guidePage.state());

export async function waitFor(what, condition, timeoutMs, stepMs = 50) {
  const until = Date.now() + timeoutMs;
  let last;
  for (;;) {
    last = await condition();
    if (last) return last;
    if (Date.now() > until) throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, stepMs));
  }
}

// Until the program waits for input with its last frame shown, and nothing
// changed over a few looks.
export async function settle(page, timeoutMs = 15000) {
  let previous = null, steady = 0;
  await waitFor('the program to wait for input', async () => {
    const state = await pageState(page);
    if (state.ended) throw new Error(`the program is not running: ${state.endedText}`);
    if (state.idle && previous && state.generation === previous.generation) ++steady;
    else steady = 0;
    previous = state;
    return steady >= 3;
  }, timeoutMs, 60);
}

// The centre of picture pixel (x, y) in page coordinates.
export async function pixelPoint(page, x, y) {
  const box = await page.locator('#picture').boundingBox();
  const state = await pageState(page);
  const [width, height] = state.frame;
  return { x: box.x + ((x + 0.5) * box.width) / width, y: box.y + ((y + 0.5) * box.height) / height };
}

export async function readPicture(page) {
  const picture = await page.evaluate(() => window.guidePage.readPicture());
  return { width: picture.width, height: picture.height, rgb: Buffer.from(picture.rgb, 'base64') };
}

// ---- The native program, headless -------------------------------------------------

// Runs PROGRAM --headless on script in a folder of its own; returns the
// snapshots by name (decoded to RGB) and the exit status.
export function runHeadless(program, scriptLines, { data = DEMO_DATA, label = 'run', args = [] } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `guide-${label}-`));
  const script = path.join(dir, 'script.txt');
  // "snapshot NAME" writes NAME.png, read back as snapshots.NAME.
  const lines = scriptLines.map((line) => line.replace(/^snapshot (\S+)$/, 'snapshot $1.png'));
  fs.writeFileSync(script, lines.join('\n') + '\n');
  const binary = path.join(NATIVE_BIN, program);
  if (!fs.existsSync(binary)) throw new Error(`${binary} is missing: build the native program first`);
  const result = spawnSync(binary, ['--headless', script, '--data', data, ...args], { cwd: dir, encoding: 'utf8' });
  const snapshots = {};
  for (const name of fs.readdirSync(dir)) {
    if (name.endsWith('.png')) snapshots[name.slice(0, -4)] = decodePng(fs.readFileSync(path.join(dir, name)));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: result.status, stderr: result.stderr, snapshots };
}

// ---- Pictures -------------------------------------------------------------------------

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit indexed or RGB PNG (what our snapshots and our own writer give)
// as { width, height, rgb }.
export function decodePng(bytes) {
  let at = 8, width = 0, height = 0, type = 0, depth = 0;
  let palette = null;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      depth = data[8];
      type = data[9];
    } else if (kind === 'PLTE') {
      palette = data;
    } else if (kind === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const channels = type === 3 ? 1 : type === 2 ? 3 : 0;
  if (depth !== 8 || channels === 0 || isInterlaced(bytes)) throw new Error('unsupported PNG');
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? rows[y * stride + i - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? rows[(y - 1) * stride + i - channels] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      rows[y * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  if (channels === 3) return { width, height, rgb: rows };
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) palette.copy(rgb, i * 3, rows[i] * 3, rows[i] * 3 + 3);
  return { width, height, rgb };
}

function isInterlaced(bytes) { return bytes[8 + 8 + 12] !== 0; }

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

export function encodePng({ width, height, rgb }) {
  const chunk = (kind, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(kind, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// How many pixels differ; 0 for equal pictures (different sizes: all).
export function differingPixels(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) return actual.width * actual.height || 1;
  let count = 0;
  for (let i = 0; i < actual.rgb.length; i += 3) {
    if (actual.rgb[i] !== expected.rgb[i] || actual.rgb[i + 1] !== expected.rgb[i + 1]
        || actual.rgb[i + 2] !== expected.rgb[i + 2]) ++count;
  }
  return count;
}

// Writes NAME-actual.png, NAME-expected.png and NAME-diff.png (differing
// pixels red over a dimmed expected picture) to OUTPUT_DIR; returns where.
export function saveMismatch(name, actual, expected) {
  fs.mkdirSync(OUTPUT_DIR, { recursive: true });
  const base = path.join(OUTPUT_DIR, name);
  fs.writeFileSync(`${base}-actual.png`, encodePng(actual));
  fs.writeFileSync(`${base}-expected.png`, encodePng(expected));
  if (actual.width === expected.width && actual.height === expected.height) {
    const diff = Buffer.alloc(expected.rgb.length);
    for (let i = 0; i < diff.length; i += 3) {
      const same = actual.rgb[i] === expected.rgb[i] && actual.rgb[i + 1] === expected.rgb[i + 1]
        && actual.rgb[i + 2] === expected.rgb[i + 2];
      diff[i] = same ? expected.rgb[i] >> 2 : 255;
      diff[i + 1] = same ? expected.rgb[i + 1] >> 2 : 0;
      diff[i + 2] = same ? expected.rgb[i + 2] >> 2 : 0;
    }
    fs.writeFileSync(`${base}-diff.png`, encodePng({ width: expected.width, height: expected.height, rgb: diff }));
  }
  return `${base}-{actual,expected,diff}.png`;
}

// Until the canvas shows expected (polling, since the browser runs in real
// time); on a timeout the mismatch is saved and the error says where.
export async function expectPicture(page, name, expected, timeoutMs = 3000) {
  const until = Date.now() + timeoutMs;
  for (;;) {
    const actual = await readPicture(page);
    const differing = differingPixels(actual, expected);
    if (differing === 0) return;
    if (Date.now() > until) {
      const where = saveMismatch(name, actual, expected);
      throw new Error(`${name}: the canvas differs from the headless picture in ${differing} pixels (see ${where})`);
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export function samePicture(a, b) { return differingPixels(a, b) === 0; }

