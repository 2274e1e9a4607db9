// record.test.mjs - the page's Record button: pressed, the
// guide paged with a fade, pressed again, it downloads an animated GIF that
// the program's own recorder made (320x200, looping, whole), which the
// browser decodes. In Firefox the button's states and the page's word on the
// saved recording are checked: puppeteer's Firefox hands the tests no
// downloads (WebDriver BiDi has none yet).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { BROWSER, launchBrowser, pixelPoint, serveSite, settle, waitFor } from './support.mjs';

const GUIDE_READY_MS = 9000;  // the title (7.1 s) and picture 0's fade-in are over

let site, browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

describe('the Record button', () => {
  test('records a page change with its fade and downloads it as an animated GIF', async () => {
    const { page, errors } = await browser.open(site.url);
    await waitFor('the program to offer recording', () => page.locator('#record').isEnabled(), 10000);
    await settle(page, GUIDE_READY_MS + 6000);
    const button = page.locator('#record');
    await button.click();
    assert.equal(await button.getAttribute('aria-pressed'), 'true');
    assert.equal((await button.textContent()).trim(), 'Stop recording');
    // A page back (with a fade), as a right click in the lower half gives it.
    const point = await pixelPoint(page, 160, 150);
    await page.mouse.move(point.x, point.y);
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'right' });
    await settle(page);
    if (BROWSER !== 'chromium') {
      await button.click();
      await waitFor('the recording to be saved', async () =>
        /^Recording saved: /.test(await page.locator('#record-status').textContent()), 10000);
      assert.equal((await button.textContent()).trim(), 'Record');
      assert.deepEqual(errors, []);
      await page.close();
      return;
    }
    const [download] = await Promise.all([page.waitForEvent('download'), button.click()]);
    assert.match(download.suggestedFilename(), /^screen-guide-\d{8}-\d{6}\.gif$/);
    assert.equal((await button.textContent()).trim(), 'Record');
    assert.match(await page.locator('#record-status').textContent(), /^Recording saved: /);

    const gif = fs.readFileSync(await download.path());
    assert.equal(gif.subarray(0, 6).toString('latin1'), 'GIF89a');
    assert.deepEqual([gif.readUInt16LE(6), gif.readUInt16LE(8)], [320, 200]);
    assert.ok(gif.includes(Buffer.from('NETSCAPE2.0')), 'the GIF does not loop');
    assert.equal(gif[gif.length - 1], 0x3b, 'the GIF has no trailer');
    // Frames with colour tables of their own: a descriptor (0x2C) whose
    // packed byte has its top bit set. Counted roughly, at every
    // Graphics Control Extension followed by a descriptor.
    let frames = 0;
    for (let i = 0; i + 18 < gif.length; ++i) {
      if (gif[i] === 0x21 && gif[i + 1] === 0xf9 && gif[i + 2] === 4 && gif[i + 7] === 0 && gif[i + 8] === 0x2c) ++frames;
    }
    assert.ok(frames >= 5, `only ${frames} frames`);
    // The browser decodes it.
    const size = await page.evaluate(async (bytes) => {
      const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/gif' }));
      return [bitmap.width, bitmap.height];
    }, [...gif]);
    assert.deepEqual(size, [320, 200]);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
