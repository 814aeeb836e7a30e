// The web backend's `paperlet dump`: plays a form description in the
// WebAssembly module under node and prints the widget dump, as the native
// command does. The page's side is left out (nothing is drawn; a line of text
// is 1.2 times its font's pixel size), the logic and the toolkit run as in a
// browser. Exits 1 when a call failed, as the command does.
//   node web/tools/dump.mjs [dump] FORM.json [--looks] [--locale TAG] [--direction rtl]
// ("dump" as the native command takes it, so that a harness calls both alike)
//   node web/tools/dump.mjs each FORM.json... [--locale TAG]
// plays each form in a control of its own in one module and prints a line of
// JSON for each, {"code": the exit status, "dump": the dump}: a harness of
// many forms pays for starting node and the module once.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import createPaperletModule from '../dist/paperlet.mjs';
import { playText } from '../src/heap.js';
import { localeRules } from '../src/locale.js';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const looks = args.indexOf('--looks');
if (looks >= 0) args.splice(looks, 1);
const at = args.indexOf('--locale');
const locale = at >= 0 ? args.splice(at, 2)[1] : 'en-US';
const dirAt = args.indexOf('--direction');
const rightToLeft = dirAt >= 0 && args.splice(dirAt, 2)[1] === 'rtl';
if (args[0] === 'dump') args.shift();
const each = args[0] === 'each';
if (each) args.shift();
if (args.length !== 1 && !(each && args.length > 0)) {
  process.stderr.write('usage: node web/tools/dump.mjs [dump] FORM.json [--looks] [--locale TAG]\n');
  process.exit(2);
}
const module = await createPaperletModule({
  wasmBinary: readFileSync(join(here, '../dist/paperlet.wasm')),
  paperletDom: () => 0,
  paperletLocaleRules: localeRules,
});
const dumpOf = (path) => {
  const form = module.ccall('paperlet_create', 'number', ['number', 'string'], [1, locale]);
  if (rightToLeft) module._paperlet_right_to_left(form, 1);
  const results = JSON.parse(playText(module, form, readFileSync(path, 'utf8')));
  let dump = module.UTF8ToString(module._paperlet_dump(form));
  if (looks >= 0) {
    const full = JSON.parse(dump);
    full.looks = JSON.parse(module.UTF8ToString(module._paperlet_dump_looks(form)));
    dump = JSON.stringify(full, null, 2);
  }
  module._paperlet_destroy(form);
  return { code: results.some((r) => r.code < 0) ? 1 : 0, dump };
};
if (each) {
  for (const path of args) {
    const { code, dump } = dumpOf(path);
    process.stdout.write(`${JSON.stringify({ code, dump: JSON.parse(dump) })}\n`);
  }
} else {
  const { code, dump } = dumpOf(args[0]);
  process.stdout.write(`${dump}\n`);
  process.exitCode = code;
}
