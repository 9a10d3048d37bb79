import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { StartServer, Launch, OpenPage, Menu, BoxText, AnswerBox, Holes, cell, hole, TypeKeys } from './harness.mjs';

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

const question = { caption: '確認', text: '現在のプログラムを保存しますか' };
const programText = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#StringGridProgram input')].map((i) => i.value).join('|').replace(/\|+$/, ''));

test('New with a changed program asks the save question, with its answers', async () => {
  const page = await OpenPage(browser, url);
  // Unchanged: New asks nothing.
  await Menu(page, 'MenuFile', 'SubMenuNew');
  assert.equal(await BoxText(page), null);

  await cell(page, 1, 1).click();
  await TypeKeys(page, 'I\t1');
  await Menu(page, 'MenuFile', 'SubMenuNew');
  assert.deepEqual(await BoxText(page), question);
  assert.deepEqual(await page.locator('#Boxes button').allTextContents(), ['はい(Y)', 'いいえ(N)', 'キャンセル']);
  assert.ok(await page.locator('#Boxes button').first().evaluate((b) => b === document.activeElement));
  await page.keyboard.press('Escape');
  assert.equal(await programText(page), 'I|1');

  // Yes on a program of no file is Save As: here a download named New.sek.
  await Menu(page, 'MenuFile', 'SubMenuNew');
  const download = page.waitForEvent('download');
  await AnswerBox(page, 'はい(Y)');
  assert.equal((await download).suggestedFilename(), 'New.sek');
  await page.waitForFunction(() => document.querySelector('#StringGridProgram input').value === '');
  assert.equal(await BoxText(page), null);

  // No discards; the memory keeps its counts.
  await hole(page, 4).click();
  await page.keyboard.type('9');
  await cell(page, 2, 3).click();
  await page.keyboard.type('x');
  await Menu(page, 'MenuFile', 'SubMenuNew');
  await page.keyboard.press('n');
  await page.waitForFunction(() => document.querySelector('#StringGridProgram input[data-row="2"][data-col="3"]').value === '');
  assert.equal((await Holes(page, 4))[3], '9');
  // The program table's current cell is line 1's operation again.
  assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.row, document.activeElement.dataset.col]), ['1', '1']);
  assert.equal(await page.locator('#PanelProgramTop').textContent(), 'プログラム（New.sek）');
  await page.context().close();
});

test('Edit inserts and deletes at the current row; a paste keeps its first line, without a TAB', async () => {
  const page = await OpenPage(browser, url);
  await cell(page, 1, 1).click();
  await TypeKeys(page, 'I\t1\t\tD\t2');
  await cell(page, 2, 2).click();
  await Menu(page, 'MenuEdit', 'SubMenuInsert');
  assert.equal(await programText(page), 'I|1|||||D|2');
  await Menu(page, 'MenuEdit', 'SubMenuDelete');
  assert.equal(await programText(page), 'I|1||D|2');

  await cell(page, 3, 2).click();
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '1\t2\r\nsecond line');
    document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  });
  assert.equal(await cell(page, 3, 2).inputValue(), '12');
  await page.context().close();
});
