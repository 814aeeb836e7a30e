// Pictures of forms as the browser draws them: each form description played
// in a page of Debian's headless Chromium and its surface saved as a PNG.
//   node web/tools/screenshot.mjs OUT_DIR FORM.json...
// Each picture is OUT_DIR/NAME-web.png, NAME the form's file name.
import { mkdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { startServer, launchBrowser, openPage } from '../test/support.mjs';

const [outDir, ...forms] = process.argv.slice(2);
if (!outDir || !forms.length) {
  process.stderr.write('usage: node web/tools/screenshot.mjs OUT_DIR FORM.json...\n');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const { server, origin } = await startServer();
const browser = await launchBrowser();
try {
  for (const form of forms) {
    const page = await openPage(browser, origin);
    const failed = await page.evaluate(async (calls) => {
      window.form = await Paperlet.create(document.getElementById('form'), { locale: 'en-US' });
      return window.form.play(calls).filter((r) => r.code < 0).length;
    }, readFileSync(form, 'utf8'));
    if (failed) process.stderr.write(`${form}: ${failed} calls failed\n`);
    const surface = await page.$('#form .paperlet-surface');
    await surface.screenshot({ path: join(outDir, `${basename(form, '.json')}-web.png`) });
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
