// demo.test.mjs - the showcase's page in the browser (Chromium or Firefox): it shows the first scene as
// the headless host does, a click goes to the next scene, Escape ends it.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  expectPicture, launchBrowser, pageState, pixelPoint, runHeadless, serveSite, waitFor,
} from './support.mjs';

let site, browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

test('the showcase: linked from the guide, its scenes, its end', async () => {
  // The planar scene (the fifth) stands still: reach it with four clicks.
  const reference = runHeadless('gfx-demo', [
    'wait 500', 'click left 10 10', 'wait 500', 'click left 10 10', 'wait 500', 'click left 10 10',
    'wait 500', 'click left 10 10', 'wait 1500', 'snapshot planar', 'key esc', 'wait 200',
  ], { label: 'demo' });
  assert.equal(reference.status, 0, reference.stderr);

  const { page, errors } = await browser.open(site.url);
  await page.locator('a[href="demo.html"]').click();
  // The click only starts the navigation: wait for the showcase's own page.
  await page.waitForURL(/demo\.html$/);
  await page.waitForLoadState('load');
  await waitFor('the first scene', async () => (await pageState(page)).presents > 0, 5000);
  // Each click when the scene before it has run a while: 35 frames shown,
  // as the reference's 500 ms are at 70 frames a second.
  for (let scene = 2; scene <= 5; ++scene) {
    const shown = (await pageState(page)).presents;
    await waitFor(`scene ${scene - 1} to run`, async () => (await pageState(page)).presents >= shown + 35, 5000);
    const point = await pixelPoint(page, 10, 10);
    await page.mouse.click(point.x, point.y);
  }
  await waitFor('the planar scene', async () => (await pageState(page)).frame[0] === 640, 5000);
  await expectPicture(page, 'demo-planar', reference.snapshots.planar, 5000);
  await page.keyboard.press('Escape');
  const state = await waitFor('the end', async () => {
    const s = await pageState(page);
    return s.ended && s;
  }, 3000);
  assert.match(state.endedText, /The showcase has ended\./);
  assert.deepEqual(errors, []);
  await page.close();
});
