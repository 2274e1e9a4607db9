// policy.test.mjs - the pages' Content-Security-Policy in the browser: each
// page lets in its own origin alone (and the compiling of its WebAssembly),
// runs its program under the policy without a single violation, and the
// policy holds: an inline script and another origin are refused.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchBrowser, pageState, serveSite, waitFor } from './support.mjs';

const PAGES = [
  { name: 'the guide', path: '' },
  { name: 'the showcase', path: 'demo.html' },
];

// What each directive may name: nothing or the page's own origin, and for
// scripts the compiling of WebAssembly. No inline code, no eval, no other
// origin or scheme (data:, blob:, https:).
const OWN = new Set(["'self'", "'none'"]);
const MAY_NAME = { 'script-src': new Set(["'self'", "'wasm-unsafe-eval'"]) };

function directives(policy) {
  const parsed = new Map();
  for (const part of policy.split(';').map((text) => text.trim()).filter(Boolean)) {
    const [name, ...sources] = part.split(/\s+/);
    parsed.set(name, sources);
  }
  return parsed;
}

let site, browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

describe('the pages under their Content-Security-Policy', () => {
  for (const { name, path } of PAGES) {
    test(`${name}: its own origin alone; the program runs; inline code and other origins are refused`, async () => {
      const { page, errors } = await browser.open(site.url + path);
      const policies = await page.evaluate(() => Array.from(
        document.querySelectorAll('meta[http-equiv="Content-Security-Policy" i]'), (meta) => meta.content));
      assert.equal(policies.length, 1, 'one policy, in the page itself (any static server can host it)');
      const policy = directives(policies[0]);
      assert.deepEqual(policy.get('default-src'), ["'none'"]);
      assert.deepEqual(policy.get('script-src'), ["'self'", "'wasm-unsafe-eval'"]);
      for (const [directive, sources] of policy) {
        const allowed = MAY_NAME[directive] || OWN;
        for (const source of sources) assert.ok(allowed.has(source), `${directive} names ${source}`);
      }

      // The program runs: its module compiled, its script made it, it drew.
      const state = await waitFor('the first lit frame', async () => {
        const s = await pageState(page);
        return s.firstLitMs !== null && s;
      }, 15000);
      assert.ok(state.running && state.presents > 0, JSON.stringify(state));
      assert.deepEqual(errors, [], 'nothing the page does needs more than its policy allows');

      // The policy holds: code put in the page does not run, and a fetch from
      // another origin (this same server by another name) is refused.
      const outcome = await page.evaluate(async (elsewhere) => {
        const script = document.createElement('script');
        script.textContent = 'window.guideTestInlineRan = true;';
        document.head.append(script);
        let fetched;
        try {
          fetched = (await fetch(elsewhere)).status;
        } catch (error) {
          fetched = error.name;
        }
        await new Promise((resolve) => setTimeout(resolve, 100));  // the violation reports are events
        return { inlineRan: window.guideTestInlineRan === true, fetched };
      }, site.url.replace('127.0.0.1', 'localhost') + 'index.html');
      assert.deepEqual(outcome, { inlineRan: false, fetched: 'TypeError' });
      const refused = errors.filter((text) => text.startsWith('CSP violation: ')).map((text) => text.split(' ')[2]);
      assert.deepEqual(refused.sort(), ['connect-src', 'script-src-elem']);
      await page.close();
    });
  }
});
