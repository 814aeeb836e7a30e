// What an audit and a reader with forced colours find on the page: axe-core
// over the demo page, and the focused cell under forced colours.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { repo, useBrowser } from './support.mjs';

const session = useBrowser();

test('axe-core finds nothing serious or critical on the demo page', async () => {
  const page = await session.open('/web/demo/');
  await page.addScriptTag({ content: readFileSync(join(repo, 'web/node_modules/axe-core/axe.min.js'), 'utf8') });
  const found = await page.evaluate(async () => {
    // The colours of the example documents are their hosts' (grey captions
    // on white), which the form shows as given; the contrast of the
    // form's own colours (the system's) is the system's.
    const r = await axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
    return r.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5) }));
  });
  assert.deepEqual(found.filter((v) => v.impact === 'serious' || v.impact === 'critical'), []);
  assert.deepEqual(found, [], 'nor anything less');
  await page.close();
});

test('under forced colours the focused cell shows its text in the selection colours, and a ring', async () => {
  const page = await session.open();
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
  await page.evaluate(async (calls) => {
    window.form = await Paperlet.create(document.getElementById('form'), { locale: 'en-US' });
    window.form.play(calls);
  }, readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  await page.click('[data-name="Description[2]"]');
  const r = await page.evaluate(() => {
    const probe = document.createElement('div');
    probe.style.cssText = 'forced-color-adjust: none; background: Highlight; color: HighlightText';
    document.body.append(probe);
    const want = getComputedStyle(probe);
    const cell = document.activeElement;
    const mark = cell.querySelector('[aria-hidden]');
    const text = [...cell.childNodes].find((n) => n.nodeType === 3);
    const range = document.createRange();
    range.selectNodeContents(text);
    const ink = range.getBoundingClientRect();
    const box = mark.getBoundingClientRect();
    return {
      forced: matchMedia('(forced-colors: active)').matches,
      text: getComputedStyle(cell).color, mark: getComputedStyle(mark).backgroundColor,
      want: [want.color, want.backgroundColor], ring: getComputedStyle(cell).outlineStyle,
      // The mark lies behind the text's ink, not beside it.
      under: Math.abs(ink.left - box.left) <= 1 && Math.abs(ink.top - box.top) <= 1,
    };
  });
  assert.equal(r.forced, true);
  assert.deepEqual([r.text, r.mark], r.want);
  assert.notEqual(r.text, r.mark);
  assert.equal(r.ring, 'solid');
  assert.equal(r.under, true);
  await page.close();
});
