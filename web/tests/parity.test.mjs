import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { StartServer, Launch, OpenPage, cell, root } from './harness.mjs';

// What the desktop window shows, walked through its widgets, and what its
// cells keep of typed and pasted texts (tests/gui/WindowTexts.cpp).
const tool = process.env.SEKIRAN_WINDOW_TEXTS || join(root, 'build-dev', 'tests', 'gui', 'window_texts');

let server, url, browser, desktop;
before(async () => {
  assert.ok(existsSync(tool), `${tool} is built by the dev preset`);
  desktop = JSON.parse(execFileSync(tool, { maxBuffer: 1 << 24, stdio: ['ignore', 'pipe', 'ignore'] }).toString());
  ({ server, url } = await StartServer());
  browser = await Launch();
});
after(async () => { await browser?.close(); server?.close(); });

// The page's counterpart of each "objectName.what" of the window's walk.
function PageTexts(keys) {
  const caption = (e) => (e.dataset.caption !== undefined && e.querySelector('label')) || e;
  const isPanel = (e) => e.matches('.panel, .title, #PanelJikkou');
  function Value(key) {
    const dot = key.indexOf('.');
    const id = key.slice(0, dot), what = key.slice(dot + 1);
    if (id === 'FormSekiran') return document.title;
    // The grid's cell editor is on its current cell, row 1 of the first data column.
    const editor = /^(StringGrid\w+)Editor$/.exec(id);
    if (editor) {
      const input = document.querySelector(`#${editor[1]} input[data-row="1"][data-col="1"]`);
      if (what === 'name') return input.getAttribute('aria-label');
      return what === 'description' ? input.getAttribute('aria-description') : input.value;
    }
    const e = document.getElementById(id);
    if (!e) return `<no element #${id}>`;
    let m;
    if ((m = /^header\.(\d+)$/.exec(what))) return document.getElementById(id + 'Header' + m[1]).textContent;
    if ((m = /^row\.(\d+)$/.exec(what))) return document.getElementById(id + 'Row' + m[1]).textContent;
    switch (what) {
    case 'text': return e.matches('input') ? e.value : caption(e).textContent;
    case 'key': return e.dataset.key ?? '';
    case 'tooltip': return e.title;
    // A panel's name is its caption's, as a label's is.
    case 'name':
      if (e.matches('.grid')) return e.querySelector('table').getAttribute('aria-label');
      return isPanel(e) ? caption(e).textContent.trim() : e.getAttribute('aria-label');
    case 'description': return e.getAttribute('aria-description');
    case 'checked': return e.getAttribute('aria-checked');
    case 'enabled': return String(!e.disabled);
    case 'separator': return String(e.getAttribute('role') === 'separator');
    case 'range': return `${e.min}-${e.max}`;
    case 'widths': return [...e.querySelectorAll('col')].map((c) => parseInt(c.style.width, 10)).join(',');
    default: return `<no ${what}>`;
    }
  }
  return Object.fromEntries(keys.map((key) => [key, Value(key)]));
}

test('every text, name, tooltip and key of the window stands in the page as the window shows it', async () => {
  const page = await OpenPage(browser, url);
  const keys = Object.keys(desktop.texts);
  // The walk reaches every kind of control.
  for (const key of ['SubMenuNew.key', 'ButtonRun.tooltip', 'EditJikkou.name', 'PanelStart.text',
    'StringGridProgram.header.3', 'StringGridMemory.row.255', 'StringGridProgramEditor.name', 'SpinEditStart.range'])
    assert.ok(keys.includes(key), key);
  const shown = await page.evaluate(PageTexts, keys);
  const differences = keys.filter((key) => shown[key] !== desktop.texts[key])
    .map((key) => `${key}: window ${JSON.stringify(desktop.texts[key])}, page ${JSON.stringify(shown[key])}`);
  assert.deepEqual(differences, []);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a program cell keeps of typed and pasted texts the bytes the window\'s cell keeps', async () => {
  const page = await OpenPage(browser, url);
  const hex = (bytes) => [...bytes].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join('');
  const differences = [];
  for (const c of desktop.cells) {
    if (c.held)
      await page.evaluate(([r, col, held]) => window.sekiranTest.SetCellBytes(r, col, held.match(/../g).map((x) => parseInt(x, 16))),
        [c.row, c.column, c.held]);
    await cell(page, c.row, c.column).click();
    await page.keyboard.press('End');
    if (c.kind === 'type') {
      await page.keyboard.type(c.text);
    } else {
      await page.evaluate((text) => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        document.activeElement.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      }, c.text);
    }
    const bytes = hex(await page.evaluate(([r, col]) => [...window.sekiranTest.CellBytes(r, col)], [c.row, c.column]));
    if (bytes !== c.bytes) differences.push(`${c.kind} ${JSON.stringify(c.text.slice(0, 40))}: window ${c.bytes}, page ${bytes}`);
  }
  assert.ok(desktop.cells.length >= 15);
  assert.deepEqual(differences, []);
  await page.context().close();
});

test('the page\'s own sources hold no Japanese text outside comments', () => {
  const web = join(root, 'web');
  const files = ['index.html', ...readdirSync(join(web, 'script')).map((f) => join('script', f))];
  // The one text the module cannot give: that the module itself did not load (LoadFailed).
  let inLoadFailed = false;
  const japanese = /[\u3000-\u30FF\u3400-\u9FFF\uFF00-\uFFEF]/;
  const found = [];
  for (const file of files) {
    const text = readFileSync(join(web, file), 'utf8').replace(/<!--[\s\S]*?-->/g, '').replace(/\/\*[\s\S]*?\*\//g, '');
    text.split('\n').forEach((line, i) => {
      if (line.startsWith('function LoadFailed(')) inLoadFailed = true;
      else if (line.startsWith('}')) inLoadFailed = false;
      const code = line.replace(/(^|[^:'"\\])\/\/.*$/, '$1');
      if (japanese.test(code) && !inLoadFailed) found.push(`${file}:${i + 1}: ${code.trim()}`);
    });
  }
  assert.deepEqual(found, []);
});
