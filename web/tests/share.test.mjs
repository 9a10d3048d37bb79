import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { StartServer, Launch, OpenPage, OpenFile, Menu, BoxText, AnswerBox, Holes, cell, hole, root } from './harness.mjs';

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
