// `npm pack` gives a package that a page outside the tree installs, loads and
// drives: nothing of it reaches back into the tree.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, launchBrowser, openPage, repo } from './support.mjs';

test('the packed package installs and plays a form in a page of its own', async () => {
  const site = mkdtempSync(join(tmpdir(), 'paperlet-site-'));
  const { server, origin } = { ...(await startServer(site, ['index.html', 'node_modules/', 'form.json'])) };
  const browser = await launchBrowser();
  try {
    const packed = execFileSync('npm', ['pack', '--silent', '--pack-destination', site], { cwd: join(repo, 'web') })
      .toString().trim().split('\n').pop();
    const listed = execFileSync('tar', ['tzf', join(site, packed)]).toString();
    for (const f of ['package/src/paperlet.js', 'package/dist/paperlet.wasm', 'package/dist/paperlet.d.ts'])
      assert.ok(listed.includes(f), `${f} is in the package`);
    assert.ok(!listed.includes('package/test/'), 'the tests stay out of it');
    writeFileSync(join(site, 'package.json'), '{"name": "site", "private": true}');
    execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--silent', `./${packed}`], { cwd: site });
    writeFileSync(join(site, 'form.json'), readFileSync(join(repo, 'examples/invoice.json')));
    writeFileSync(join(site, 'index.html'), `<!doctype html><meta charset="utf-8"><div id="form"></div>
<script type="module">
  import Paperlet from '/node_modules/paperlet/src/paperlet.js';
  const form = await Paperlet.create(document.getElementById('form'));
  form.play(await (await fetch('/form.json')).text());
  window.form = form;
  window.paperletReady = true;
</script>`);
    const page = await openPage(browser, origin, '/index.html');
    const d = await page.evaluate(() => window.form.dump());
    assert.equal(d.calls.filter((c) => c.status !== '0x00000000').length, 0);
    assert.equal(d.tabOrder[0], 'Texts[0]');
    assert.ok(await page.$('[data-name="InventNo[0]"]'));
    assert.ok(readdirSync(join(site, 'node_modules/paperlet/dist')).includes('paperlet.wasm'));
  } finally {
    await browser.close();
    server.close();
    rmSync(site, { recursive: true, force: true });
  }
});
