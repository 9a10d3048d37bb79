import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { StartServer, Launch, OpenPage, BoxText, AnswerBox, root } from './harness.mjs';

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

// Opens the page with `prepare(context, page)` done first, and waits until its start has failed.
async function OpenFailing(prepare) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await prepare(context, page);
  await page.goto(url);
  await page.waitForFunction(() => window.sekiranTest?.failed === true);
  return { page, errors };
}

test('a module that does not load says so and leaves every control disabled', async () => {
  const blocked = (context) => context.route('**/core.js', (route) => route.abort('blockedbyclient'));
  const refused = (context, page) => page.addInitScript(() => {
    const refuse = async () => { throw new WebAssembly.CompileError('WebAssembly refused'); };
    WebAssembly.instantiate = refuse;
    WebAssembly.instantiateStreaming = refuse;
  });
  for (const [name, prepare] of [['blocked core.js', blocked], ['WebAssembly refused', refused]]) {
    const { page, errors } = await OpenFailing(prepare);
    const message = page.getByRole('alert');
    assert.match(await message.textContent(), /^計算器の本体（core\.js）を読み込めませんでした。/, name);
    assert.equal(await message.isVisible(), true, name);
    const enabled = await page.evaluate(() =>
      [...document.querySelectorAll('button, input')].filter((c) => !c.disabled).map((c) => c.id || c.dataset.row));
    assert.deepEqual(enabled, [], name);
    assert.deepEqual(errors, [], name);
    await page.context().close();
  }
});

test('an error a handler meets is shown in the error box, as the window shows it', async () => {
  // The user's file cannot be read: through the file input and through a drop.
  const page = await OpenPage(browser, url, {
    init: () => { File.prototype.arrayBuffer = () => Promise.reject(new Error('ファイルを読めません')); },
  });
  const chooser = page.waitForEvent('filechooser');
  await page.locator('#MenuFile').click();
  await page.locator('#SubMenuOpen').click();
  await (await chooser).setFiles(join(root, 'examples', 'add.sek'));
  await page.locator('#Boxes .box').waitFor();
  assert.deepEqual(await BoxText(page), { caption: 'Sekiran', text: 'ファイルを読めません.' });
  await AnswerBox(page, 'OK');

  const data = await page.evaluateHandle(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(['I\t1'], 'dropped.sek'));
    return transfer;
  });
  await page.dispatchEvent('#FormSekiran', 'drop', { dataTransfer: data });
  await page.locator('#Boxes .box').waitFor();
  assert.deepEqual(await BoxText(page), { caption: 'Sekiran', text: 'ファイルを読めません.' });
  await AnswerBox(page, 'OK');
  assert.equal(await page.locator('#PanelProgramTop').textContent(), 'プログラム（New.sek）');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
