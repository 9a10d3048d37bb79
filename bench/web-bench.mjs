// The page's continuous run with the progress display off, in the installed
// Chromium, against the desktop core's run of the same program (core_bench's
// BM_CoreRun): the multiplication of 3780 × 3780, 100 million steps, 1000
// steps each. Needs build-web/web (cmake --workflow --preset web),
// build-bench/bench/core_bench (cmake --workflow --preset bench) and
// web/tests/node_modules (npm ci in web/tests).
//   node bench/web-bench.mjs
import { execFileSync } from 'node:child_process';
import { readFile, writeFile, mkdtemp } from 'node:fs/promises';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { StartServer, Launch, OpenPage, OpenFile, PrepareWith, Menu, root } from '../web/tests/harness.mjs';

const a = 3780, b = 3780;
const steps = 7 * a * b + 5 * a + 2;
const program = 'D\t1\r\nJ\t20\r\nD\t2\r\nJ\t8\r\nI\t3\r\nI\t4\r\nJ\t3\r\nD\t4\r\nJ\t1\r\nI\t2\r\nJ\t8\r\n';
const repetitions = 3;

const folder = await mkdtemp(join(tmpdir(), 'sekiran-bench-'));
const file = join(folder, 'multiply.sek');
await writeFile(file, program);

const { server, url } = await StartServer();
const browser = await Launch();
const page = await OpenPage(browser, url);
await OpenFile(page, file);
await Menu(page, 'MenuView', 'SubMenuHide');
const times = [];
for (let i = 0; i < repetitions; ++i) {
  await Menu(page, 'MenuEdit', 'SubMenuClear');
  await PrepareWith(page, { 1: a, 2: b });
  const ms = await page.evaluate(() => new Promise((resolve) => {
    const prepare = document.getElementById('ButtonStandBy');
    const start = performance.now();
    new MutationObserver((_, observer) => {
      if (!prepare.disabled) { observer.disconnect(); resolve(performance.now() - start); }
    }).observe(prepare, { attributes: true });
    document.getElementById('ButtonRun').click();
  }));
  const shown = await page.evaluate(() => [document.getElementById('EditStep').value.trim(),
    document.querySelector('#StringGridMemory input[data-row="3"]').value.trim()]);
  if (shown[0] !== String(steps) || shown[1] !== String(a * b)) throw new Error(`wrong run: ${shown}`);
  times.push(ms);
}
// The same run with the slices called back to back, never handing the
// browser its turn: the module's own speed, without the page's painting.
const coreTimes = [];
for (let i = 0; i < repetitions; ++i) {
  await Menu(page, 'MenuEdit', 'SubMenuClear');
  await PrepareWith(page, { 1: a, 2: b });
  coreTimes.push(await page.evaluate(() => {
    const start = performance.now();
    window.sekiranTest.RunBackToBack('1000');
    return performance.now() - start;
  }));
}
await browser.close();
server.close();
const web = Math.min(...times) * 1e6 / steps;
const module = Math.min(...coreTimes) * 1e6 / steps;

const coreBench = process.env.SEKIRAN_CORE_BENCH || join(root, 'build-bench', 'bench', 'core_bench');
const out = join(folder, 'core.json');
execFileSync(coreBench, ['--benchmark_filter=^BM_CoreRun', `--benchmark_out=${out}`, '--benchmark_out_format=json',
  `--benchmark_repetitions=${repetitions}`], { stdio: 'ignore' });
const report = JSON.parse(await readFile(out, 'utf8'));
// core_bench runs the same multiplication, one run per iteration.
const runs = report.benchmarks.filter((r) => r.run_type === 'iteration' && r.time_unit === 'ms');
const desktopClock = Math.min(...runs.map((r) => r.real_time)) * 1e6 / steps;
const desktop = Math.min(...runs.map((r) => r.cpu_time)) * 1e6 / steps;

console.log(`page run, display off (Chromium, best of ${repetitions}, clock): ${web.toFixed(2)} ns/step`);
console.log(`the module's run alone, slices back to back (Chromium, best of ${repetitions}, clock): ${module.toFixed(2)} ns/step`);
console.log(`desktop core run, display off (core_bench BM_CoreRun, best of ${repetitions}): ${desktopClock.toFixed(2)} ns/step clock, ${desktop.toFixed(2)} CPU`);
console.log(`page against the desktop core, clock: ${(web / desktopClock).toFixed(2)}`);
