// support.mjs - what the browser tests share: the site served from a local
// port, Debian's Chromium driven by playwright-core, the native program run
// headless for the pictures the page must show, and picture comparison that
// leaves the actual picture and a diff to look at on a mismatch.
//
// Settings (environment):
//   GUIDE_SITE_DIR      the built site (default: build-web/site of this tree)
//   GUIDE_NATIVE_BIN    the native build's bin/ (default: build/bin)
//   GUIDE_DEMO_DATA     the demo data set (default: build/share/screen-guide/demo-data)
//   GUIDE_TEST_OUTPUT   where mismatches are written (default: build-web/test-output)
//   GUIDE_CHROMIUM      the browser to drive (default: chromium on PATH)
//
// playwright-core is held at 1.61.1 (package.json): the last release that
// runs on Node.js 18, Debian 12's. Later ones need Node.js 20.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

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

// Chromium from GUIDE_CHROMIUM or PATH; a test that cannot have one fails
// saying so.
export function findChromium() {
  const named = process.env.GUIDE_CHROMIUM;
  if (named) {
    if (!fs.existsSync(named)) throw new Error(`GUIDE_CHROMIUM names ${named}, which does not exist`);
    return named;
  }
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (_) { /* not here */ }
    }
  }
  throw new Error('no Chromium to run the browser tests in: install Debian\'s chromium (apt-get install chromium; '
    + './build.sh test does) or name one in GUIDE_CHROMIUM');
}

export async function launchBrowser() {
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
    // A new tab at url; errors collects every uncaught error of its page
    // and everything its Content-Security-Policy refused or found wrong
    // (the violation events, and the console's word on the policy itself).
    async open(url) {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      await page.exposeFunction('guideTestPolicyViolation', (text) => errors.push(`CSP violation: ${text}`));
      await page.addInitScript(() => {
        addEventListener('securitypolicyviolation', (event) => window.guideTestPolicyViolation(
          `${event.effectiveDirective} refused ${event.blockedURI || 'nothing named'} at ${event.sourceFile}:${event.lineNumber}`),
        true);
      });
      page.on('console', (message) => {
        if (/Content.Security.Policy/i.test(message.text())) errors.push(`CSP console: ${message.text()}`);
      });
      await page.goto(url);
      return { page, errors };
    },
    async close() {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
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

