import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { root, site } from './harness.mjs';

const pageFiles = ['core.js', 'index.html', 'sekiran.js'];

test('the built folder holds the page\'s own files alone', async () => {
  assert.deepEqual((await readdir(site)).sort(), pageFiles);
});

test('the README gives the page\'s gzipped size as it is, within 5 %', async () => {
  const readme = await readFile(join(root, 'README.md'), 'utf8');
  const stated = /about (\d+) KB gzipped/.exec(readme);
  assert.ok(stated, 'the README states the size');
  // Each file gzipped alone, as a web server sends it.
  let size = 0;
  for (const file of pageFiles) size += gzipSync(await readFile(join(site, file))).length;
  const kb = size / 1024;
  assert.ok(Math.abs(kb - Number(stated[1])) <= 0.05 * kb, `the README says ${stated[1]} KB, the files are ${kb.toFixed(1)} KB`);
});
