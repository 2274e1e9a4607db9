// web-figures.mjs - measures the web build's figures in one run and prints
// them as a markdown table (bench/run-web-figures.sh runs it):
//   - script + .wasm of the guide, gzip-compressed, and everything the page
//     loads with the demo data (each file gzip-compressed, as a server that
//     compresses sends it, and as it is);
//   - navigation to the title's first frame (the first presented frame
//     with anything lit), against the desktop window's start-up to the same
//     frame under Xvfb, in the same run;
//   - the page's CPU while the guide waits for input, 10 s after the title:
//     the renderer process's CPU time over wall time (/proc), and the
//     browser's own count of the page's busy time (CDP Performance metrics),
//     the times the page resumed the program (counted in the page), and a
//     blank page's renderer over as long in the same run;
//   - the fades' pace: the program's pauses traced by the web host, from
//     the first of a fade's 64 to the wake after its last;
//   - a pointer move to the frame presented with it: the browser's event
//     time to the present that follows, while the guide waits for input.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { CHROMIUM_FLAGS, DEMO_DATA, NATIVE_BIN, SITE_DIR, findChromium, pixelPoint, serveSite, settle, waitFor }
  from './support.mjs';
import { chromium } from 'playwright-core';

const NAVIGATIONS = 5;          // page loads for the start-up figure
const DESKTOP_STARTS = 5;       // window starts for its figure
const IDLE_AFTER_TITLE_MS = 10000;
const IDLE_MEASURE_MS = 10000;
const POINTER_MOVES = 20;
const TITLE_MS = 7120;          // the title: fade in, two seconds, fade out
const TITLE_END_MS = 7800;      // the title and picture 0's fade-in are over

const rows = [];
const row = (figure, measured, goal, met) => rows.push(`| ${figure} | ${measured} | ${goal} | ${met === undefined ? '' : met ? 'met' : '**missed**'} |`);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const gzipSize = (file) => zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;

// ---- Sizes ----------------------------------------------------------------------

const scriptAndWasm = ['screen-guide.js', 'screen-guide.wasm'].map((name) => gzipSize(path.join(SITE_DIR, name)));
const scriptTotal = scriptAndWasm[0] + scriptAndWasm[1];

// ---- The browser ------------------------------------------------------------------

const site = await serveSite();
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-figures-'));
const context = await chromium.launchPersistentContext(userDataDir, {
  executablePath: findChromium(), headless: true, args: CHROMIUM_FLAGS, viewport: { width: 1000, height: 760 },
});
await context.addInitScript(() => { window.guideTrace = true; });

// Everything the page loads: the document and each resource, from disk.
let pageFiles = [];
const firstFrames = [];
for (let i = 0; i < NAVIGATIONS; ++i) {
  const page = await context.newPage();
  await page.goto(site.url);
  firstFrames.push(await waitFor('the first title frame',
    async () => page.evaluate(() => window.guidePage.state().firstLitMs), 10000, 5));
  if (i === 0) {
    await page.waitForLoadState('load');
    const names = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
    pageFiles = ['index.html', ...new Set(names.map((name) => new URL(name).pathname.slice(1)))];
  }
  await page.close();
}
let pageRaw = 0, pageGzip = 0;
for (const name of pageFiles) {
  const file = path.join(SITE_DIR, name);
  pageRaw += fs.statSync(file).size;
  pageGzip += gzipSize(file);
}

// One long run of the guide for idle, fades and pointer.
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
await cdp.send('Performance.enable');
await page.goto(site.url);
await page.waitForTimeout(TITLE_END_MS);
await settle(page, 20000);
const sinceNavigation = await page.evaluate(() => performance.now());
await page.waitForTimeout(Math.max(0, TITLE_MS + IDLE_AFTER_TITLE_MS - sinceNavigation));

function renderers() {
  const pids = [];
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      if (command.includes(userDataDir) && command.includes('--type=renderer')) pids.push(pid);
    } catch (_) { /* gone */ }
  }
  return pids;
}
const cpuTicks = (pids) => pids.reduce((sum, pid) => {
  try {
    const fields = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
    return sum + Number(fields[11]) + Number(fields[12]);
  } catch (_) { return sum; }
}, 0);
const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics
  .find((metric) => metric.name === 'TaskDuration').value;
const pids = renderers();
const wakes = async () => page.evaluate(() => window.guidePage.state().wakes);
const ticks0 = cpuTicks(pids), tasks0 = await taskSeconds(), wakes0 = await wakes(), wall0 = performance.now();
await page.waitForTimeout(IDLE_MEASURE_MS);
const ticks1 = cpuTicks(pids), tasks1 = await taskSeconds(), wakes1 = await wakes(), wall1 = performance.now();
const clockTicks = 100;  // USER_HZ on Linux
const idleRenderer = (100 * (ticks1 - ticks0) / clockTicks) / ((wall1 - wall0) / 1000);
const idleTasks = (100 * (tasks1 - tasks0)) / ((wall1 - wall0) / 1000);
const idleWakes = (wakes1 - wakes0) / ((wall1 - wall0) / 1000);
const tickPercent = (100 / clockTicks) / ((wall1 - wall0) / 1000);  // one clock tick over the time measured

// A blank page beside it, its own renderer measured as long.
const blank = await context.newPage();
await blank.goto('data:text/html,<!doctype html><title>blank</title>');
await blank.waitForTimeout(1000);
const blankPids = renderers().filter((pid) => !pids.includes(pid));
const blankTicks0 = cpuTicks(blankPids), blankWall0 = performance.now();
await blank.waitForTimeout(IDLE_MEASURE_MS);
const blankTicks1 = cpuTicks(blankPids), blankWall1 = performance.now();
await blank.close();
const blankRenderer = blankPids.length === 0 ? NaN
  : (100 * (blankTicks1 - blankTicks0) / clockTicks) / ((blankWall1 - blankWall0) / 1000);

// Pointer moves over picture 0, a quarter second apart.
await page.evaluate(() => {
  window.guideMoves = [];
  document.addEventListener('pointermove', (event) => window.guideMoves.push([event.timeStamp, performance.now()]), true);
});
for (let i = 0; i < POINTER_MOVES; ++i) {
  const point = await pixelPoint(page, 40 + (i % 2) * 200 + i * 3, 30 + i * 7);  // all inside the picture
  await page.mouse.move(point.x, point.y);
  await page.waitForTimeout(250);
}
// Three right clicks in the upper half: picture 3, with a fade at speed 40.
for (let i = 0; i < 3; ++i) {
  const point = await pixelPoint(page, 160, 40);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  await page.waitForTimeout(1200);
}
const trace = await page.evaluate(() => window.guidePage.trace());
const moves = await page.evaluate(() => window.guideMoves);
const frameMs = await page.evaluate(() => new Promise((resolve) => {
  const times = [];
  const step = (t) => { times.push(t); if (times.length < 31) requestAnimationFrame(step); else resolve((times[30] - times[0]) / 30); };
  requestAnimationFrame(step);
}));
await context.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
await site.close();

// Fades: runs of 64 pauses of one length (10 ms: speed 40, 40 ms: speed 10).
function fades(pauseMs) {
  const found = [];
  let run = [];
  for (const sleep of trace.sleeps) {
    const length = sleep.untilMs - sleep.askedMs;
    if (Math.abs(length - pauseMs) < 0.2) {
      run.push(sleep);
      if (run.length === 64) {
        found.push(run[63].wokeMs - run[0].askedMs);
        run = [];
      }
    } else if (length >= 2) {
      run = [];  // another pause: not a fade
    }
  }
  return found;
}
const fast = fades(10), slow = fades(40);

// From the event's dispatch to the page (what the host can answer for), and
// from its time stamp (when the browser had it: it hands moves to the page
// at its next frame).
const latency = (index) => moves.map((times) => {
  const shown = trace.presents.find((present) => present.t >= times[index]);
  return shown ? shown.t - times[index] : Infinity;
}).filter(Number.isFinite);
const latencies = latency(1), fromStamp = latency(0);

// ---- The desktop window's start-up, in the same run ------------------------------------

async function desktopStart() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-window-'));
  const displayFile = path.join(work, 'display');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', fs.openSync(displayFile, 'w')] });
  try {
    await waitFor('Xvfb', async () => fs.readFileSync(displayFile, 'utf8').trim() !== '', 5000);
    const display = `:${fs.readFileSync(displayFile, 'utf8').trim()}`;
    const starts = [];
    for (let i = 0; i < DESKTOP_STARTS; ++i) {
      const traceFile = path.join(work, `trace${i}`);
      const launchedUs = Date.now() * 1000;
      const guide = spawn(path.join(NATIVE_BIN, 'screen-guide'), ['--data', DEMO_DATA],
        { env: { ...process.env, DISPLAY: display, GUIDE_TRACE_FRAMES: traceFile }, stdio: 'ignore' });
      const litUs = await waitFor('the window\'s first title frame', async () => {
        if (!fs.existsSync(traceFile)) return null;
        const lines = fs.readFileSync(traceFile, 'utf8').split('\n');
        const start = lines.find((line) => line.startsWith('start '));
        const lit = lines.find((line) => line.startsWith('present ') && line.endsWith('lit=1'));
        if (!start || !lit) return null;
        return Number(start.match(/realtime_us=(\d+)/)[1]) + Number(lit.match(/t_us=(\d+)/)[1]);
      }, 10000, 5);
      guide.kill();
      await new Promise((resolve) => guide.on('exit', resolve));
      starts.push((litUs - launchedUs) / 1000);
    }
    return starts;
  } finally {
    xvfb.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}
let desktop = null;
try {
  desktop = await desktopStart();
} catch (error) {
  desktop = error.message;
}

// ---- The table ---------------------------------------------------------------------------

row('script + .wasm, gzip-compressed', `${kb(scriptTotal)} (${kb(scriptAndWasm[0])} + ${kb(scriptAndWasm[1])})`,
  'under 150 KB', scriptTotal < 150 * 1024);
row(`everything the page loads with the demo data (${pageFiles.length} files)`,
  `${kb(pageGzip)} gzip-compressed (${kb(pageRaw)} as stored)`, 'under 250 KB', pageGzip < 250 * 1024);
const firstFrame = median(firstFrames);
row('navigation to the title\'s first frame',
  `${firstFrame.toFixed(0)} ms (median of ${NAVIGATIONS}, ${Math.min(...firstFrames).toFixed(0)}–${Math.max(...firstFrames).toFixed(0)}); `
  + (Array.isArray(desktop) ? `desktop window ${median(desktop).toFixed(0)} ms (median of ${DESKTOP_STARTS})`
    : `desktop window not measured: ${desktop}`), 'under 300 ms', firstFrame < 300);
row(`idle, ${IDLE_AFTER_TITLE_MS / 1000} s after the title, no input`,
  `${idleRenderer.toFixed(2)} % of one core (renderer process; the page's tasks ${idleTasks.toFixed(2)} %); `
  + `a blank page's renderer ${Number.isNaN(blankRenderer) ? 'not found' : `${blankRenderer.toFixed(2)} %`}`,
  'under 1 %, and at most 1.5 × a blank page (to the one clock tick that resolves)', idleRenderer < 1
    && (Number.isNaN(blankRenderer) || idleRenderer <= Math.max(1.5 * blankRenderer, tickPercent)));
row(`idle wakes, ${IDLE_AFTER_TITLE_MS / 1000} s after the title, no input`,
  `${idleWakes.toFixed(2)} a second (${wakes1 - wakes0} in ${((wall1 - wall0) / 1000).toFixed(1)} s, counted in the page)`,
  'at most 1 a second', idleWakes <= 1);
const pace = (list, nominal) => list.length === 0 ? 'not seen'
  : `${median(list).toFixed(0)} ms (${(median(list) / nominal).toFixed(3)} × ${nominal} ms; ${list.length} fades, `
    + `${Math.min(...list).toFixed(0)}–${Math.max(...list).toFixed(0)} ms)`;
const paceMet = (list, nominal) => list.length > 0 && Math.abs(median(list) / nominal - 1) <= 0.02;
row('fade at speed 40 / speed 10 (64 steps)', `${pace(fast, 640)} / ${pace(slow, 2560)}`, 'within 2 % of 640 / 2560 ms',
  paceMet(fast, 640) && paceMet(slow, 2560));
const worst = Math.max(...latencies);
row(`pointer move to the frame presented with it (${latencies.length} moves)`,
  `median ${median(latencies).toFixed(1)} ms, worst ${worst.toFixed(1)} ms (${(worst / frameMs).toFixed(2)} frames of ${frameMs.toFixed(1)} ms) `
  + `from its dispatch; from its time stamp median ${median(fromStamp).toFixed(1)} ms, worst ${Math.max(...fromStamp).toFixed(1)} ms`,
  'within one frame', latencies.length > 0 && worst <= frameMs);

console.log('| Figure | Measured | Goal | Verdict |');
console.log('|---|---|---|---|');
for (const line of rows) console.log(line);
