// The web backend's benchmark in Debian's headless Chromium, pair by pair in
// one page: each figure the median of the ratios of Paperlet's time to its
// peer's, the sides in turns (A B A B ...), next to its goal.
//   node web/bench/run.mjs [--pairs N]      (scripts/bench.sh web)
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { startServer, launchBrowser, openPage, repo } from '../test/support.mjs';

const args = process.argv.slice(2);
const pairs = Number(args[args.indexOf('--pairs') + 1]) || 30;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const report = (name, ratio, goal, extra = '') =>
  console.log(`  ${name.padEnd(64)} ${ratio.toFixed(2).padStart(6)}x  goal <= ${goal}x  ${ratio <= goal ? 'met' : 'MISSED'}  ${extra}`);

const invoice = JSON.parse(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
// The invoice with 1,925 stored lines.
function invoiceWithLines(n) {
  const lines = invoice.filter((c) => c[0] === 'AddTrans');
  const first = invoice.findIndex((c) => c[0] === 'AddTrans');
  const rest = invoice.filter((c) => c[0] !== 'AddTrans');
  const made = [];
  for (let i = 0; i < n; i++) {
    const l = [...lines[i % lines.length]];
    l[1] = `${l[1]}-${i + 1}`;
    made.push(l);
  }
  return [...rest.slice(0, first), ...made, ...rest.slice(first)].map((c) => (c[0] === 'TransactionCount' ? [c[0], n] : c));
}

const { server, origin } = await startServer();
const browser = await launchBrowser();
let failed = false;
try {
  const page = await openPage(browser, origin, '/web/bench/index.html');
  console.log(`web bench: ${pairs} pairs a figure, Chromium ${(await browser.version()).replace(/^\D+/, '')}`);

  // 1. Building the invoice's form and its first paint, against a static page
  // with the same elements (the form's own, as HTML).
  const cold = await page.evaluate((c) => window.bench.buildForm(c), invoice);
  const form = [];
  const peer = [];
  for (let i = 0; i < pairs; i++) {
    form.push(await page.evaluate((c) => window.bench.buildForm(c), invoice));
    peer.push(await page.evaluate((h) => window.bench.buildStatic(h), cold.html));
  }
  // The goal is on the work before the frame; the figure to the frame,
  // which the frame clock quantises, is reported beside it.
  const ratios = form.map((f, i) => f.sync / Math.max(peer[i].sync, 0.001));
  const framed = form.map((f, i) => f.total / peer[i].total);
  report('build the invoice and paint it, work before the frame / static HTML', median(ratios), 2,
    `(${median(form.map((f) => f.sync)).toFixed(1)} ms against ${median(peer.map((p) => p.sync)).toFixed(1)} ms; ` +
    `to the frame ${median(framed).toFixed(2)}x, ${median(form.map((f) => f.total)).toFixed(1)} against ` +
    `${median(peer.map((p) => p.total)).toFixed(1)} ms; first, with the module's start, ${cold.total.toFixed(1)} ms)`);

  // 2. One line of scroll by the Down key at 1,925 rows, against a table of
  // the same rows scrolled by one row.
  const long = invoiceWithLines(1925);
  const tableRows = long.filter((c) => c[0] === 'AddTrans').map((c) => c.slice(1, 10).map((v) => (v ?? '') + ''));
  const f = [];
  const t = [];
  for (let i = 0; i < pairs; i++) {
    if (i % 10 === 0) {
      const at = await page.evaluate((c) => window.bench.prepareScroll(c), long);
      if (!at.startsWith('InventNo[')) throw new Error(`the focus is on ${at}, not on the grid`);
    }
    f.push(await page.evaluate(() => window.bench.scrollForm()));
  }
  await page.evaluate((r) => window.bench.prepareTable(r), tableRows);
  for (let i = 0; i < pairs; i++) t.push(await page.evaluate(() => window.bench.scrollTable()));
  const d = await page.evaluate(() => window.lastForm?.dump() ?? null);
  const sr = f.map((x, i) => x.total / t[i].total);
  const ss = f.map((x, i) => x.sync / Math.max(t[i].sync, 0.001));
  report('Down at 1,925 rows, work before the frame / a <table> scrolled a row', median(ss), 1.0,
    `(${median(f.map((x) => x.sync)).toFixed(2)} ms against ${median(t.map((x) => x.sync)).toFixed(2)} ms; ` +
    `to the frame ${median(sr).toFixed(2)}x, ${median(f.map((x) => x.total)).toFixed(1)} against ` +
    `${median(t.map((x) => x.total)).toFixed(1)} ms)`);
  void d;

  // 3. The package's code as a page loads it, compressed.
  const files = [join(repo, 'web/dist/paperlet.wasm'), join(repo, 'web/dist/paperlet.mjs'), join(repo, 'web/dist/members.js'), join(repo, 'web/dist/events.js'),
    ...readdirSync(join(repo, 'web/src')).map((n) => join(repo, 'web/src', n))];
  const raw = files.reduce((s, p) => s + statSync(p).size, 0);
  const packed = files.reduce((s, p) => s + gzipSync(readFileSync(p), { level: 9 }).length, 0);
  console.log(`  ${'the package\'s .wasm and .js, gzip -9'.padEnd(64)} ${(packed / 1024).toFixed(0).padStart(5)} KB  goal <= 300 KB  ` +
    `${packed <= 300 * 1024 ? 'met' : 'MISSED'}  (${(raw / 1024).toFixed(0)} KB as they are)`);
  if (page.errors.length) {
    failed = true;
    console.log('page errors:', page.errors.map(String).join('\n'));
  }
} finally {
  await browser.close();
  server.close();
}
process.exitCode = failed ? 1 : 0;
