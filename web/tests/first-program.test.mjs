import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { StartServer, Launch, OpenPage, Menu, BoxText, cell, hole, value, requests, TypeKeys, site } from './harness.mjs';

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
  // The progress display left the program table's focus on the line that runs next.
  assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.row, document.activeElement.dataset.col]), ['5', '1']);
  assert.deepEqual(page.errors, []);
  // Nothing but the page's own files was asked for.
  assert.deepEqual([...new Set(requests)].sort(), ['/', '/core.js', '/sekiran.js']);
  await page.context().close();
});

test('the page carries the window\'s accessible names, and its keys work as the window\'s', async () => {
  const page = await OpenPage(browser, url);
  for (const [role, name] of [['grid', 'プログラム（New.sek）'], ['grid', 'メモリー'], ['spinbutton', '開始行'], ['textbox', '実行行'],
    ['textbox', 'ステップ'], ['textbox', 'ステップずつ'], ['button', '開始準備 (S)'], ['button', '終了'], ['columnheader', '動作'],
    ['columnheader', '石の数']])
    assert.equal(await page.getByRole(role, { name, exact: true }).count(), 1, `${role} ${name}`);
  // Tab goes through the console in the window's order, passing disabled
  // buttons, then into the memory table.
  const focused = () => page.evaluate(() => document.activeElement.id || window.sekiranTest.ColumnOf(document.activeElement));
  const order = [];
  for (let i = 0; i < 6; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  assert.deepEqual(order, ['SpinEditStart', 'EditGyouNo', 'EditStep', 'EditJikkou', 'ButtonStandBy', 'memory']);
  await page.locator('#ButtonClose').focus();
  // F6 goes from the console to the program table, the memory table and back.
  const column = () => page.evaluate(() => window.sekiranTest.ColumnOf(document.activeElement));
  for (const expected of ['program', 'memory', 'console']) {
    await page.keyboard.press('F6');
    assert.equal(await column(), expected);
  }
  // Into the console it lands on the start line, not on 終了, which Enter would press.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'SpinEditStart');
  await page.keyboard.press('Shift+F6');
  assert.equal(await column(), 'memory');
  // Alt+S presses Prepare without moving the focus, so the typed count
  // stays typed; Enter on the focused One line button steps.
  await page.keyboard.type('5');
  await page.keyboard.press('Alt+S');
  assert.equal(await column(), 'memory');
  assert.equal(await value(hole(page, 1)), '5');
  assert.equal(await value(page.getByLabel('実行行', { exact: true })), '        1');
  await page.locator('#ButtonTrace').focus();
  assert.equal(await value(hole(page, 1)), '         5');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#ButtonStandBy').isEnabled(), true);
  // Alt+E opens the Edit menu, I inserts a line at the current row.
  await cell(page, 1, 1).click();
  await page.keyboard.type('I');
  await page.keyboard.press('Alt+E');
  assert.equal(await page.locator('#MenuEditItems').isVisible(), true);
  await page.keyboard.press('i');
  assert.equal(await page.locator('#MenuEditItems').isVisible(), false);
  assert.deepEqual([await value(cell(page, 1, 1)), await value(cell(page, 2, 1))], ['', 'I']);
  assert.equal(await column(), 'program');
  await page.context().close();
});

test('the built folder runs from file:', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(pathToFileURL(join(site, 'index.html')).href);
  await page.waitForFunction(() => window.sekiranTest?.ready === true);
  await Menu(page, 'MenuFile', 'SubMenuNew');
  assert.equal(await BoxText(page), null);
  await context.close();
});
