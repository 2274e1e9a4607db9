// lighthouse.test.mjs - the pages as Lighthouse judges them in Debian's
// Chromium, with its default profile (a phone on a slow 4G network with a
// four times slower processor, simulated): every category at 1 and the
// largest contentful paint within 1.5 s. Each page is judged three times and
// the median run counts, as Lighthouse advises, since the processor's share
// of a shared machine moves the blocking time from run to run.
//
// Lighthouse is held at 12.8.2 (package.json), the last release that runs
// on Node.js 18; it drives Chromium alone, so the Firefox run skips this.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import lighthouse from 'lighthouse';
import { computeMedianRun } from 'lighthouse/core/lib/median-run.js';
import puppeteer from 'puppeteer-core';
import { CHROMIUM_FLAGS, OUTPUT_DIR, findChromium, onlyIn, serveSite } from './support.mjs';

const PAGES = [
  { name: 'the guide', path: '', report: 'lighthouse-guide' },
  { name: 'the showcase', path: 'demo.html', report: 'lighthouse-showcase' },
];
const RUNS = 3;
const LCP_LIMIT_MS = 1500;
const CATEGORIES = ['performance', 'accessibility', 'best-practices', 'seo'];

const skip = onlyIn('chromium', 'Lighthouse drives Chromium alone');
let site, browser, userDataDir;
before(async () => {
  if (skip) return;
  site = await serveSite();
  userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-lighthouse-'));
  // Chromium's sandbox needs a user namespace a container or root may not
  // give; the page is our own, served from this machine.
  browser = await puppeteer.launch({
    browser: 'chrome', executablePath: findChromium(), headless: true, userDataDir,
    args: [...CHROMIUM_FLAGS, '--no-sandbox'], defaultViewport: null,
  });
});
after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
  if (userDataDir) fs.rmSync(userDataDir, { recursive: true, force: true });
});

// What a report says, in one line for a message.
function summary(lhr) {
  const scores = CATEGORIES.map((id) => `${id} ${lhr.categories[id].score}`).join(', ');
  const failing = CATEGORIES.flatMap((id) => lhr.categories[id].auditRefs
    .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
    .map((ref) => `${ref.id} ${lhr.audits[ref.id].score} ${lhr.audits[ref.id].displayValue || ''}`.trim()));
  const lcp = Math.round(lhr.audits['largest-contentful-paint'].numericValue);
  return `${scores}; largest contentful paint ${lcp} ms${failing.length ? `; short of 1: ${failing.join(', ')}` : ''}`;
}

describe('the pages as Lighthouse judges them', { skip }, () => {
  for (const { name, path: pagePath, report } of PAGES) {
    test(`${name}: 1 in every category, the largest contentful paint within ${LCP_LIMIT_MS} ms`, async () => {
      const runs = [];
      for (let i = 0; i < RUNS; ++i) {
        const page = await browser.newPage();
        const result = await lighthouse(site.url + pagePath, { output: 'json', logLevel: 'error' }, undefined, page);
        await page.close();
        assert.ok(result && !result.lhr.runtimeError, `Lighthouse could not judge the page: ${result?.lhr.runtimeError?.message}`);
        runs.push(result.lhr);
      }
      const lhr = computeMedianRun(runs);
      // The median report is kept to look at (build-web/test-output).
      fs.mkdirSync(OUTPUT_DIR, { recursive: true });
      fs.writeFileSync(path.join(OUTPUT_DIR, `${report}.json`), JSON.stringify(lhr));
      const said = `${summary(lhr)} (the median of ${RUNS}; runs: ${runs.map(summary).join(' | ')})`;
      for (const id of CATEGORIES) assert.equal(lhr.categories[id].score, 1, `${id}: ${said}`);
      assert.ok(lhr.audits['largest-contentful-paint'].numericValue <= LCP_LIMIT_MS, said);
    });
  }
});
