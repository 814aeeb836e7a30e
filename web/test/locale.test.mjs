// The locale rules Intl gives the module, and host texts read under them
// through the module's data setter and number formatting. Runs under node,
// whose Intl has the same locale data as a browser's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import createPaperletModule from '../dist/paperlet.mjs';
import { localeRules } from '../src/locale.js';
import { repo } from '../tools/serve.mjs';

test('the rules of a locale come from Intl, in the fields the module reads', () => {
  const fields = (tag) => localeRules(tag).split('\u001e');
  const de = fields('de-DE');
  assert.equal(de.length, 9 + 12 + 7);
  assert.deepEqual(de.slice(0, 2), [',', '.']);
  assert.equal(de[6], 'dMy');
  assert.ok(de[9 + 2].split('\u001f').includes('M\u00e4rz'));
  const ar = fields('ar-EG');
  assert.deepEqual(ar.slice(0, 2), ['\u066b', '\u066c']);
  assert.equal(ar[5], '\u0660');
  assert.equal(fields('ja-JP')[6], 'yMd');
  assert.ok(fields('ja-JP')[7].includes('\u5e74'));
  assert.ok(fields('es-ES')[8].split('\u001f').includes('de'));
  // The reading itself is the module's: tests/platform/locale_rules_test.cpp
  // runs its table of cases under node with these rules.
});

async function played(locale, calls) {
  const m = await createPaperletModule({
    wasmBinary: readFileSync(join(repo, 'web/dist/paperlet.wasm')),
    paperletDom: () => 0,
    paperletLocaleRules: localeRules,
  });
  const form = m.ccall('paperlet_create', 'number', ['number', 'string'], [1, locale]);
  const results = JSON.parse(m.UTF8ToString(m.ccall('paperlet_play', 'number', ['number', 'string'], [form, JSON.stringify(calls)])));
  const dump = JSON.parse(m.UTF8ToString(m._paperlet_dump(form)));
  return { results, dump };
}

test('the invoice under German rules: its header texts read, its amounts show a decimal comma', async () => {
  const invoice = JSON.parse(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  const extra = [['TextBox', 0, '14.03.2024'], ['TextBox', 4, '1.234,50'], ['@scroll', 1]];
  const de = await played('de-DE', invoice.concat(extra));
  const en = await played('en-US', invoice.concat(extra));
  const last = (r) => r.results.slice(-3).map((c) => c.status);
  assert.deepEqual(last(de), ['0x00000000', '0x00000000', '0x00000000']);
  // The same texts are no date and no amount in English.
  assert.deepEqual(last(en), ['0x80020005', '0x80020005', '0x00000000']);
  const text = (r, name) => r.dump.widgets.find((w) => w.name === name).text;
  assert.equal(text(de, 'Texts[4]'), '1.234,50');
  assert.match(text(de, 'UnitPrice[0]'), /^\d+,\d\d$/);
  assert.match(text(en, 'UnitPrice[0]'), /^\d+\.\d\d$/);
});
