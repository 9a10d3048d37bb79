import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { StartServer, Launch, OpenPage, Menu, Console, BoxText, AnswerBox, cell, TypeKeys } from './harness.mjs';

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

const steps = async (page) => Number((await Console(page)).steps);
const depth = (page) => page.evaluate(() => window.sekiranTest.RunDepth());

test('a run of a program that never ends goes on while the page answers, and Pause stops it', async () => {
  const page = await OpenPage(browser, url);
  await cell(page, 1, 1).click();
  await TypeKeys(page, 'J\t1');
  await Menu(page, 'MenuView', 'SubMenuHide');
  await page.locator('#ButtonStandBy').click();
  await page.locator('#ButtonRun').click();
  await page.waitForFunction(() => Number(document.getElementById('EditStep').value) > 1000000);
  // The menus open and close during the run, and the run goes on meanwhile.
  await page.locator('#MenuEdit').click();
  assert.equal(await page.locator('#MenuEditItems').isVisible(), true);
  const before = await steps(page);
  await page.waitForFunction((n) => Number(document.getElementById('EditStep').value) > n, before);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#MenuEditItems').isVisible(), false);
  // Run pressed during the run nests a second one; a pause ends the inner only.
  await page.locator('#ButtonRun').click();
  assert.equal(await depth(page), 2);
  await page.locator('#ButtonPause').click();
  await page.waitForFunction(() => window.sekiranTest.RunDepth() === 1);
  await page.locator('#ButtonPause').click();
  await page.waitForFunction(() => window.sekiranTest.RunDepth() === 0);
  const stopped = await steps(page);
  await page.waitForTimeout(100);
  assert.equal(await steps(page), stopped);
  // Paused, the console stays Ready at the next line.
  assert.equal((await Console(page)).line, '1');
  assert.equal(await page.locator('#ButtonRun').isEnabled(), true);
  assert.equal(stopped % 1000, 0);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a step\'s failures: the operand message stops, a range error keeps the console Ready', async () => {
  const page = await OpenPage(browser, url);
  await cell(page, 1, 1).click();
  await TypeKeys(page, 'I\t0');
  await page.locator('#ButtonStandBy').click();
  await page.locator('#ButtonTrace').click();
  assert.deepEqual(await BoxText(page), { caption: 'Sekiran', text: '不適切なオペランド' });
  assert.equal(await page.locator('#Boxes .icon').count(), 0);
  await AnswerBox(page, 'OK');
  assert.equal(await page.locator('#ButtonStandBy').isEnabled(), true);

  await cell(page, 255, 1).click();
  await TypeKeys(page, 'I\t3');
  await page.locator('#SpinEditStart').fill('255');
  await page.locator('#ButtonStandBy').click();
  await page.locator('#ButtonTrace').click();
  assert.deepEqual(await BoxText(page), { caption: 'Sekiran', text: '範囲チェックエラー.' });
  await AnswerBox(page, 'OK');
  assert.deepEqual(await Console(page), { line: '255', steps: '0' });
  assert.equal(await page.locator('#StringGridMemory input[data-row="3"]').inputValue(), '         1');
  assert.equal(await page.locator('#ButtonTrace').isEnabled(), true);
  await page.context().close();
});
