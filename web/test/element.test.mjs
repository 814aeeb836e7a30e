// <paperlet-form>: a form for a page without a framework, played from its
// src or its calls, its events raised from the element, freed when it
// leaves the page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support.mjs';

const session = useBrowser();

test('the element plays its src, raises the events and frees the form when it leaves', async () => {
  const page = await session.open();
  await page.evaluate(async () => {
    const el = document.createElement('paperlet-form');
    el.setAttribute('src', '/examples/invoice.json');
    el.setAttribute('locale', 'en-US');
    window.heard = [];
    // The events bubble: a page may listen on the element or above it.
    document.body.addEventListener('lineactivated', (e) => window.heard.push([e.target.tagName, e.key, e.line]));
    document.getElementById('form').append(el);
    window.el = el;
    await el.ready;
  });
  const r = await page.evaluate(() => ({
    failed: window.el.results.filter((x) => x.code < 0).length,
    display: getComputedStyle(window.el).display,
    cells: window.el.querySelectorAll('[data-name^="InventNo["]').length,
  }));
  assert.deepEqual(r, { failed: 0, display: 'block', cells: 8 });
  await page.click('[data-name="Qty[2]"]', { count: 2 });
  assert.deepEqual(await page.evaluate(() => window.heard), [['PAPERLET-FORM', 'line_activated', 3]]);
  // Calls given as a property replace the form; leaving the page frees it.
  const after = await page.evaluate(async () => {
    window.el.calls = [['Width', 200], ['Height', 100], ['FormType', 3], ['Start'], ['Finish']];
    const form = await window.el.ready;
    const width = form.dump().surface.width;
    window.el.remove();
    return { width, form: window.el.form, left: window.el.childElementCount };
  });
  assert.deepEqual(after, { width: 200, form: null, left: 0 });
  assert.deepEqual(page.errors, []);
  await page.close();
});
