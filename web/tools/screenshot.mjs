// Pictures of forms as the browser draws them: each form description played
// in a page of Debian's headless Chromium and its surface saved as a PNG.
//   node web/tools/screenshot.mjs [--direction rtl] OUT_DIR FORM.json...
// Each picture is OUT_DIR/NAME-web.png, NAME the form's file name; with
// --direction rtl the form's element is laid out right to left.
import { mkdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { startServer, launchBrowser, openPage } from '../test/support.mjs';

const args = process.argv.slice(2);
const dirAt = args.indexOf('--direction');
const direction = dirAt >= 0 ? args.splice(dirAt, 2)[1] : 'ltr';
const [outDir, ...forms] = args;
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
    const failed = await page.evaluate(async (calls, direction) => {
      document.getElementById('form').dir = direction;
      window.form = await Paperlet.create(document.getElementById('form'), { locale: 'en-US' });
      return window.form.play(calls).filter((r) => r.code < 0).length;
    }, readFileSync(form, 'utf8'), direction);
    if (failed) process.stderr.write(`${form}: ${failed} calls failed\n`);
    const surface = await page.$('#form .paperlet-surface');
    await surface.screenshot({ path: join(outDir, `${basename(form, '.json')}-web.png`) });
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
