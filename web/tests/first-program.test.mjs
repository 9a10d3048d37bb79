import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { StartServer, Launch, OpenPage, cell, hole, value, requests, TypeKeys } from './harness.mjs';

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

test('the first program typed with real keys adds hole 2 into hole 1', async () => {
  const page = await OpenPage(browser, url);
  assert.equal(await page.locator('#PanelProgramTop').textContent(), 'プログラム（New.sek）');
  assert.equal(await value(page.getByLabel('実行行', { exact: true })), '1234567890');
  assert.equal(await value(hole(page, 1)), '         0');
  assert.ok(await page.locator('#ButtonClose').evaluate((b) => b === document.activeElement));
  for (const name of ['１行実行 (T)', '連続実行 (R)', '一時停止 (P)'])
    assert.ok(await page.getByRole('button', { name }).isDisabled(), name);

  await cell(page, 1, 1).click();
  await TypeKeys(page, 'D\t2\ttake a stone\tJ\t5\t\tI\t1\t\tJ\t1');
  await hole(page, 1).click();
  await page.keyboard.type('3');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.type('4');
  assert.equal(await value(hole(page, 1)), '3');
  await page.getByRole('button', { name: '開始準備 (S)' }).click();
  assert.equal(await value(hole(page, 1)), '         3');
  assert.equal(await value(page.getByLabel('実行行', { exact: true })), '        1');
  assert.equal(await value(page.getByLabel('ステップ', { exact: true })), '        0');
  await page.getByRole('button', { name: '連続実行 (R)' }).click();
  await page.waitForFunction(() => !document.getElementById('ButtonStandBy').disabled);
  assert.equal(await value(hole(page, 1)), '         7');
  assert.equal(await value(hole(page, 2)), '         0');
  assert.equal(await value(page.getByLabel('実行行', { exact: true })), '        5');
  assert.equal(await value(page.getByLabel('ステップ', { exact: true })), '       14');
  assert.equal(await cell(page, 1, 3).inputValue(), 'take a stone');
  assert.equal(await page.locator('#ExecMark').getAttribute('data-row'), '5');
  assert.deepEqual(page.errors, []);
  // Nothing but the page's own files was asked for.
  assert.deepEqual([...new Set(requests)].sort(), ['/', '/core.js', '/core.wasm', '/sekiran.js']);
  await page.context().close();
});
