// Texts of megabytes reach the module whole: a caption of 8 MB, and a form of
// 32,767 labels, are played and dumped as on the native backends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import createPaperletModule from '../dist/paperlet.mjs';
import { playText } from '../src/heap.js';
import { localeRules } from '../src/locale.js';
import { repo } from '../tools/serve.mjs';

async function newForm() {
  const m = await createPaperletModule({
    wasmBinary: readFileSync(join(repo, 'web/dist/paperlet.wasm')),
    paperletDom: () => 0,
    paperletLocaleRules: localeRules,
  });
  return { m, form: m.ccall('paperlet_create', 'number', ['number', 'string'], [1, 'en-US']) };
}

test('a caption of megabytes is played and dumped whole', async () => {
  const { m, form } = await newForm();
  const caption = 'x'.repeat(8 * 1024 * 1024);
  const calls = [['Width', 640], ['Height', 480], ['Start'], ['AddLabel'], ['llSetDimensions', 10, 10, 200, 40],
    ['llVisible', true], ['Label', 0, caption], ['Finish']];
  const results = JSON.parse(playText(m, form, JSON.stringify(calls)));
  assert.deepEqual(results.filter((r) => r.code < 0), []);
  const label = JSON.parse(m.UTF8ToString(m._paperlet_dump(form))).widgets.find((w) => w.name === 'Labels[0]');
  assert.equal(label.text.length, caption.length);
});

test('a form of as many labels as the indexes allow is played', async () => {
  const { m, form } = await newForm();
  const calls = [['Width', 640], ['Height', 480], ['Start']];
  for (let i = 0; i < 32767; ++i) calls.push(['AddLabel'], ['Label', i, `L${i}`]);
  calls.push(['Finish']);
  const results = JSON.parse(playText(m, form, JSON.stringify(calls)));
  assert.equal(results.filter((r) => r.code < 0).length, 0);
  assert.equal(JSON.parse(m.UTF8ToString(m._paperlet_dump(form))).widgets.filter((w) => w.kind === 'Label').length, 32767 + 1);
});
