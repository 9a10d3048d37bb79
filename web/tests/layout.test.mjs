import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { StartServer, Launch, OpenPage } from './harness.mjs';

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

// Window sizes in device pixels at a zoom: the page sees the size divided by it.
const windows = [
  [390, 844, 1], [820, 1180, 1], [1366, 768, 1], [320, 480, 1],
  [1366, 768, 1.5], [1366, 768, 2], [820, 1180, 2], [640, 960, 2],
];

// Each control of the console and each caption's text: its box, and the box it must stay inside.
function Boxes() {
  const box = (r) => ({ left: r.left + scrollX, top: r.top + scrollY, right: r.right + scrollX, bottom: r.bottom + scrollY });
  const out = [];
  for (const c of document.querySelectorAll('#PanelMain button, #PanelMain input, #MainMenu .menu-title'))
    out.push({ name: c.id, ...box(c.getBoundingClientRect()) });
  for (const label of document.querySelectorAll('#PanelMain label, #PanelConsole')) {
    // The caption's characters as drawn, its blanks aside.
    const text = label.firstChild;
    const start = text.data.search(/[^\s　]/), end = text.data.replace(/[\s　]+$/, '').length;
    const range = document.createRange();
    range.setStart(text, start);
    range.setEnd(text, end);
    out.push({ name: label.id || `label ${text.data.trim()}`, ...box(range.getBoundingClientRect()), inside: box(label.getBoundingClientRect()) });
  }
  const column = box(document.getElementById('PanelMain').getBoundingClientRect());
  return { out, column, page: { width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight } };
}

test('no control overlaps another or a caption, and each stays in its column, at any window size and zoom', async () => {
  for (const [width, height, zoom] of windows) {
    const viewport = { width: Math.round(width / zoom), height: Math.round(height / zoom) };
    const page = await OpenPage(browser, url, { context: { viewport, deviceScaleFactor: zoom } });
    const where = `${width}×${height} at ${zoom * 100} %`;
    const { out, column, page: size } = await page.evaluate(Boxes);
    const overlaps = [];
    for (let i = 0; i < out.length; ++i) {
      const a = out[i];
      if (a.inside && (a.left < a.inside.left - 0.5 || a.right > a.inside.right + 0.5)) overlaps.push(`${a.name} leaves its caption's box`);
      if (!a.name.startsWith('Menu') && (a.left < column.left - 0.5 || a.right > column.right + 0.5 || a.top < column.top - 0.5
        || a.bottom > column.bottom + 0.5)) overlaps.push(`${a.name} leaves the console`);
      if (a.right > size.width + 0.5 || a.bottom > size.height + 0.5) overlaps.push(`${a.name} leaves the page`);
      for (let j = i + 1; j < out.length; ++j) {
        const b = out[j];
        const x = Math.min(a.right, b.right) - Math.max(a.left, b.left), y = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        if (x > 0.5 && y > 0.5) overlaps.push(`${a.name} and ${b.name}`);
      }
    }
    assert.deepEqual(overlaps, [], where);
    // The window's layout: 483 and 225 pixels for the tables, the console at least 200 of 908 in all.
    const widths = await page.evaluate(() => ['PanelProgram', 'PanelMemory', 'PanelMain'].map((id) =>
      document.getElementById(id).getBoundingClientRect().width));
    assert.deepEqual(widths.slice(0, 2), [483, 225], where);
    assert.ok(widths[2] >= 200, where);
    await page.context().close();
  }
});
