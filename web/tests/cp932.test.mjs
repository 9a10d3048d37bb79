import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { StartServer, Launch, OpenPage, root } from './harness.mjs';

// The desktop build's table (tests/text/Cp932Table.cpp).
const tool = process.env.SEKIRAN_CP932_TABLE || join(root, 'build-dev', 'tests', 'text', 'cp932_table');

let server, url, browser;
before(async () => { ({ server, url } = await StartServer()); browser = await Launch(); });
after(async () => { await browser?.close(); server?.close(); });

test('the page converts CP932 as the desktop build does, over every code', async () => {
  assert.ok(existsSync(tool), `${tool} is built by the dev preset`);
  const decode = [], encode = [];
  for (const line of execFileSync(tool, { maxBuffer: 1 << 24 }).toString().trim().split('\n')) {
    const [kind, a, b] = line.split(' ');
    (kind === 'D' ? decode : encode).push([a, b]);
  }
  assert.equal(decode.length, 9795);
  const page = await OpenPage(browser, url);
  const differences = await page.evaluate(({ decode, encode }) => {
    const sjis = window.sekiranTest.ShiftJis;
    const hex = (bytes) => [...bytes].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join('');
    const bytesOf = (h) => Uint8Array.from(h.match(/../g), (x) => parseInt(x, 16));
    const out = [];
    for (const [bytes, code] of decode) {
      const text = sjis.Decode(bytesOf(bytes));
      if (text.codePointAt(0) !== parseInt(code, 16) || text.length !== 1) out.push(`decode ${bytes}: ${text}`);
    }
    const encoded = new Map(encode.map(([code, bytes]) => [parseInt(code, 16), bytes]));
    for (let c = 1; c < 0x10000; ++c) {
      if (c >= 0xD800 && c < 0xE000) continue;
      const want = encoded.get(c) ?? '3F';
      const got = hex(sjis.Encode(String.fromCodePoint(c)));
      if (got !== want) out.push(`encode U+${c.toString(16)}: ${got}, not ${want}`);
    }
    return out;
  }, { decode, encode });
  assert.deepEqual(differences.slice(0, 20), []);
  await page.context().close();
});

test('bytes that are not CP932 decode as the desktop build decodes them, one U+FFFD per byte', async () => {
  // A lone lead byte, an undefined pair, 0x80 and 0xFD..0xFF, an ASCII trail after an undefined lead.
  const fixtures = ['82', '8580', '80', 'FDFEFF', '8541', 'A0', '41EF40', '889F82'];
  const page = await OpenPage(browser, url);
  for (const hex of fixtures) {
    const desktop = execFileSync(tool, [hex]).toString().trim().split('\n').map((c) => parseInt(c, 16));
    const web = await page.evaluate((hex) => [...window.sekiranTest.ShiftJis.Decode(
      Uint8Array.from(hex.match(/../g), (x) => parseInt(x, 16)))].map((c) => c.codePointAt(0)), hex);
    assert.deepEqual(web, desktop, hex);
  }
  await page.context().close();
});
