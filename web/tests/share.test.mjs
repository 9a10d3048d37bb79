import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { deflateRawSync, createDeflateRaw } from 'node:zlib';
import { StartServer, Launch, OpenPage, OpenFile, Menu, BoxText, AnswerBox, Holes, cell, hole, root, value } from './harness.mjs';

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

const programText = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#StringGridProgram input')].map((i) => i.value).join('|'));

test('a Share link opened in a new page gives the same program and stones, as a changed New program', async () => {
  const page = await OpenPage(browser, url);
  await OpenFile(page, join(root, 'examples', 'multiply.sek'));
  for (const [h, count] of [[1, 3], [2, 4000000000]]) {
    await hole(page, h).click();
    await page.keyboard.type(String(count));
  }
  await cell(page, 1, 1).click();
  await Menu(page, 'MenuFile', 'SubMenuShare');
  await page.locator('#Boxes .box').waitFor();
  const link = await page.evaluate(() => location.href);
  assert.match(link, /#zp=[A-Za-z0-9_-]+&m=1:3,2:4000000000$/);
  await AnswerBox(page, 'OK');

  const shared = await OpenPage(browser, link.slice(0, link.indexOf('#')), { hash: link.slice(link.indexOf('#') + 1) });
  assert.equal(await programText(shared), await programText(page));
  assert.deepEqual(await Holes(shared, 3), ['3', '4000000000', '0']);
  assert.equal(await shared.locator('#PanelProgramTop').textContent(), 'プログラム（New.sek）');
  // Changed, so Save asks for a name: a download here.
  const download = shared.waitForEvent('download');
  await Menu(shared, 'MenuFile', 'SubMenuSave');
  assert.equal((await download).suggestedFilename(), 'New.sek');
  await shared.context().close();
  await page.context().close();
});

test('a link that does not decode gives a clear message and an empty program', async () => {
  for (const hash of ['zp=not*base64', 'zp=AAAA', 'p=SQkx&m=300:1', 'x=1']) {
    const page = await OpenPage(browser, url, { hash });
    await page.locator('#Boxes .box').waitFor();
    assert.deepEqual(await BoxText(page), { caption: 'Sekiran', text: 'リンクからプログラムを読めませんでした。空のプログラムで始めます。' }, hash);
    await AnswerBox(page, 'OK');
    assert.equal((await programText(page)).replace(/\|/g, ''), '', hash);
    await page.context().close();
  }
});

const badLink = { caption: 'Sekiran', text: 'リンクからプログラムを読めませんでした。空のプログラムで始めます。' };
const base64 = (bytes) => Buffer.from(bytes).toString('base64url');
// 256 MiB of zeros, deflated: about 250 KB.
async function ZerosBomb() {
  const deflate = createDeflateRaw({ level: 9 });
  const parts = [];
  deflate.on('data', (part) => parts.push(part));
  const done = new Promise((resolve) => deflate.on('end', resolve));
  const zeros = Buffer.alloc(1 << 20);
  for (let i = 0; i < 256; ++i) if (!deflate.write(zeros)) await new Promise((resolve) => deflate.once('drain', resolve));
  deflate.end();
  await done;
  return Buffer.concat(parts);
}

test('a link that inflates past the largest program stops there with the bad-link message', async () => {
  // 64 MiB of program lines would read as the 256-line overflow if inflated whole, zeros as a field too long.
  const lines = deflateRawSync(Buffer.from('I\t1\r\n'.repeat(64 << 18)), { level: 9 });
  const page = await OpenPage(browser, url, { hash: 'zp=' + base64(lines) });
  await page.locator('#Boxes .box').waitFor();
  assert.deepEqual(await BoxText(page), badLink);
  await AnswerBox(page, 'OK');
  // The browser itself takes its time over an address of this length.
  const zeros = 'zp=' + base64(await ZerosBomb());
  await page.evaluate((hash) => { location.hash = hash; }, zeros);
  await page.locator('#Boxes .box').waitFor({ timeout: 120000 });
  assert.deepEqual(await BoxText(page), badLink);
  await page.context().close();
});

test('a link the reader stops short on opens what it read as a changed program', async () => {
  const page = await OpenPage(browser, url, { hash: 'p=' + base64(Buffer.from('I\t1\r\n'.repeat(256))) });
  await page.locator('#Boxes .box').waitFor();
  assert.deepEqual(await BoxText(page), { caption: 'Sekiran', text: '整数のオーバーフロー.' });
  await AnswerBox(page, 'OK');
  assert.equal(await value(cell(page, 255, 1)), 'I');
  await Menu(page, 'MenuFile', 'SubMenuNew');
  assert.deepEqual(await BoxText(page), { caption: '確認', text: '現在のプログラムを保存しますか' });
  await page.context().close();
});

test('Share takes in the stones typed but not yet taken in', async () => {
  const page = await OpenPage(browser, url);
  await hole(page, 1).click();
  await page.keyboard.type('3');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.type('4');
  await Menu(page, 'MenuFile', 'SubMenuShare');
  await page.locator('#Boxes .box').waitFor();
  assert.match(await page.evaluate(() => location.href), /&m=1:3,2:4$/);
  assert.deepEqual(await Holes(page, 2), ['3', '4']);
  await page.context().close();
});

test('the share box says copied only when the link was copied, and fits the window', async () => {
  for (const [viewport, permissions] of [[{ width: 1366, height: 768 }, []], [{ width: 390, height: 844 }, []],
    [{ width: 1366, height: 768 }, ['clipboard-read', 'clipboard-write']]]) {
    const page = await OpenPage(browser, url, { context: { viewport, permissions } });
    await OpenFile(page, join(root, 'examples', 'multiply.sek'));
    // A link of some 500 characters, longer than the widest window.
    for (let h = 1; h <= 36; ++h) {
      await hole(page, h).click();
      await page.keyboard.insertText(String(4000000000 + h));
    }
    await Menu(page, 'MenuFile', 'SubMenuShare');
    await page.locator('#Boxes .box').waitFor();
    const link = await page.evaluate(() => location.href);
    const { text } = await BoxText(page);
    const copied = permissions.length > 0;
    assert.equal(text.includes('コピー済み'), copied, `${viewport.width} ${permissions}`);
    assert.ok(text.endsWith(link));
    if (copied) assert.equal(await page.evaluate(() => navigator.clipboard.readText()), link);
    const box = await page.locator('#Boxes .box').boundingBox();
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width && box.y + box.height <= viewport.height,
      `${viewport.width}: ${JSON.stringify(box)}`);
    await page.context().close();
  }
});

test('a link opened in the same tab opens, after the save question when the program is changed', async () => {
  const page = await OpenPage(browser, url);
  await page.evaluate((hash) => { location.hash = hash; }, 'p=' + base64(Buffer.from('J\t1\r\n')));
  await page.waitForFunction(() => document.querySelector('#StringGridProgram input').value === 'J');
  await cell(page, 1, 3).click();
  await page.keyboard.type('x');
  await page.evaluate((hash) => { location.hash = hash; }, 'p=' + base64(Buffer.from('I\t2\r\n')));
  await page.locator('#Boxes .box').waitFor();
  assert.deepEqual(await BoxText(page), { caption: '確認', text: '現在のプログラムを保存しますか' });
  await AnswerBox(page, 'いいえ(N)');
  await page.waitForFunction(() => document.querySelector('#StringGridProgram input').value === 'I');
  assert.deepEqual([await value(cell(page, 1, 2)), await value(cell(page, 1, 3))], ['2', '']);
  await page.context().close();
});
