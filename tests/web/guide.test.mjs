// guide.test.mjs - the screen guide's page in the browser (Chromium or Firefox): what it shows must be
// what the headless host shows for the same inputs; touch, the user's own
// files, the end and a restart, keyboard-only use (keys as the mouse), the
// popup's lines in a polite live region and the picture's accessible name,
// and an idle page that does not wake.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { spawnSync } from 'node:child_process';
import {
  BROWSER, DATA_FILES, DEMO_DATA, NATIVE_BIN, decodePng, expectPicture, launchBrowser, pageState, pixelPoint, runHeadless,
  onlyIn, samePicture, serveSite, settle, touch as touchAt, waitFor,
} from './support.mjs';

const TITLE_HOLD_MS = 3600;     // the title picture stands from about 2.6 s to 4.6 s
const GUIDE_READY_MS = 9000;    // the title (7.1 s) and picture 0's fade-in are over
const SETTLE_MS = 1500;         // a page change with its fade, or the popup, is done

let site, browser;
before(async () => {
  site = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (site) await site.close();
});

const openGuide = (query = '') => browser.open(site.url + query);

// A right or left click at picture pixel (x, y), as a mouse gives it.
async function click(page, button, x, y) {
  const point = await pixelPoint(page, x, y);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down({ button });
  await page.mouse.up({ button });
}

// The accessibility tree as Chromium gives it to a screen reader.
async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes;
}

// The accessible name of the picture, and the text of the polite live
// region, as the tree has them.
async function spoken(page) {
  const nodes = await accessibilityTree(page);
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const property = (node, name) => (node.properties || []).find((p) => p.name === name);
  const textOf = (node) => {
    if (node.role && node.role.value === 'StaticText') return node.name ? node.name.value : '';
    return (node.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(textOf).join('');
  };
  const picture = nodes.find((node) => node.role && node.role.value === 'Canvas');
  // The tree comes parents first: the first node that is polite is the region.
  const region = nodes.find((node) => {
    const live = property(node, 'live');
    return live && live.value.value === 'polite';
  });
  return { pictureName: picture && picture.name ? picture.name.value : null, live: region ? textOf(region) : null };
}

describe('the guide in the browser', () => {
  test('the title appears and a session shows what the headless host shows', async () => {
    // Right clicks in both halves (picture 3 brings a fade to its own
    // palette), help on a control of the pictured screen, Escape.
    const reference = runHeadless('screen-guide', [
      `wait ${TITLE_HOLD_MS}`, 'snapshot title',
      `wait ${GUIDE_READY_MS - TITLE_HOLD_MS}`, 'snapshot ready',
      'click right 160 40', `wait ${SETTLE_MS}`, 'snapshot page1',
      'click right 160 40', `wait ${SETTLE_MS}`, 'click right 160 40', `wait ${SETTLE_MS}`, 'snapshot page3',
      'click right 160 160', `wait ${SETTLE_MS}`, 'snapshot page2',
      'click left 250 60', `wait ${SETTLE_MS}`, 'snapshot help',
      'click left 250 60', `wait ${SETTLE_MS}`, 'snapshot closed',
      'key esc', 'wait 200',
    ], { label: 'session' });
    assert.equal(reference.status, 0, reference.stderr);
    const shots = reference.snapshots;
    assert.ok(!samePicture(shots.help, shots.closed), 'the left click opens help in the headless run');

    const { page, errors } = await openGuide();
    await expectPicture(page, 'title', shots.title, 6000);
    await settle(page);
    await expectPicture(page, 'ready', shots.ready);
    await click(page, 'right', 160, 40);
    await settle(page);
    await expectPicture(page, 'page1', shots.page1);
    await click(page, 'right', 160, 40);
    await settle(page);
    await click(page, 'right', 160, 40);
    await settle(page);
    await expectPicture(page, 'page3', shots.page3);
    await click(page, 'right', 160, 160);
    await settle(page);
    await expectPicture(page, 'page2', shots.page2);
    await click(page, 'left', 250, 60);
    await settle(page);
    await expectPicture(page, 'help', shots.help);
    await click(page, 'left', 250, 60);
    await settle(page);
    await expectPicture(page, 'closed', shots.closed);
    await page.keyboard.press('Escape');
    const state = await waitFor('the page to say the guide ended', async () => {
      const s = await pageState(page);
      return s.ended && s;
    }, 3000);
    assert.match(state.endedText, /The guide has ended\./);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('touch: a tap opens help where it lands, a long press pages in its half, the arrows page too', async () => {
    const reference = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`,
      'click left 100 60', `wait ${SETTLE_MS}`, 'snapshot tapped',
      'click left 100 60', `wait ${SETTLE_MS}`,
      'move 200 50', 'press right', 'wait 600', 'release right', `wait ${SETTLE_MS}`, 'snapshot forward',
      'move 200 150', 'press right', 'wait 600', 'release right', `wait ${SETTLE_MS}`, 'snapshot back',
      'click right 200 50', `wait ${SETTLE_MS}`, 'snapshot arrow-forward',
      'click right 200 150', `wait ${SETTLE_MS}`, 'snapshot arrow-back',
      'key esc', 'wait 200',
    ], { label: 'touch' });
    assert.equal(reference.status, 0, reference.stderr);
    const shots = reference.snapshots;

    const { page } = await openGuide();
    // Touches as a touch screen sends them (pointer events of type touch).
    const touch = async (x, y, holdMs) => touchAt(page, await pixelPoint(page, x, y), holdMs);
    await settle(page, 20000);
    await touch(100, 60, 30);
    await settle(page);
    await expectPicture(page, 'tapped', shots.tapped);
    await touch(100, 60, 30);
    await settle(page);
    await touch(200, 50, 700);
    await settle(page);
    await expectPicture(page, 'long-press-forward', shots.forward);
    await touch(200, 150, 700);
    await settle(page);
    await expectPicture(page, 'long-press-back', shots.back);
    await page.locator('#forward').click();
    await settle(page);
    await expectPicture(page, 'arrow-forward', shots['arrow-forward']);
    await page.locator('#back').click();
    await settle(page);
    await expectPicture(page, 'arrow-back', shots['arrow-back']);

    // The page's own controls: a screenshot of the picture as shown, fullscreen.
    if (BROWSER === 'chromium') {  // puppeteer's Firefox hands the tests no downloads (WebDriver BiDi has none yet)
      const box = await page.locator('#picture').boundingBox();
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#screenshot').click()]);
      assert.match(download.suggestedFilename(), /^screen-guide-\d{8}-\d{6}\.png$/);
      const shot = decodePng(fs.readFileSync(await download.path()));
      assert.deepEqual([shot.width, shot.height], [Math.round(box.width), Math.round(box.height)]);
    }
    // The fullscreen button's icon is drawn by the page itself (no font has
    // to hold a glyph for it), and its name is the word under it.
    const icon = await page.locator('#fullscreen svg').boundingBox();
    assert.ok(icon && icon.width >= 8 && icon.height >= 8, 'the fullscreen icon is not drawn');
    assert.equal(await page.locator('#fullscreen').evaluate((b) => b.textContent.trim()), 'Fullscreen');
    await page.getByRole('button', { name: 'Fullscreen', exact: true }).click();
    await waitFor('fullscreen', () => page.evaluate(() => document.fullscreenElement?.id === 'stage'), 3000);
    await page.locator('#fullscreen').click();
    await waitFor('the window again', () => page.evaluate(() => document.fullscreenElement === null), 3000);
    await page.close();
  });

  test('own files: a folder with a broken font, a short picture, one missing and many others', async () => {
    // The data set in a folder among hundreds of other files, as people keep
    // them: tt.tf8 unusable (3 bytes), SCREENHG.TSC cut short, SCREEN.TSC
    // grown to 3 MiB (more than the page reads of a file), the scroll's name
    // in lower case, B5.TSC gone.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-own-'));
    const data = path.join(folder, 'GUIDE');
    fs.mkdirSync(data);
    for (const name of DATA_FILES) fs.copyFileSync(path.join(DEMO_DATA, name), path.join(data, name));
    fs.writeFileSync(path.join(data, 'tt.tf8'), Buffer.from([8, 0, 0]));
    fs.truncateSync(path.join(data, 'SCREENHG.TSC'), 20000);
    fs.truncateSync(path.join(data, 'SCREEN.TSC'), 3 * 1024 * 1024 + 7);
    fs.renameSync(path.join(data, 'ROLLE.TIM'), path.join(data, 'rolle.tim'));  // found in any case, as on the desktop
    fs.rmSync(path.join(data, 'B5.TSC'));
    for (let i = 0; i < 300; ++i) fs.writeFileSync(path.join(data, `SAVE${i}.DAT`), `save game ${i}\n`);

    const reference = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`, 'snapshot ready',
      'click right 160 40', `wait ${SETTLE_MS}`, 'snapshot page1',
      'click right 160 40', `wait ${SETTLE_MS}`, 'snapshot page2',
      'click left 250 60', `wait ${SETTLE_MS}`, 'snapshot help',
      'key esc', 'wait 200', 'key esc', 'wait 200',
    ], { data, label: 'own' });
    assert.equal(reference.status, 0, reference.stderr);
    const shots = reference.snapshots;

    const { page, errors } = await openGuide();
    await settle(page, 20000);
    await page.locator('#own-files').setInputFiles([]);
    assert.equal((await pageState(page)).filesLine, 'No files were picked; nothing changed.');
    // Firefox's driver cannot pick a folder (WebDriver BiDi sets files, and
    // more than one only into a list picker): there the folder's files go
    // into the file list picker, which the page reads the same way.
    await page.locator(BROWSER === 'firefox' ? '#own-files' : '#own-folder').setInputFiles(folder);
    const state = await waitFor('the line about the files taken', async () => {
      const s = await pageState(page);
      return s.filesLine.startsWith('Your files') && s;
    }, 5000);
    assert.match(state.filesLine, /took 11 of the 12 data files; missing: B5\.TSC; 300 other files left alone/);
    await settle(page, 20000);
    await expectPicture(page, 'own-ready', shots.ready);
    await click(page, 'right', 160, 40);
    await settle(page);
    await expectPicture(page, 'own-page1', shots.page1);
    await click(page, 'right', 160, 40);
    await settle(page);
    await expectPicture(page, 'own-page2', shots.page2);
    await click(page, 'left', 250, 60);
    await settle(page);
    await expectPicture(page, 'own-help', shots.help);
    assert.deepEqual(errors, []);
    await page.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('own files: names match as the program matches them, by ASCII case alone', async () => {
    // Names that only Unicode's case rules (toUpperCase, toLowerCase, NFKC)
    // would make data file names: the program never opens them, so the
    // page must neither count nor pass them on.
    const LOOKALIKES = [
      { onDisk: '\u017FCREEN.TSC', standsFor: 'SCREEN.TSC' },  // U+017F long s: upper case S
      { onDisk: '\u212AURZ.TPA', standsFor: 'KURZ.TPA' },  // U+212A Kelvin sign: lower case k
      { onDisk: 'ROLLE.T\u0130M', standsFor: 'ROLLE.TIM' },  // U+0130 I with dot: lower case i and a dot
      { onDisk: 'rolle.t\u0131m', standsFor: 'ROLLE.TIM' },  // U+0131 dotless i: upper case I
    ];
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-lookalike-'));
    for (const name of DATA_FILES) fs.copyFileSync(path.join(DEMO_DATA, name), path.join(folder, name));
    for (const { onDisk, standsFor } of LOOKALIKES) {
      fs.copyFileSync(path.join(DEMO_DATA, standsFor), path.join(folder, onDisk));
      fs.rmSync(path.join(folder, standsFor), { force: true });
    }
    fs.renameSync(path.join(folder, 'NEWGAME.TSC'), path.join(folder, 'newGame.tsc'));  // ASCII case does fold

    const reference = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`, 'snapshot ready', 'click right 160 40', `wait ${SETTLE_MS}`, 'snapshot page1',
      'key esc', 'wait 200',
    ], { data: folder, label: 'lookalike' });
    assert.equal(reference.status, 0, reference.stderr);

    const { page, errors } = await openGuide();
    await settle(page, 20000);
    await page.locator('#own-files').setInputFiles(fs.readdirSync(folder).map((name) => path.join(folder, name)));
    const state = await waitFor('the line about the files taken', async () => {
      const s = await pageState(page);
      return s.filesLine.startsWith('Your files') && s;
    }, 5000);
    assert.match(state.filesLine,
      /took 9 of the 12 data files; missing: KURZ\.TPA, ROLLE\.TIM, SCREEN\.TSC; 4 other files left alone\./);
    await settle(page, 20000);
    await expectPicture(page, 'lookalike-ready', reference.snapshots.ready);
    await click(page, 'right', 160, 40);
    await settle(page);
    await expectPicture(page, 'lookalike-page1', reference.snapshots.page1);
    assert.deepEqual(errors, []);
    await page.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('the language choice restarts the guide in English and keeps it in the address; other options are not taken', async () => {
    const reference = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`, 'click left 250 60', `wait ${SETTLE_MS}`, 'snapshot english', 'key esc', 'wait 200',
      'key esc', 'wait 200',
    ], { label: 'language', args: ['--language', 'en'] });
    assert.equal(reference.status, 0, reference.stderr);
    // An unknown option and an unknown language in the address are left out.
    const { page, errors } = await openGuide('?headless=script.txt&language=fr');
    assert.equal(await page.evaluate(() => document.getElementById('language').value), 'de');
    await page.selectOption('#language', 'en');
    assert.match(await page.evaluate(() => location.search), /language=en/);
    await settle(page, 20000);
    await click(page, 'left', 250, 60);
    await settle(page);
    await expectPicture(page, 'chosen-english-help', reference.snapshots.english);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('help texts: a picked help-texts file shows its lines, its regions outlined on asking; a broken one is refused with its line', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'guide-help-'));
    const own = path.join(folder, 'mein-help.txt');
    const exported = spawnSync(path.join(NATIVE_BIN, 'screen-guide'), ['--export-help-texts', own], { encoding: 'utf8' });
    assert.equal(exported.status, 0, exported.stderr);
    const text = fs.readFileSync(own, 'utf8');
    assert.ok(text.includes('| Das ist das Spiel-\n| fenster...\n'));
    fs.writeFileSync(own, text.replace('| Das ist das Spiel-\n| fenster...\n', '| Mein eigener Text\n| über das Fenster\n'));
    const broken = path.join(folder, 'kaputt-help.txt');
    fs.writeFileSync(broken, '# a line too long\nhelp-texts 1\npage 0\nregion 1 1 9 9\n| eine Zeile, zu lang für die Rolle\n');

    const reference = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`, 'click left 100 70', `wait ${SETTLE_MS}`, 'snapshot own', 'key esc', 'wait 200',
      'move 200 150', `wait ${SETTLE_MS}`, 'snapshot parked', 'key esc', 'wait 200',
    ], { label: 'help', args: ['--help-texts', own] });
    assert.equal(reference.status, 0, reference.stderr);
    const outlined = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`, 'move 200 150', `wait ${SETTLE_MS}`, 'snapshot outlined', 'key esc', 'wait 200',
    ], { label: 'regions', args: ['--help-texts', own, '--show-regions'] });
    assert.equal(outlined.status, 0, outlined.stderr);
    const builtIn = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`, 'click left 100 70', `wait ${SETTLE_MS}`, 'snapshot german', 'key esc', 'wait 200',
      'key esc', 'wait 200',
    ], { label: 'german' });
    assert.ok(!samePicture(reference.snapshots.own, builtIn.snapshots.german), 'the edited lines show headless');
    assert.ok(!samePicture(reference.snapshots.parked, outlined.snapshots.outlined), 'the regions are outlined headless');

    // A pick of the help-texts file alone keeps the demo data.
    const { page } = await openGuide();
    await settle(page, 20000);
    await page.locator('#own-files').setInputFiles([own]);
    const state = await waitFor('the line about the help texts', async () => {
      const s = await pageState(page);
      return s.filesLine.startsWith('Your help texts') && s;
    }, 5000);
    assert.match(state.filesLine, /the data files as they were; the help lines from mein-help\.txt\./);
    await settle(page, 20000);
    await click(page, 'left', 100, 70);
    await settle(page);
    await expectPicture(page, 'own-help-texts', reference.snapshots.own);
    await page.keyboard.press('Escape');  // closes the help

    // Outlined: the guide restarts with the same help texts, and the address keeps the choice.
    await page.check('#show-regions');
    assert.match(await page.evaluate(() => location.search), /regions=on/);
    await settle(page, 20000);
    const parked = await pixelPoint(page, 200, 150);
    await page.mouse.move(parked.x, parked.y);
    await settle(page);
    await expectPicture(page, 'outlined-regions', outlined.snapshots.outlined);

    // A broken file: the guide does not start, and the page says where and why.
    await page.locator('#own-files').setInputFiles([broken]);
    const ended = await waitFor('the refusal', async () => {
      const s = await pageState(page);
      return s.ended && s;
    }, 10000);
    assert.match(ended.endedText, /exit status 2/);
    assert.match(ended.endedText, /kaputt-help\.txt:5: the help line is longer than 21 characters/);
    await page.close();
    fs.rmSync(folder, { recursive: true, force: true });
  });

  test('idle: the guide waits for input with no timer set, and its page does not wake until input comes', async () => {
    const { page, errors } = await openGuide();
    await settle(page, 20000);
    const waiting = await pageState(page);
    assert.ok(waiting.timerless, 'the idle guide waits with a timer set');
    // More looks while nothing happens: the program is never resumed.
    await settle(page);
    const still = await pageState(page);
    assert.equal(still.wakes, waiting.wakes, 'the idle page woke the program');
    assert.ok(still.timerless);
    // A pointer move wakes it; it draws the arrow and waits again, timerless.
    const point = await pixelPoint(page, 150, 90);
    await page.mouse.move(point.x, point.y);
    await waitFor('the program to wake for the move', async () => (await pageState(page)).wakes > still.wakes, 3000);
    await settle(page);
    const after = await pageState(page);
    assert.ok(after.generation > still.generation, 'the move drew nothing');
    assert.ok(after.timerless);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('keys as the mouse: arrows move the pointer, Space opens help, another key closes it, Page Up and Down page, Escape ends',
    { skip: onlyIn('chromium', 'the accessibility tree is read through Chromium\'s DevTools protocol') }, async () => {
    const reference = runHeadless('screen-guide', [
      `wait ${GUIDE_READY_MS}`,
      'click left 250 60', `wait ${SETTLE_MS}`, 'snapshot help',
      'key x', `wait ${SETTLE_MS}`, 'snapshot closed',
      'click right 250 60', `wait ${SETTLE_MS}`, 'snapshot page1',
      'click right 250 150', `wait ${SETTLE_MS}`, 'snapshot page0',
      'click left 270 160', `wait ${SETTLE_MS}`, 'snapshot help-below',
      'key esc', 'wait 200', 'key esc', 'wait 200',
    ], { label: 'keys' });
    assert.equal(reference.status, 0, reference.stderr);
    const shots = reference.snapshots;
    const { page, errors } = await openGuide();
    await settle(page, 20000);
    assert.equal((await spoken(page)).pictureName, 'Screen 1 of 5: the game\'s main play screen');
    await page.locator('#picture').focus();
    // From the middle (160, 100) to (250, 60): Shift moves 16 pixels, an arrow 2.
    for (let i = 0; i < 5; ++i) await page.keyboard.press('Shift+ArrowRight');
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
    for (let i = 0; i < 2; ++i) await page.keyboard.press('Shift+ArrowUp');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowUp');
    await page.keyboard.press('Space');  // a tap: press and release at once
    await settle(page);
    await expectPicture(page, 'keys-help', shots.help);
    // The popup's lines in the live region, in the help's language.
    assert.deepEqual(await spoken(page), {
      pictureName: 'Screen 1 of 5: the game\'s main play screen', live: 'vorwärts gehen',
    });
    assert.equal(await page.evaluate(() => document.getElementById('help-lines').lang), 'de');
    await page.keyboard.press('x');
    await settle(page);
    await expectPicture(page, 'keys-closed', shots.closed);
    assert.equal((await spoken(page)).live, '');
    await page.keyboard.press('PageUp');  // the pointer is in the upper half already
    await settle(page);
    await expectPicture(page, 'keys-page1', shots.page1);
    assert.equal((await spoken(page)).pictureName, 'Screen 2 of 5: the hero page');
    await page.keyboard.press('PageDown');  // to the lower half first
    await settle(page);
    await expectPicture(page, 'keys-page0', shots.page0);
    assert.equal((await spoken(page)).pictureName, 'Screen 1 of 5: the game\'s main play screen');
    // Held arrows move on with the key repeat; Enter held as long as a person
    // holds it: the help opens on its release.
    await page.keyboard.down('ArrowRight');
    for (let i = 0; i < 9; ++i) await page.keyboard.down('ArrowRight');  // the repeats, as a held key gives them
    await page.keyboard.up('ArrowRight');
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowDown');
    await page.keyboard.down('Enter');
    await new Promise((resolve) => setTimeout(resolve, 150));
    await page.keyboard.up('Enter');
    await settle(page);
    await expectPicture(page, 'keys-help-below', shots['help-below']);
    assert.equal((await spoken(page)).live, 'kämpfen');
    await page.keyboard.press('Escape');  // closes the help
    await settle(page);
    await page.keyboard.press('Escape');
    await waitFor('the end by Escape', async () => (await pageState(page)).ended, 3000);
    assert.equal((await spoken(page)).pictureName, 'The guide\'s picture');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the end and a restart, by keyboard alone; the program\'s options from the address', async () => {
    const reference = runHeadless('screen-guide', [
      `wait ${TITLE_HOLD_MS}`, 'snapshot title', `wait ${GUIDE_READY_MS - TITLE_HOLD_MS}`,
      'click left 250 60', `wait ${SETTLE_MS}`, 'snapshot english', 'key esc', 'wait 200', 'key esc', 'wait 200',
    ], { label: 'restart', args: ['--language', 'en'] });
    assert.equal(reference.status, 0, reference.stderr);
    const { page, errors } = await openGuide('?language=en');
    await settle(page, 20000);
    // Both buttons end it, as on the desktop: pressed in the same instant,
    // which a driven mouse cannot do, so as the events the browser sends then.
    const point = await pixelPoint(page, 160, 100);
    await page.evaluate(({ x, y }) => {
      const canvas = document.getElementById('picture');
      const event = (type, buttons) => new PointerEvent(type, {
        bubbles: true, cancelable: true, pointerId: 1, pointerType: 'mouse', clientX: x, clientY: y, buttons,
      });
      canvas.dispatchEvent(event('pointerdown', 3));
      canvas.dispatchEvent(event('pointerup', 0));
    }, point);
    await waitFor('the end', async () => (await pageState(page)).ended, 3000);
    // The offer to start again has the focus: Enter takes it.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
    await page.keyboard.press('Enter');
    await expectPicture(page, 'restarted-title', reference.snapshots.title, 6000);
    await settle(page, 20000);
    await click(page, 'left', 250, 60);
    await settle(page);
    await expectPicture(page, 'english-help', reference.snapshots.english);
    await page.keyboard.press('Escape');  // closes the help
    await settle(page);
    // Tab reaches the page's controls; Escape there still ends the guide.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'BUTTON');
    await page.keyboard.press('Escape');
    await waitFor('the end by Escape', async () => (await pageState(page)).ended, 3000);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
