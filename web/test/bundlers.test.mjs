// The packed package in a project of its own, built as web developers build
// pages: with esbuild (the module's .wasm copied by the bundler, its address
// given as wasmUrl), with Vite (unchanged: Vite finds the .wasm itself) and
// with no bundler at all (an import map). Each page plays the invoice. And
// the README's web snippet, run as it stands.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, launchBrowser, openPage, repo } from './support.mjs';

const tools = join(repo, 'web/node_modules');
let site;
let server;
let origin;
let browser;

// The page's script: the form played from form.json, then window.form.
const script = (importWasm, options) => `import { Paperlet } from 'paperlet';
${importWasm}
(async () => {
  const form = await Paperlet.create(document.getElementById('form'), ${options});
  form.play(await (await fetch('/form.json')).text());
  window.form = form;
  window.paperletReady = true;
})().catch((e) => { window.paperletFailed = String(e); });
`;
const html = (head, body) => `<!doctype html><meta charset="utf-8"><title>Paperlet</title>${head}
<div id="form"></div>${body}`;

before(async () => {
  site = mkdtempSync(join(tmpdir(), 'paperlet-bundlers-'));
  const packed = execFileSync('npm', ['pack', '--silent', '--pack-destination', site], { cwd: join(repo, 'web') })
    .toString().trim().split('\n').pop();
  writeFileSync(join(site, 'package.json'), '{"name": "site", "private": true, "type": "module"}');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--silent', `./${packed}`], { cwd: site });
  writeFileSync(join(site, 'form.json'), readFileSync(join(repo, 'examples/invoice.json')));
  ({ server, origin } = await startServer(site, ['esbuild/', 'vite/', 'plain/', 'node_modules/', 'form.json']));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
  if (site) rmSync(site, { recursive: true, force: true });
});

async function plays(path) {
  const page = await openPage(browser, origin, path);
  const d = await page.evaluate(() => window.form.dump());
  assert.equal(d.calls.filter((c) => c.status !== '0x00000000').length, 0);
  assert.ok(await page.$('[data-name="InventNo[0]"]'), 'the grid shows');
  assert.deepEqual(page.errors, []);
  await page.close();
}

test('esbuild: the bundle and the .wasm it copies, its address as wasmUrl', async () => {
  mkdirSync(join(site, 'esbuild'));
  writeFileSync(join(site, 'esbuild-entry.js'), script("import wasmUrl from 'paperlet/paperlet.wasm';", '{ wasmUrl }'));
  execFileSync(join(tools, '.bin/esbuild'), ['esbuild-entry.js', '--bundle', '--format=esm', '--outfile=esbuild/page.js',
    '--loader:.wasm=file', '--log-level=error'], { cwd: site });
  writeFileSync(join(site, 'esbuild/index.html'), html('', '<script type="module" src="page.js"></script>'));
  assert.ok(readdirSync(join(site, 'esbuild')).some((f) => f.endsWith('.wasm')), 'esbuild copied the .wasm');
  await plays('/esbuild/index.html');
});

test('Vite: the package unchanged', async () => {
  const src = join(site, 'vite-src');
  mkdirSync(src);
  writeFileSync(join(src, 'main.js'), script('', '{}'));
  writeFileSync(join(src, 'index.html'), html('', '<script type="module" src="./main.js"></script>'));
  execFileSync(process.execPath, [join(tools, 'vite/bin/vite.js'), 'build', src, '--outDir', join(site, 'vite'),
    '--base', '/vite/', '--logLevel', 'error', '--emptyOutDir'], { cwd: site });
  await plays('/vite/index.html');
});

test('no bundler: the package by its name through an import map', async () => {
  mkdirSync(join(site, 'plain'));
  writeFileSync(join(site, 'plain/index.html'), html(
    '<script type="importmap">{"imports": {"paperlet": "/node_modules/paperlet/src/paperlet.js"}}</script>',
    `<script type="module">${script('', '{}')}</script>`));
  await plays('/plain/index.html');
});

test("the README's web snippet builds a form", async () => {
  const readme = readFileSync(join(repo, 'README.md'), 'utf8');
  const snippet = /### A web page[\s\S]*?```js\n([\s\S]*?)```/.exec(readme)?.[1];
  assert.ok(snippet, 'the README has a web snippet');
  mkdirSync(join(site, 'plain/readme'), { recursive: true });
  // As a page's module stands: the snippet, then what the test reads.
  writeFileSync(join(site, 'plain/readme/snippet.js'), `${snippet}\nwindow.form = form;\nwindow.paperletReady = true;\n`);
  writeFileSync(join(site, 'plain/readme/index.html'), html(
    '<script type="importmap">{"imports": {"paperlet": "/node_modules/paperlet/src/paperlet.js"}}</script>' +
    '<script>window.addEventListener("error", (e) => { window.paperletFailed = String(e.message); });</script>',
    '<script type="module" src="snippet.js"></script>'));
  const page = await openPage(browser, origin, '/plain/readme/index.html');
  const d = await page.evaluate(() => window.form.dump());
  assert.deepEqual(d.calls.filter((c) => c.status !== '0x00000000'), []);
  const shown = await page.evaluate(() => ({
    date: document.querySelector('[data-name="Texts[0]"]').textContent,
    line: document.querySelector('[data-name="Description[1]"]').textContent,
  }));
  assert.deepEqual(shown, { date: '2024-03-14', line: 'Nuts' });
  assert.deepEqual(page.errors, []);
  await page.close();
});
