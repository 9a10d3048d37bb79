import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { StartServer, Launch, OpenPage, Menu, BoxText, cell, hole, value } from './harness.mjs';

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

test('a memory cell shows the count its hole holds once the typed texts are taken in', async () => {
  const page = await OpenPage(browser, url);
  // Full-width digits as an input method gives them, a trailing blank,
  // letters, an empty cell and a typed 0 all leave the hole at 0; 7 is 7.
  const typed = ['１２', '5 ', 'abc', '', '0', '7'];
  for (const [i, text] of typed.entries()) {
    await hole(page, i + 1).click();
    if (text) await page.keyboard.type(text); else await page.keyboard.press('Backspace');
  }
  assert.equal(await value(hole(page, 1)), '１２');
  await page.locator('#ButtonStandBy').click();
  const shown = await Promise.all(typed.map((_, i) => value(hole(page, i + 1))));
  assert.deepEqual(shown, ['         0', '         0', '         0', '         0', '         0', '         7']);

  // Typed but not taken in, then cleared: the cell shows the cleared count.
  await hole(page, 1).click();
  await page.keyboard.type('5');
  await Menu(page, 'MenuEdit', 'SubMenuClear');
  assert.deepEqual([await value(hole(page, 1)), await value(hole(page, 6))], ['         0', '         0']);
  await page.context().close();
});

// Each way a text reaches a program cell without a key the page knows.
const inputs = {
  'an input method\'s text alone (no key event)': async (page) => page.keyboard.insertText('I'),
  'a phone keyboard\'s Unidentified key': async (page) => page.evaluate(() => {
    const input = document.activeElement;
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', bubbles: true }));
    input.value += 'I';
    input.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: 'I', bubbles: true }));
  }),
  'voice or handwriting, an input event alone': async (page) => page.evaluate(() => {
    const input = document.activeElement;
    input.value = 'I';
    input.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText', bubbles: true }));
  }),
};

test('a cell changed on a touch screen without keys marks the program changed and stops the console', async () => {
  for (const [name, type] of Object.entries(inputs)) {
    const page = await OpenPage(browser, url, { context: { hasTouch: true } });
    await page.locator('#ButtonStandBy').click();
    assert.equal(await page.locator('#ButtonTrace').isEnabled(), true, name);
    const target = cell(page, 1, 1);
    await target.scrollIntoViewIfNeeded();
    const box = await target.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await type(page);
    assert.equal(await value(target), 'I', name);
    assert.equal(await page.locator('#ButtonTrace').isDisabled(), true, name);
    await Menu(page, 'MenuFile', 'SubMenuNew');
    assert.deepEqual(await BoxText(page), { caption: '確認', text: '現在のプログラムを保存しますか' }, name);
    await page.context().close();
  }
});
