// What the browser tests share: the static server on 127.0.0.1
// (tools/serve.mjs), and Debian's headless Chromium driven by puppeteer-core
// (which never downloads a browser of its own).
import { mkdtemp, rm } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, delimiter } from 'node:path';
import { before, after } from 'node:test';
import puppeteer from 'puppeteer-core';
import { startServer } from '../tools/serve.mjs';

export { startServer, repo } from '../tools/serve.mjs';

// The chromium on PATH, or the one PAPERLET_CHROMIUM names.
export function chromiumPath() {
  if (process.env.PAPERLET_CHROMIUM) return process.env.PAPERLET_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (existsSync(p)) return p;
    }
  }
  return null;
}

export async function launchBrowser() {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('no chromium on PATH (scripts/install-deps.sh installs it)');
  const userDataDir = await mkdtemp(join(tmpdir(), 'paperlet-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--font-render-hinting=none'];
  // Chromium will not start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    await rm(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// A page with an input before and after the form's element, the package
// loaded as window.Paperlet.
export async function openPage(browser, origin, path = '/web/test/page.html') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(`${origin}${path}`);
  await page.waitForFunction(() => window.paperletReady === true || window.paperletFailed);
  const failed = await page.evaluate(() => window.paperletFailed ?? null);
  if (failed) throw new Error(`the page could not load the package: ${failed}`);
  page.errors = errors;
  return page;
}

// One server and one browser for a test file, started before its first test
// and closed after its last; `open(path)` is openPage on them.
export function useBrowser() {
  const shared = {};
  before(async () => {
    ({ server: shared.server, origin: shared.origin } = await startServer());
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  shared.open = (path) => openPage(shared.browser, shared.origin, path);
  return shared;
}
