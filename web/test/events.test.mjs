// The form's events on the page: one type per event of the library, told
// once the module's call has returned, heard in the order the Python module
// hears them for the same user actions; a listener may call members and
// destroy the form.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repo, useBrowser } from './support.mjs';

const library = process.env.PAPERLET_LIBRARY
  ?? join(process.env.PAPERLET_CLI ? join(process.env.PAPERLET_CLI, '..') : join(repo, 'build'), 'libpaperlet.so');
const invoice = readFileSync(join(repo, 'examples/invoice.json'), 'utf8');

const session = useBrowser();

// A page with the invoice, whose every event is heard into window.heard as
// the dump lists events.
async function listening() {
  const page = await session.open();
  await page.evaluate(async (calls) => {
    window.form = await Paperlet.create(document.getElementById('form'), { locale: 'en-US' });
    window.heard = [];
    for (const e of Paperlet.events) {
      window.form.addEventListener(e.type, (ev) => {
        const fields = Object.fromEntries(e.fields.map((f) => [f.key, ev[f.property]]));
        window.heard.push({ event: ev.key, ...fields, type: ev.type, instance: ev instanceof Event });
      });
    }
    window.form.play(calls);
  }, invoice);
  return page;
}

const heard = (page) => page.evaluate(() => window.heard.splice(0).map(({ type, instance, ...e }) => e));

test('every event of the library is a type of the page, with TypeScript types', async () => {
  const page = await session.open();
  const types = await page.evaluate(() => Paperlet.events.map((e) => e.type));
  assert.deepEqual(types, ['focusmoved', 'focusleft', 'lineactivated', 'scrolled']);
  const dts = readFileSync(join(repo, 'web/dist/paperlet.d.ts'), 'utf8');
  for (const t of types) assert.match(dts, new RegExp(`^  ${t}: \\w+Event;$`, 'm'));
  assert.match(dts, /readonly firstLine: number \| null;/);
  await page.close();
});

test('the page hears what the Python module hears for the same actions', { skip: !existsSync(library) && `no ${library}` }, async () => {
  const actions = [['focus', 'Description', 2], ['key', 'Description', 2, 'Down'], ['scroll', 5],
    ['double_click', 'Qty', 3], ['focus', 'Texts', 0]];
  const dir = mkdtempSync(join(tmpdir(), 'paperlet-events-'));
  let python;
  try {
    writeFileSync(join(dir, 'actions.json'), JSON.stringify(actions));
    python = JSON.parse(execFileSync('python3', [join(repo, 'web/test/fixtures/event_sequence.py'),
      join(repo, 'examples/invoice.json'), join(dir, 'actions.json')], {
      env: { ...process.env, PYTHONPATH: join(repo, 'python'), PAPERLET_LIBRARY: library, QT_QPA_PLATFORM: 'offscreen' },
    }).toString());
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }

  const page = await listening();
  await page.click('[data-name="Texts[0]"]');
  await heard(page);
  // The same actions with the browser's own input.
  await page.click('[data-name="Description[2]"]');
  await page.keyboard.press('ArrowDown');
  // The thumb dragged from value 0 to 5: 5/16 of its 94 pixels of room.
  const bar = await (await page.$('[data-name="InvoiceVScroll"]')).boundingBox();
  const x = bar.x + bar.width / 2;
  await page.mouse.move(x, bar.y + 14 + 7);
  await page.mouse.down();
  await page.mouse.move(x, bar.y + 14 + 7 + (5 * 94) / 16);
  await page.mouse.up();
  // The press on the bar gave it no focus: the cell keeps it, as the drag
  // of the Python module's leaves it.
  await page.click('[data-name="Qty[3]"]', { count: 2 });
  await page.click('[data-name="Texts[0]"]');
  assert.deepEqual(await heard(page), python);
  // Shift+Tab from the first stop leaves for the page's element before the
  // form (the Python module's form, in a window of its own, goes round).
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.deepEqual(await heard(page), [{ event: 'focus_left' }]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('events are told once the module has returned; a listener may call members and destroy the form', async () => {
  const page = await listening();
  const r = await page.evaluate(async () => {
    const form = window.form;
    const order = [];
    form.addEventListener('focusmoved', (e) => {
      order.push(`told ${e.widget}[${e.index}]`);
      // A member called from a listener: its own events come after this one.
      if (e.widget === 'Texts' && e.index === 0) form.TextBox[5] = 'changed';
    });
    await new Promise((r) => setTimeout(r, 0));
    window.heard.splice(0);
    order.length = 0;
    order.push('before');
    form.element.querySelector('[data-name="Texts[0]"]').focus();
    order.push('after focus');
    const text = form.dump().widgets.find((w) => w.name === 'Texts[5]').text;
    // A listener that destroys the form: the events after it go untold and
    // nothing throws.
    let told = 0;
    form.addEventListener('focusmoved', () => { told++; form.destroy(); });
    form.element.querySelector('[data-name="Description[1]"]').focus();
    return { order, text, told, left: document.getElementById('form').childElementCount };
  });
  assert.equal(r.order[0], 'before');
  assert.equal(r.order[1], 'told Texts[0]', 'the page\'s input is told when the module returns');
  assert.equal(r.order[2], 'after focus');
  assert.equal(r.text, 'changed');
  assert.equal(r.told, 1);
  assert.equal(r.left, 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});
