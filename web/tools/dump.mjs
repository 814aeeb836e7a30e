// The web backend's `paperlet dump`: plays a form description in the
// WebAssembly module under node and prints the widget dump, as the native
// command does. The page's side is left out (nothing is drawn; a line of text
// is 1.2 times its font's pixel size), the logic and the toolkit run as in a
// browser. Exits 1 when a call failed, as the command does.
//   node web/tools/dump.mjs [dump] FORM.json [--looks] [--locale TAG]
// ("dump" as the native command takes it, so that a harness calls both alike)
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import createPaperletModule from '../dist/paperlet.mjs';
import { playText } from '../src/heap.js';
import { localeAnswer } from '../src/locale.js';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const looks = args.indexOf('--looks');
if (looks >= 0) args.splice(looks, 1);
const at = args.indexOf('--locale');
const locale = at >= 0 ? args.splice(at, 2)[1] : 'en-US';
if (args[0] === 'dump') args.shift();
if (args.length !== 1) {
  process.stderr.write('usage: node web/tools/dump.mjs [dump] FORM.json [--looks] [--locale TAG]\n');
  process.exit(2);
}
const module = await createPaperletModule({
  wasmBinary: readFileSync(join(here, '../dist/paperlet.wasm')),
  paperletDom: () => 0,
  paperletLocale: localeAnswer,
});
const form = module.ccall('paperlet_create', 'number', ['number', 'string'], [1, locale]);
const results = JSON.parse(playText(module, form, readFileSync(args[0], 'utf8')));
const text = module.UTF8ToString(module._paperlet_dump(form));
if (looks >= 0) {
  const dump = JSON.parse(text);
  dump.looks = JSON.parse(module.UTF8ToString(module._paperlet_dump_looks(form)));
  process.stdout.write(`${JSON.stringify(dump, null, 2)}\n`);
} else {
  process.stdout.write(`${text}\n`);
}
process.exitCode = results.some((r) => r.code < 0) ? 1 : 0;
