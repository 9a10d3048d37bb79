// The page's continuous runs in the installed Chromium, side by side with the
// desktop's runs of the same program:
// - display off: the multiplication of 3780 × 3780 (100 million steps, 1000
//   steps each) through the page, and through the module alone (its slices
//   called back to back, never handing the browser its turn), against the
//   desktop core's run (core_bench's BM_CoreRun);
// - display on: the multiplication of 6 × 6 (284 steps, each shown) against
//   the window's (window_bench --display-on).
// Each round runs all of them one after the other, so that a machine's load
// weighs on both sides of a ratio alike; the figures are the medians of the
// rounds (SEKIRAN_BENCH_ROUNDS, 5 by default).
// Needs build-web/web (cmake --workflow --preset web), build-bench/bench's
// core_bench and window_bench (cmake --workflow --preset bench) and
// web/tests/node_modules (npm ci in web/tests).
//   node bench/web-bench.mjs
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { readFile, writeFile, mkdtemp } from 'node:fs/promises';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { StartServer, Launch, OpenPage, OpenFile, PrepareWith, Menu, root } from '../web/tests/harness.mjs';

const program = 'D\t1\r\nJ\t20\r\nD\t2\r\nJ\t8\r\nI\t3\r\nI\t4\r\nJ\t3\r\nD\t4\r\nJ\t1\r\nI\t2\r\nJ\t8\r\n';
const Steps = (a, b) => 7 * a * b + 5 * a + 2;
const long = { a: 3780, b: 3780 }, short = { a: 6, b: 6 };
const rounds = Number(process.env.SEKIRAN_BENCH_ROUNDS || 5);
const benchFolder = join(root, 'build-bench', 'bench');
const coreBench = process.env.SEKIRAN_CORE_BENCH || join(benchFolder, 'core_bench');
const windowBench = process.env.SEKIRAN_WINDOW_BENCH || join(benchFolder, 'window_bench');

const folder = await mkdtemp(join(tmpdir(), 'sekiran-bench-'));
const file = join(folder, 'multiply.sek');
await writeFile(file, program);

const { server, url } = await StartServer();
const browser = await Launch();
const page = await OpenPage(browser, url);
await OpenFile(page, file);

// The CPU time of the browser's processes (every process under this one, all
// their threads), in ns: the load of other programs on a shared machine
// stretches it far less than the clock.
function BrowserCpuNs() {
  const children = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(pid));
    } catch { /* gone meanwhile */ }
  }
  let ns = 0;
  const visit = (pid) => {
    for (const child of children.get(pid) || []) {
      try {
        for (const task of readdirSync(`/proc/${child}/task`))
          ns += Number(readFileSync(`/proc/${child}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      } catch { /* gone meanwhile */ }
      visit(child);
    }
  };
  visit(process.pid);
  return ns;
}
// Times `run` in the page: ms by the clock (the page's own) and by the browser's CPU time.
async function Timed(run) {
  const cpu = BrowserCpuNs();
  const clock = await run();
  return { clock, cpu: (BrowserCpuNs() - cpu) / 1e6 };
}

// Clicks Run and waits for Prepare to be enabled again.
async function PageRun({ a, b }) {
  await Menu(page, 'MenuEdit', 'SubMenuClear');
  await PrepareWith(page, { 1: a, 2: b });
  const ms = await Timed(() => page.evaluate(() => new Promise((resolve) => {
    const prepare = document.getElementById('ButtonStandBy');
    const start = performance.now();
    new MutationObserver((_, observer) => {
      if (!prepare.disabled) { observer.disconnect(); resolve(performance.now() - start); }
    }).observe(prepare, { attributes: true });
    document.getElementById('ButtonRun').click();
  })));
  await Check({ a, b });
  return ms;
}
// The same run with the module's slices called back to back (the page's
// test hook), which shows nothing until the next event.
async function ModuleRun({ a, b }) {
  await Menu(page, 'MenuEdit', 'SubMenuClear');
  await PrepareWith(page, { 1: a, 2: b });
  return Timed(() => page.evaluate(() => {
    const start = performance.now();
    window.sekiranTest.RunBackToBack('1000');
    return performance.now() - start;
  }));
}
async function Check({ a, b }) {
  const shown = await page.evaluate(() => [document.getElementById('EditStep').value.trim(),
    document.querySelector('#StringGridMemory input[data-row="3"]').value.trim()]);
  if (shown[0] !== String(Steps(a, b)) || shown[1] !== String(a * b)) throw new Error(`wrong run: ${shown}`);
}

// One BM_CoreRun of core_bench: ns per step by the clock and by CPU time.
async function CoreRun() {
  const out = join(folder, 'core.json');
  execFileSync(coreBench, ['--benchmark_filter=^BM_CoreRun(/|$)', `--benchmark_out=${out}`,
    '--benchmark_out_format=json'], { stdio: 'ignore' });
  const [run] = JSON.parse(await readFile(out, 'utf8')).benchmarks;
  const steps = Steps(long.a, long.b);
  return { clock: run.real_time * 1e6 / steps, cpu: run.cpu_time * 1e6 / steps };
}
// The window's display-on run: µs per step by the clock and by CPU time.
function WindowOnRun() {
  const text = execFileSync(windowBench, ['--display-on'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const match = /window Run, display on:\s+([\d.]+)\s+([\d.]+)/.exec(text);
  if (!match) throw new Error(`window_bench said: ${text}`);
  return { clock: Number(match[1]), cpu: Number(match[2]) };
}

const median = (list) => {
  const sorted = [...list].sort((x, y) => x - y), middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const withWindow = existsSync(windowBench);
const PerStep = (ms, steps, unit) => ({ clock: ms.clock * unit / steps, cpu: ms.cpu * unit / steps });
const rows = [];
for (let i = 0; i < rounds; ++i) {
  await Menu(page, 'MenuView', 'SubMenuHide');
  const row = {
    web: PerStep(await PageRun(long), Steps(long.a, long.b), 1e6),
    module: PerStep(await ModuleRun(long), Steps(long.a, long.b), 1e6),
    desktop: await CoreRun(),
  };
  await Menu(page, 'MenuView', 'SubMenuShow');
  row.webOn = PerStep(await PageRun(short), Steps(short.a, short.b), 1e3);
  row.windowOn = withWindow ? WindowOnRun() : { clock: NaN, cpu: NaN };
  rows.push(row);
  const f = (x) => `${x.clock.toFixed(2)}/${x.cpu.toFixed(2)}`;
  console.log(`round ${i + 1} (clock/CPU): page ${f(row.web)}, module ${f(row.module)}, desktop core ` +
    `${f(row.desktop)} ns/step; display on: page ${f(row.webOn)}, window ${f(row.windowOn)} us/step`);
}
await browser.close();
server.close();

const of = (key, time) => median(rows.map((r) => r[key][time]));
const ratio = (a, b, time) => median(rows.map((r) => r[a][time] / r[b][time]));
const both = (f) => `${f('clock').toFixed(2).padStart(8)} ${f('cpu').toFixed(2).padStart(8)}`;
console.log(`\nmedians of ${rounds} rounds                          clock      CPU`);
console.log(`page run, display off (Chromium):             ${both((t) => of('web', t))} ns/step`);
console.log(`the module's run alone, slices back to back:  ${both((t) => of('module', t))} ns/step`);
console.log(`desktop core run (core_bench BM_CoreRun):     ${both((t) => of('desktop', t))} ns/step`);
console.log(`page run, display on (Chromium):              ${both((t) => of('webOn', t))} us/step`);
if (withWindow)
  console.log(`window run, display on (window_bench):        ${both((t) => of('windowOn', t))} us/step`);
console.log(`page against the desktop core:                ${both((t) => ratio('web', 'desktop', t))}`);
console.log(`module against the desktop core:              ${both((t) => ratio('module', 'desktop', t))}`);
if (withWindow)
  console.log(`page against the window, display on:          ${both((t) => ratio('webOn', 'windowOn', t))}`);
