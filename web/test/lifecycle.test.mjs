// A form's life on a page: destroyed in any state it throws nothing, and a
// page that mounts and unmounts many forms keeps its memory, the module's
// and its own, where it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser } from './support.mjs';

const session = useBrowser();

// A small form with a grid of three rows over five lines: cheap to make a
// thousand times, with every kind of element a focused form holds.
const small = [
  ['Width', 400], ['Height', 160], ['FormType', 1], ['Start'],
  ['AddTextBox'], ['tbSetDimensions', 10, 8, 100, 18], ['tbTabStop', true], ['tbTabIndex', 1], ['tbVisible', true],
  ['AddTransaction'], ['tSetColumnWidths', 60, 120, 30, 40, 50, 40, 50, 40, 50], ['tDisplayLines', 3],
  ['tTabIndex', 2], ['tSetDimensions', 4, 40, 390], ['Finish'],
  ['TransactionCount', 5],
  ...Array.from({ length: 5 }, (_, i) => ['AddTrans', `A-${i}`, `Line ${i + 1}`, 'pcs', 1, 2, null, 2, 0.1, 2.1]),
  ['TextBox', 0, '2024-03-14'],
];

// The listeners on the page's document, as the browser counts them.
async function documentListeners(page) {
  const cdp = await page.createCDPSession();
  const { result } = await cdp.send('Runtime.evaluate', { expression: 'document' });
  const { listeners } = await cdp.send('DOMDebugger.getEventListeners', { objectId: result.objectId });
  await cdp.detach();
  return listeners.length;
}

async function jsHeap(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  await cdp.detach();
  return usedSize;
}

test('a thousand forms mounted with a focused cell and destroyed leave nothing behind', async () => {
  const page = await session.open();
  const listenersBefore = await documentListeners(page);
  const cycle = (calls, n) => page.evaluate(async (calls, n) => {
    const host = document.getElementById('form');
    const failed = [];
    for (let i = 0; i < n; i++) {
      const form = await Paperlet.create(host, { locale: 'en-US' });
      failed.push(...form.play(calls).filter((r) => r.code < 0));
      form.element.querySelector('[data-name="Description[1]"]').focus();
      if (form.dump().focus !== 'Description[1]') failed.push('the cell did not take the focus');
      form.destroy();
    }
    return { failed, left: host.childElementCount, heap: Paperlet.heapInUse(), focus: document.activeElement.tagName };
  }, calls, n);
  // The first forms settle what the module and the page keep once: fonts,
  // the style sheet, the module's own tables.
  const warm = await cycle(small, 20);
  assert.deepEqual(warm.failed, []);
  const heapWarm = await jsHeap(page);
  const r = await cycle(small, 1000);
  assert.deepEqual(r.failed, []);
  assert.equal(r.left, 0, 'the element is empty again');
  assert.equal(r.focus, 'BODY');
  assert.equal(r.heap, warm.heap, "the module's memory in use is where it was");
  const heapAfter = await jsHeap(page);
  assert.ok(heapAfter - heapWarm < 1 << 20, `the page's heap grew by ${heapAfter - heapWarm} bytes`);
  assert.equal(await documentListeners(page), listenersBefore, 'no listener is left on the document');
  assert.deepEqual(page.errors.map(String), []);
  await page.close();
});

test('destroy is safe twice, from inside an event the form caused, and after it the form refuses calls', async () => {
  const page = await session.open();
  const r = await page.evaluate(async (calls) => {
    const host = document.getElementById('form');
    const out = {};
    // Twice, and with the focus.
    let form = await Paperlet.create(host, { locale: 'en-US' });
    form.play(calls);
    form.element.querySelector('[data-name="Qty[0]"]').focus();
    form.destroy();
    form.destroy();
    const refused = [];
    for (const f of [() => form.play([['TextBox', 0, 'x']]), () => form.dump(), () => { form.Width = 10; }]) {
      try { f(); refused.push(null); } catch (e) { refused.push(e.message); }
    }
    out.refused = refused;
    // From a listener of the page that the module's own focus move reaches,
    // while the module is still inside the key's call.
    form = await Paperlet.create(host, { locale: 'en-US' });
    form.play(calls);
    const doomed = form;
    doomed.element.querySelector('[data-name="Qty[0]"]').focus();
    let heard = 0;
    const listener = () => { heard++; doomed.destroy(); };
    host.addEventListener('focusin', listener);
    out.heapBefore = Paperlet.heapInUse();
    return out;
  }, small);
  assert.deepEqual(r.refused, Array(3).fill('the form was destroyed'));
  // Down moves the focus to the next row inside the module's call.
  await page.keyboard.press('ArrowDown');
  const after = await page.evaluate(() => ({ left: document.getElementById('form').childElementCount }));
  assert.equal(after.left, 0);
  // And once more from the blur the removal of a focused form causes.
  const again = await page.evaluate(async (calls) => {
    const host = document.getElementById('form');
    const form = await Paperlet.create(host, { locale: 'en-US' });
    form.play(calls);
    form.element.querySelector('[data-name="Qty[0]"]').focus();
    host.addEventListener('focusout', () => form.destroy(), { once: true });
    document.getElementById('after').focus();
    return host.childElementCount;
  }, small);
  assert.equal(again, 0);
  assert.deepEqual(page.errors.map(String), []);
  await page.close();
});
