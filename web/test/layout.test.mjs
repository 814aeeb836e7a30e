// The form on a page as a block: the form's size as its natural size,
// scrolled inside an element made smaller, never over the page beside it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { repo, useBrowser } from './support.mjs';

const session = useBrowser();

const invoice = readFileSync(join(repo, 'examples/invoice.json'), 'utf8');

async function pageIn(containerStyle) {
  const page = await session.open();
  await page.evaluate(async (calls, style) => {
    const host = document.getElementById('form');
    host.style.cssText = style;
    window.form = await Paperlet.create(host, { locale: 'en-US' });
    window.form.play(calls);
  }, invoice, containerStyle);
  return page;
}

const rects = (page) => page.evaluate(() => {
  const box = (el) => { const r = el.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; };
  const host = document.getElementById('form');
  return { host: box(host), frame: box(host.firstElementChild), surface: box(window.form.element) };
});

test('in an element of no set size the form takes its own size', async () => {
  const page = await pageIn('');
  const r = await rects(page);
  assert.deepEqual([r.frame.w, r.frame.h], [640, 392]);
  assert.equal(r.host.h, 392, 'the element is as high as the form');
  await page.close();
});

test('in a smaller element it scrolls inside it and leaves the page beside it alone', async () => {
  const page = await pageIn('width: 400px; height: 250px');
  const r = await rects(page);
  assert.deepEqual([r.frame.x, r.frame.y], [r.host.x, r.host.y]);
  assert.ok(r.frame.w <= 400 && r.frame.h <= 250, `the form shows in ${r.frame.w}×${r.frame.h}`);
  // What lies under the form's surface past the element is the page's.
  const under = await page.evaluate(() => {
    const after = document.getElementById('after').getBoundingClientRect();
    const host = document.getElementById('form').getBoundingClientRect();
    return {
      after: document.elementFromPoint(after.x + 5, after.y + 5)?.id,
      beside: document.getElementById('form').contains(document.elementFromPoint(host.right + 20, host.y + 20)),
    };
  });
  assert.equal(under.after, 'after');
  assert.equal(under.beside, false);
  await page.click('#after');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'after');
  // A stop out of sight comes into sight when it takes the focus.
  await page.focus('#before');
  await page.keyboard.press('Tab');
  const shown = await page.evaluate(() => {
    const frame = document.getElementById('form').firstElementChild.getBoundingClientRect();
    const cell = document.activeElement.getBoundingClientRect();
    return { name: document.activeElement.dataset.name,
      inside: cell.left >= frame.left && cell.right <= frame.right && cell.top >= frame.top && cell.bottom <= frame.bottom };
  });
  assert.deepEqual(shown, { name: 'Texts[0]', inside: true });
  assert.deepEqual(page.errors, []);
  await page.close();
});
