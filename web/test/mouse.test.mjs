// The mouse over the form as over a desktop grid, with the browser's own
// input: the wheel, the scroll bar's arrows, track and thumb, and a double
// click on a cell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { repo, useBrowser } from './support.mjs';

const session = useBrowser();

const invoice = readFileSync(join(repo, 'examples/invoice.json'), 'utf8');

async function pageWith(calls) {
  const page = await session.open();
  const failed = await page.evaluate(async (calls) => {
    window.form = await Paperlet.create(document.getElementById('form'), { locale: 'en-US' });
    return window.form.play(calls).filter((r) => r.code < 0);
  }, calls);
  assert.deepEqual(failed, []);
  return page;
}

const barValue = (page) => page.evaluate(() => window.form.dump().widgets.find((w) => w.name === 'InvoiceVScroll').value);

// The browser delivers some input after the call that makes it returns.
async function settles(f, want) {
  for (let i = 0; i < 80 && (await f()) !== want; i++) await new Promise((r) => setTimeout(r, 25));
  assert.equal(await f(), want);
}

test('the scroll bar steps by its arrows and track and follows its thumb', async () => {
  const page = await pageWith(invoice);
  const box = await (await page.$('[data-name="InvoiceVScroll"]')).boundingBox();
  const x = box.x + box.width / 2;
  const at = (y) => box.y + (y < 0 ? box.height + y : y);
  // The bar is 136 pixels high and 14 wide: arrows of 14, a thumb of 14
  // on a track of 108; its range 0 to 16, a page 8 lines.
  const presses = [
    { what: 'the lower arrow', y: -3, want: 1 },
    { what: 'the upper arrow', y: 3, want: 0 },
    { what: 'the upper arrow at the top', y: 3, want: 0 },
    { what: 'the track below the thumb', y: 100, want: 8 },
    { what: 'the track below the thumb again', y: 110, want: 16 },
    { what: 'the track above the thumb', y: 20, want: 8 },
  ];
  for (const p of presses) {
    await page.mouse.click(x, at(p.y));
    assert.equal(await barValue(page), p.want, p.what);
  }
  // The thumb, held in its middle (value 8: 14 + 47 pixels down), dragged
  // past the bar's end and back past its top.
  await page.mouse.move(x, at(14 + 47 + 7));
  await page.mouse.down();
  await page.mouse.move(x, at(14 + 47 + 7 + 94 / 4), { steps: 3 });
  assert.equal(await barValue(page), 12, 'a quarter of the room is a quarter of the range');
  await page.mouse.move(x, at(400), { steps: 3 });
  assert.equal(await barValue(page), 16);
  await page.mouse.move(x, at(-400), { steps: 3 });
  assert.equal(await barValue(page), 0);
  await page.mouse.up();
  await page.mouse.move(x, at(100));
  assert.equal(await barValue(page), 0, 'the thumb lets go with the button');
  // The rows show the lines the bar says.
  await page.mouse.click(x, at(-3));
  assert.equal(await page.$eval('[data-name="InventNo[0]"]', (el) => el.parentElement.getAttribute('aria-rowindex')), '3');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the wheel scrolls the lines while they can move, then the page', async () => {
  const page = await pageWith(invoice);
  await page.evaluate(() => { document.body.style.minHeight = '3000px'; });
  await page.hover('[data-name="Description[2]"]');
  const y0 = await page.evaluate(() => window.scrollY);
  for (const want of [3, 6, 9, 12, 15, 16]) {
    await page.mouse.wheel({ deltaY: 100 });
    await settles(() => barValue(page), want);
  }
  assert.equal(await page.evaluate(() => window.scrollY), y0, 'the page stays while the grid moves');
  // At the last line the turn is the page's.
  await page.mouse.wheel({ deltaY: 100 });
  await settles(() => page.evaluate(() => window.scrollY > 0), true);
  assert.equal(await barValue(page), 16);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a double click on a cell activates the line it shows, on an empty row nothing', async () => {
  // Two stored lines in three rows.
  const calls = JSON.parse(invoice).filter((c) => c[0] !== 'AddTrans' && c[0] !== 'TransactionCount');
  const at = calls.findIndex((c) => c[0] === 'Finish');
  calls.splice(at + 1, 0, ['TransactionCount', 2], ['AddTrans', 'A-1', 'Bolts', 'pcs', 2, 0.5, null, 1, 0.19, 1.19],
    ['AddTrans', 'A-2', 'Nuts', 'pcs', 4, 0.25, null, 1, 0.19, 1.19]);
  const page = await pageWith(calls);
  const activated = () => page.evaluate(() => window.form.dump().events.filter((e) => e.event === 'line_activated'));
  await page.click('[data-name="Description[1]"]', { count: 2 });
  assert.deepEqual(await activated(), [{ event: 'line_activated', column: 'Description', row: 1, line: 2 }]);
  await page.click('[data-name="Qty[4]"]', { count: 2 });
  assert.equal((await activated()).length, 1, 'a row without a line activates nothing');
  assert.deepEqual(page.errors, []);
  await page.close();
});
