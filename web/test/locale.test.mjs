// Host texts' dates, numbers and truth values under a locale through Intl,
// in the reading itself and through the module's data setter and number
// formatting. Runs under node, whose Intl has the same locale data.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import createPaperletModule from '../dist/paperlet.mjs';
import { localeAnswer } from '../src/locale.js';
import { repo } from '../tools/serve.mjs';

const DATE = 1, NUMBER = 2, BOOL = 3, DECIMAL = 4;
const OK = 0, MISMATCH = 1, OVERFLOW = 2;

test('numbers, dates and truth values read under the locale', () => {
  const cases = [
    // locale, op, text, status, value
    ['en-US', NUMBER, '1,234.5', OK, 1234.5],
    ['en-US', NUMBER, ' -12.25 ', OK, -12.25],
    ['en-US', NUMBER, '1e3', OK, 1000],
    ['en-US', NUMBER, '1.234,5', MISMATCH],
    ['en-US', NUMBER, '12,34', MISMATCH],      // a group of two is no group
    ['en-US', NUMBER, '1e400', OVERFLOW],
    ['en-US', NUMBER, 'Infinity', MISMATCH],
    ['en-US', NUMBER, '', MISMATCH],
    ['de-DE', NUMBER, '1.234,5', OK, 1234.5],
    ['de-DE', NUMBER, '1,5', OK, 1.5],
    ['de-DE', NUMBER, '1.5', MISMATCH],
    ['fr-FR', NUMBER, '1 234,5', OK, 1234.5],   // any space groups where a space does
    ['en-US', DATE, '2024-03-14', OK],
    ['en-US', DATE, '2024-03-14T10:30:00', OK],
    ['en-US', DATE, '03/14/2024', OK],
    ['en-US', DATE, '14/03/2024', MISMATCH],
    ['de-DE', DATE, '14.03.2024', OK],
    ['de-DE', DATE, '14.3.24', OK],
    ['de-DE', DATE, '31.02.2024', MISMATCH],
    ['de-DE', DATE, '29.02.2024', OK],
    ['en-US', DATE, 'tomorrow', MISMATCH],
    ['en-US', BOOL, 'TRUE', OK, 1],
    ['en-US', BOOL, 'false', OK, 0],
    ['en-US', BOOL, '2', OK, 1],
    ['de-DE', BOOL, '0,0', OK, 0],
    ['en-US', BOOL, 'yes', MISMATCH],
  ];
  for (const [tag, op, text, status, value] of cases) {
    const r = localeAnswer(op, tag, text);
    assert.equal(r.status, status, `${tag} ${op} ${JSON.stringify(text)}`);
    if (value !== undefined) assert.equal(r.value, value, `${tag} ${JSON.stringify(text)}`);
  }
  assert.equal(localeAnswer(DECIMAL, 'de-DE', '').status, ','.charCodeAt(0));
  assert.equal(localeAnswer(DECIMAL, 'en-US', '').status, '.'.charCodeAt(0));
});

async function played(locale, calls) {
  const m = await createPaperletModule({
    wasmBinary: readFileSync(join(repo, 'web/dist/paperlet.wasm')),
    paperletDom: () => 0,
    paperletLocale: localeAnswer,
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
