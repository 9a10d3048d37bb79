// Serves the built page on localhost and drives the installed Chromium.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { join, extname, dirname, basename } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = join(here, '..', '..');
export const site = process.env.SEKIRAN_WEB_DIR || join(root, 'build-web', 'web');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Every request the page made, to tell that it asks for nothing else.
export const requests = [];

export async function StartServer() {
  const server = createServer(async (request, response) => {
    requests.push(request.url);
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = join(site, path === '/' ? 'index.html' : path);
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

function Chromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  if (existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  throw new Error('no Chromium on PATH');
}

export async function Launch() {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-gpu'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: Chromium(), headless: true, args });
}

// A fresh page on the site, its core started. `pickers: false` hides the
// File System Access API, so files go through the file input and downloads.
// `init(arg)` runs in the page before its scripts.
// `context` adds options of the browser context (a viewport, touch, permissions).
export async function OpenPage(browser, url, { pickers = false, hash = '', init, arg, context: options = {} } = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  const page = await context.newPage();
  if (!pickers)
    await page.addInitScript(() => { delete window.showOpenFilePicker; delete window.showSaveFilePicker; });
  if (init)
    await page.addInitScript(init, arg);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  page.errors = errors;
  await page.goto(url + (hash ? '#' + hash : ''));
  await page.waitForFunction(() => window.sekiranTest?.ready === true);
  return page;
}

export const cell = (page, row, col) => page.locator(`#StringGridProgram input[data-row="${row}"][data-col="${col}"]`);
export const hole = (page, row) => page.locator(`#StringGridMemory input[data-row="${row}"]`);
export const value = (locator) => locator.inputValue();

// The texts of the open box, or null when none is open.
export async function BoxText(page) {
  const box = page.locator('#Boxes .box').last();
  if (!(await box.count())) return null;
  return { caption: await box.locator('h2').textContent(), text: await box.locator('.text').textContent() };
}
export async function AnswerBox(page, label) {
  await page.locator('#Boxes .box').last().getByRole('button', { name: label }).click();
}

// Opens `file` through File → Open and the file input, and waits for its
// name in the program's title.
export async function OpenFile(page, file) {
  const chooser = page.waitForEvent('filechooser');
  await page.locator('#MenuFile').click();
  await page.locator('#SubMenuOpen').click();
  await (await chooser).setFiles(file);
  await page.waitForFunction((name) => document.getElementById('PanelProgramTop').textContent === `プログラム（${name}）`,
    basename(file));
}

// Types `text` with real keys, a TAB as the Tab key.
export async function TypeKeys(page, text) {
  const parts = text.split('\t');
  for (let i = 0; i < parts.length; ++i) {
    if (i) await page.keyboard.press('Tab');
    if (parts[i]) await page.keyboard.type(parts[i]);
  }
}

// Types the counts into their holes, then presses Prepare with the mouse,
// which takes them in.
export async function PrepareWith(page, holes) {
  for (const [h, count] of Object.entries(holes)) {
    await hole(page, h).click();
    await page.keyboard.type(String(count));
  }
  await page.locator('#ButtonStandBy').click();
}
// Presses Run and waits for the console to be Stopped again.
export async function RunToEnd(page) {
  await page.locator('#ButtonRun').click();
  await page.waitForFunction(() => !document.getElementById('ButtonStandBy').disabled);
}
export async function Console(page) {
  return page.evaluate(() => ({
    line: document.getElementById('EditGyouNo').value.trim(),
    steps: document.getElementById('EditStep').value.trim(),
  }));
}
// The counts of the holes 1..n as the memory table shows them.
export async function Holes(page, n) {
  return page.evaluate((n) => Array.from({ length: n }, (_, i) =>
    document.querySelector(`#StringGridMemory input[data-row="${i + 1}"]`).value.trim()), n);
}
export async function Menu(page, menu, item) {
  await page.locator('#' + menu).click();
  await page.locator('#' + item).click();
}
