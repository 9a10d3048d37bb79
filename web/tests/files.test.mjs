import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, writeFile, mkdtemp } from 'node:fs/promises';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { StartServer, Launch, OpenPage, OpenFile, PrepareWith, RunToEnd, Console, Holes, Menu, BoxText, AnswerBox, cell, root }
  from './harness.mjs';

let server, url, browser, page, scratch;
before(async () => {
  ({ server, url } = await StartServer());
  browser = await Launch();
  page = await OpenPage(browser, url);
  scratch = await mkdtemp(join(tmpdir(), 'sekiran-web-'));
});
after(async () => { await browser?.close(); server?.close(); });

// The README's examples with stones a, b, c, d in holes 1..4: the holes and
// steps its table gives.
const examples = [
  ['add.sek', [3, 2], ['0', '5'], 3 * 3 + 2],
  ['clear.sek', [4], ['0'], 2 * 4 + 2],
  ['copy.sek', [3, 5, 2], ['3', '3', '0'], 7 * 3 + 2 * 5 + 2 * 2 + 8],
  ['multiply.sek', [3, 4, 5, 2], ['0', '4', '12', '0'], 7 * 12 + 5 * 3 + 2 * 5 + 2 * 2 + 6],
  ['compare.sek', [5, 3, 0, 0, 0], ['2', '0', '1', '0', '0'], 3 * 3 + 6],
  ['compare.sek', [2, 2, 0, 0, 0], ['0', '0', '0', '0', '1'], 3 * 2 + 5],
  ['halve.sek', [7, 0, 0], ['0', '3', '1'], 4 * 3 + 4],
];

test('each example opened from its file gives the README\'s result', async () => {
  // The display off runs each one within one slice.
  await Menu(page, 'MenuView', 'SubMenuHide');
  for (const [file, stones, expected, steps] of examples) {
    await OpenFile(page, join(root, 'examples', file));
    assert.equal(await page.locator('#PanelProgramTop').textContent(), `プログラム（${file}）`);
    await Menu(page, 'MenuEdit', 'SubMenuClear');
    await PrepareWith(page, Object.fromEntries(stones.map((s, i) => [i + 1, s])));
    await RunToEnd(page);
    assert.deepEqual(await Holes(page, expected.length), expected, file);
    assert.equal((await Console(page)).steps, String(steps), file);
  }
});

test('Save of an opened example writes the bytes of its file', async () => {
  const file = join(root, 'examples', 'multiply.sek');
  await OpenFile(page, file);
  // Save writes nothing for an unchanged program; a typed character that
  // changes nothing marks it changed.
  await cell(page, 1, 3).click();
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  const download = page.waitForEvent('download');
  await Menu(page, 'MenuFile', 'SubMenuSave');
  const saved = await download;
  assert.equal(saved.suggestedFilename(), 'multiply.sek');
  const path = join(scratch, 'saved.sek');
  await saved.saveAs(path);
  assert.deepEqual(await readFile(path), await readFile(file));
  assert.equal(await page.evaluate(() => document.getElementById('Boxes').hidden), true);
});

test('the module keeps no file once it is read or written', async () => {
  // Five opens of a 10 MB file, and a save of what the last one read.
  const large = Buffer.concat([Buffer.from('I\t1\t'), Buffer.alloc(10 << 20, 'A')]);
  for (let i = 0; i < 5; ++i) {
    const path = join(scratch, `large${i}.sek`);
    await writeFile(path, large);
    await OpenFile(page, path);
    assert.deepEqual(await page.evaluate(() => window.sekiranTest.ModuleFiles()), []);
  }
  await cell(page, 1, 1).click();
  await page.keyboard.press('Enter');
  const download = page.waitForEvent('download');
  await Menu(page, 'MenuFile', 'SubMenuSave');
  await download;
  assert.deepEqual(await page.evaluate(() => window.sekiranTest.ModuleFiles()), []);
});

test('a file whose lines end in LF reads as lines', async () => {
  const path = join(scratch, 'lf.sek');
  await writeFile(path, 'I\t1\nI\t1\tsecond\nJ\t.-2\n');
  await OpenFile(page, path);
  assert.deepEqual(await Promise.all([cell(page, 2, 1), cell(page, 2, 3), cell(page, 3, 2)].map((c) => c.inputValue())),
    ['I', 'second', '.-2']);
});

test('a file the reader refuses gives the window\'s message, and what was read stays', async () => {
  const cases = [
    ['long.sek', Buffer.concat([Buffer.from('I\t1\r\n'), Buffer.alloc(300, 'A'), Buffer.from('\r\n')]), '整数のオーバーフロー.'],
    ['lines.sek', Buffer.from('I\t1\r\n'.repeat(256)), '整数のオーバーフロー.'],
  ];
  for (const [name, bytes, message] of cases) {
    const path = join(scratch, name);
    await writeFile(path, bytes);
    await OpenFile(page, path);
    await page.locator('#Boxes .box').waitFor();
    assert.deepEqual(await BoxText(page), { caption: 'Sekiran', text: message }, name);
    await AnswerBox(page, 'OK');
    assert.equal(await cell(page, 1, 1).inputValue(), 'I', name);
    assert.equal(await page.locator('#PanelProgramTop').textContent(), `プログラム（${name}）`);
  }
});

test('a program dropped onto the page opens', async () => {
  const bytes = [...(await readFile(join(root, 'examples', 'halve.sek')))];
  const data = await page.evaluateHandle((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'halve.sek'));
    return transfer;
  }, bytes);
  await page.dispatchEvent('#FormSekiran', 'drop', { dataTransfer: data });
  await page.waitForFunction(() => document.getElementById('PanelProgramTop').textContent === 'プログラム（halve.sek）');
  assert.equal(await cell(page, 2, 1).inputValue(), 'D');
  assert.deepEqual(page.errors, []);
});

test('with the File System Access API, Save writes back to the opened file and, after Save As, to the chosen one', async () => {
  const file = join(root, 'examples', 'add.sek');
  const bytes = [...(await readFile(file))];
  const picking = await OpenPage(browser, url, {
    pickers: true,
    arg: bytes,
    init: (bytes) => {
      // Handles that keep what is written to them, in place of the browser's dialogs.
      window.written = [];
      const Handle = (name, content) => ({
        name, kind: 'file',
        async getFile() { return new File([new Uint8Array(content)], name); },
        async requestPermission() { return 'granted'; },
        async createWritable() {
          const parts = [];
          return { async write(b) { parts.push(...new Uint8Array(await new Blob([b]).arrayBuffer())); },
            async close() { window.written.push([name, parts]); } };
        },
      });
      window.showOpenFilePicker = async () => [Handle('add.sek', bytes)];
      window.showSaveFilePicker = async () => Handle('chosen.sek', []);
    },
  });
  picking.on('download', () => assert.fail('a download'));
  const written = async (n) => {
    await picking.waitForFunction((n) => window.written.length === n, n);
    return picking.evaluate(() => window.written.at(-1));
  };
  await Menu(picking, 'MenuFile', 'SubMenuOpen');
  await picking.waitForFunction(() => document.getElementById('PanelProgramTop').textContent === 'プログラム（add.sek）');
  await cell(picking, 1, 1).click();
  await picking.keyboard.press('Enter');
  await Menu(picking, 'MenuFile', 'SubMenuSave');
  assert.deepEqual(await written(1), ['add.sek', bytes]);

  await Menu(picking, 'MenuFile', 'SubMenuSaveAs');
  assert.deepEqual(await written(2), ['chosen.sek', bytes]);
  assert.equal(await picking.locator('#PanelProgramTop').textContent(), 'プログラム（chosen.sek）');
  await cell(picking, 1, 1).click();
  await picking.keyboard.press('End');
  await picking.keyboard.type('x');
  await Menu(picking, 'MenuFile', 'SubMenuSave');
  const [name, content] = await written(3);
  assert.equal(name, 'chosen.sek');
  assert.deepEqual(content.slice(0, 3), [...Buffer.from('/x\t')]);
  await picking.context().close();
});
