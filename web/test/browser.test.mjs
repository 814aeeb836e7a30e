// The package in Debian's headless Chromium: the example forms' dumps against
// the native command's, the host's calls and their failures, real key presses
// through the browser's input, and what assistive technology reads.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { repo, useBrowser } from './support.mjs';

const cli = process.env.PAPERLET_CLI ?? join(repo, 'build/paperlet');
const examples = readdirSync(join(repo, 'examples')).filter((f) => f.endsWith('.json')).sort();
const out = join(repo, 'build-web/test-output');

const session = useBrowser();

// A page with the form played from `calls` (a JSON text or an array).
async function pageWith(calls, options = {}) {
  const page = await session.open();
  const results = await page.evaluate(async (calls, options) => {
    window.form = await Paperlet.create(document.getElementById('form'), { locale: 'en-US', ...options });
    return window.form.play(calls);
  }, calls, options);
  return { page, results };
}

const activeName = (page) => page.evaluate(() => document.activeElement?.dataset?.name ?? document.activeElement?.id ?? null);
const dumpOf = (page) => page.evaluate(() => window.form.dump());

// Fields that differ by nature: a combo box's height follows its font's
// line, which each backend measures with its own text engine, and how much
// of a text shows is measured by the side that lays it out (null where it
// cannot tell: here the page lays the texts out, not the module).
function compare(a, b, path = '', kind = null, found = []) {
  if (a && b && typeof a === 'object' && typeof b === 'object' && !Array.isArray(a)) {
    const k = a.kind ?? kind;
    for (const key of new Set([...Object.keys(a), ...Object.keys(b)])) {
      if (k === 'ComboBox' && key === 'height') continue;
      if ((key === 'lines' || key === 'linesShown' || key === 'missingGlyphs') && (a[key] === null || b[key] === null)) continue;
      compare(a[key], b[key], `${path}.${key}`, k, found);
    }
  } else if (Array.isArray(a) && Array.isArray(b)) {
    if (a.length !== b.length) found.push(`${path}: ${a.length} entries against ${b.length}`);
    a.forEach((x, i) => compare(x, b[i], `${path}[${x?.name ?? x?.member ?? i}]`, kind, found));
  } else if (a !== b) {
    found.push(`${path}: ${JSON.stringify(a)} against ${JSON.stringify(b)}`);
  }
  return found;
}

test('every example form dumps in the browser as the native command dumps it', { skip: !existsSync(cli) && `no ${cli}` }, async () => {
  for (const name of examples) {
    const file = join(repo, 'examples', name);
    let native;
    try {
      native = execFileSync(cli, ['dump', file], { env: { ...process.env, QT_QPA_PLATFORM: 'offscreen' } });
    } catch (e) {
      native = e.stdout;  // a form with a failing call exits 1 and still dumps
    }
    const { page } = await pageWith(readFileSync(file, 'utf8'));
    const found = compare(JSON.parse(native.toString('utf8')), await dumpOf(page));
    assert.deepEqual(found.slice(0, 20), [], `${name} differs`);
    await page.close();
  }
});

test('members are calls and assignments; a failure is a PaperletError with its status', async () => {
  const page = await session.open();
  const r = await page.evaluate(async () => {
    const form = await Paperlet.create(document.getElementById('form'));
    form.Width = 320;
    form.Height = 200;
    form.FormType = 1;
    form.Start();
    form.AddTextBox();
    form.tbSetDimensions(10, 10, 120, 20);
    form.tbVisible = true;
    const failures = [];
    for (const f of [() => { form.tbSetDimensions(1e12, 0, 10, 10); }, () => { form.TextBox[99] = 'x'; },
      () => { form.tbTabIndex = 70000; }]) {
      try {
        f();
        failures.push(null);
      } catch (e) {
        failures.push({ isError: e instanceof PaperletError, status: e.status, code: e.code, message: e.message });
      }
    }
    const played = form.play([['NoSuchMember', 1], ['Height', 'tall']]);
    return { failures, played, dump: form.dump() };
  });
  for (const f of r.failures) {
    assert.ok(f && f.isError, 'a failing member throws a PaperletError');
    assert.match(f.status, /^0x8[0-9A-F]{7}$/);
    assert.ok(f.code < 0);
  }
  // The statuses and messages are those of the native command.
  assert.deepEqual(r.failures.map((f) => f.status), ['0x8002000A', '0x800A0154', '0x8002000A']);
  assert.match(r.failures[1].message, /Control array element does not exist/);
  // The player's results carry the statuses the native command reports.
  assert.deepEqual(r.played.map((c) => c.status), ['0x80020006', '0x80020005']);
  assert.equal(r.dump.surface.width, 320);
  assert.equal(r.dump.widgets.find((w) => w.name === 'Texts[0]').width, 120);
  assert.equal(r.dump.calls.length, 12);
  await page.close();
});

test('host texts are shown as text, never as markup', async () => {
  const { page } = await pageWith(JSON.parse(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'))
    .concat([['Label', 0, '<img src=x onerror="window.hacked=1"><b>bold</b>']]));
  const r = await page.evaluate(() => ({
    hacked: window.hacked ?? null,
    images: document.querySelectorAll('#form img, #form b').length,
    text: document.querySelector('[data-name="Labels[0]"]').textContent,
  }));
  assert.equal(r.hacked, null);
  assert.equal(r.images, 0);
  assert.equal(r.text, '<img src=x onerror="window.hacked=1"><b>bold</b>');
  await page.close();
});

test('Tab goes through the page and the form; Down past the last row scrolls; Shift+Tab leaves', async () => {
  const { page } = await pageWith(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  const order = (await dumpOf(page)).tabOrder;
  await page.focus('#before');
  const visited = [];
  for (let i = 0; i <= order.length; i++) {
    await page.keyboard.press('Tab');
    visited.push(await activeName(page));
  }
  // Every stop of the form in its order, then the page's next element.
  assert.deepEqual(visited, [...order, 'after']);

  // Back into the grid from behind, then down its rows.
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await activeName(page), 'InventNo[0]');
  let d = await dumpOf(page);
  assert.equal(d.focus, 'InventNo[0]');
  const rows = d.widgets.filter((w) => w.name.startsWith('InventNo[')).length;
  for (let i = 1; i < rows; i++) await page.keyboard.press('ArrowDown');
  assert.equal(await activeName(page), `InventNo[${rows - 1}]`);
  const before = (await dumpOf(page)).widgets.find((w) => w.name === 'InvoiceVScroll').value;
  const lastText = await page.evaluate(() => document.activeElement.textContent);
  await page.keyboard.press('ArrowDown');
  d = await dumpOf(page);
  assert.equal(d.widgets.find((w) => w.name === 'InvoiceVScroll').value, before + 1, 'Down at the last row scrolls');
  assert.equal(await activeName(page), `InventNo[${rows - 1}]`);
  assert.notEqual(await page.evaluate(() => document.activeElement.textContent), lastText, 'the row shows the next line');
  // The row's stored line follows the scroll (the header is the grid's row 1).
  assert.equal(await page.evaluate(() => document.activeElement.parentElement.getAttribute('aria-rowindex')),
    String(rows + before + 2));

  await page.keyboard.press('ArrowRight');
  assert.equal(await activeName(page), `Description[${rows - 1}]`);
  assert.equal((await dumpOf(page)).focus, `Description[${rows - 1}]`);

  // Shift+Tab from the first stop goes to the page's element before the form.
  await page.click('[data-name="Texts[0]"]');
  assert.equal((await dumpOf(page)).focus, 'Texts[0]');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await activeName(page), 'before');
  assert.equal((await dumpOf(page)).focus, null);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a form made with tabWraps keeps the Tab key: past its last stop it goes round', async () => {
  const { page } = await pageWith(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'), { tabWraps: true });
  const order = (await dumpOf(page)).tabOrder;
  await page.focus('#before');
  const visited = [];
  for (let i = 0; i <= order.length; i++) {
    await page.keyboard.press('Tab');
    visited.push(await activeName(page));
  }
  assert.deepEqual(visited, [...order, order[0]]);
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await activeName(page), order[order.length - 1]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the wheel over the cells scrolls three lines a notch, and the page not at all', async () => {
  const { page } = await pageWith(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  const value = async () => (await dumpOf(page)).widgets.find((w) => w.name === 'InvoiceVScroll').value;
  // The browser delivers a wheel turn after the call that makes it returns.
  const turn = async (deltaY, want) => {
    await page.mouse.wheel({ deltaY });
    for (let i = 0; i < 80 && (await value()) !== want; i++) await new Promise((r) => setTimeout(r, 25));
    assert.equal(await value(), want);
  };
  await page.hover('[data-name="Description[2]"]');
  const before = await page.evaluate(() => window.scrollY);
  await turn(100, 3);
  await turn(100, 6);
  await turn(-100, 3);
  assert.equal(await page.evaluate(() => window.scrollY), before);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the focus highlight is the system selection colours', async () => {
  const { page } = await pageWith(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  await page.focus('#before');
  await page.keyboard.press('Tab');
  const looks = await page.evaluate(() => {
    const probe = document.createElement('div');
    probe.style.cssText = 'background: Highlight; color: HighlightText';
    document.body.append(probe);
    const want = getComputedStyle(probe);
    // The selection lies behind the text's ink, the text drawn over it.
    const mark = document.activeElement.querySelector('[aria-hidden]');
    const got = [getComputedStyle(mark).backgroundColor, getComputedStyle(document.activeElement).color];
    return { want: [want.backgroundColor, want.color], got };
  });
  assert.deepEqual(looks.got, looks.want);
  await page.close();
});

test('assistive technology reads the grid and the focused cell by name and value', async () => {
  const { page } = await pageWith(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  await page.click('[data-name="Qty[2]"]');
  const expected = await page.evaluate(() => document.activeElement.textContent);
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const prop = (n, name) => n.properties?.find((p) => p.name === name)?.value?.value;
  const focused = nodes.filter((n) => prop(n, 'focused') === true && n.role?.value !== 'RootWebArea').pop();
  assert.ok(focused, 'a node has the focus');
  assert.equal(focused.role?.value, 'gridcell');
  // Named by what it shows, its column and line its description; its row is
  // the stored line it shows.
  assert.equal(focused.name?.value, expected);
  assert.equal(focused.description?.value, 'Quantity, line 3 of 24');
  assert.equal(await page.evaluate(() => document.activeElement.parentElement.getAttribute('aria-rowindex')), '4');
  const value = focused.value?.value ?? nodes.filter((n) => focused.childIds?.includes(n.nodeId))
    .map((n) => n.name?.value).join('');
  assert.equal(value, expected);
  const grid = nodes.find((n) => n.role?.value === 'grid');
  assert.ok(grid, 'the grid is an ARIA grid');
  assert.equal(grid.name?.value, 'Transaction lines');
  // The header, the 24 stored lines and the totals.
  assert.equal(await page.evaluate(() => document.querySelector('[role=grid]').getAttribute('aria-rowcount')), '26');
  const rows = nodes.filter((n) => n.role?.value === 'row');
  assert.equal(rows.length, 1 + 8 + 1);  // the header, the rows on screen, and the totals
  // The totals are the grid's last row, each called by what it is.
  const footer = rows.find((n) => n.name?.value === 'Totals');
  assert.ok(footer, 'the grid has a row of the totals');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  assert.deepEqual(footer.childIds.map((id) => byId.get(id)?.name?.value),
    ['Discount total', 'Subtotal', 'Tax total', 'Total', 'Deposit', 'Amount due']);
  // Each a cell of the row that holds its box.
  assert.deepEqual(footer.childIds.map((id) => byId.get(id)?.role?.value), Array(6).fill('gridcell'));
  // The column headers are the grid's first row; each row is named by its line.
  const headers = nodes.filter((n) => n.role?.value === 'columnheader').map((n) => n.name?.value);
  assert.equal(headers.length, 9);
  assert.equal(headers[3], 'Quantity');
  const named = rows.filter((n) => n.name?.value?.startsWith('Line ')).map((n) => n.name.value);
  assert.deepEqual(named, Array.from({ length: 8 }, (_, i) => `Line ${i + 1} of 24`));
  // An empty cell says "blank", never its column or its tool tip.
  const cells = nodes.filter((n) => n.role?.value === 'gridcell');
  assert.ok(cells.some((n) => n.name?.value === 'blank'), 'an empty cell reads "blank"');
  assert.ok(!cells.some((n) => !n.name?.value), 'every cell has a name');
  // The bar reads as the first line it shows.
  const bar = nodes.find((n) => n.role?.value === 'scrollbar');
  assert.equal(bar?.name?.value, 'Lines');
  // (Chromium's tree leaves a scroll bar's value text empty; the attribute
  // is what a reader is given.)
  assert.equal(await page.$eval('[role=scrollbar]', (el) => el.getAttribute('aria-valuetext')), 'line 1 of 24');
  // A box is named by the label at its left; its tool tip is the description.
  const date = nodes.find((n) => n.name?.value === 'Date' && n.role?.value !== 'StaticText' && n.role?.value !== 'generic');
  assert.ok(date, 'the date box is named by its label');
  assert.equal(date.description?.value, 'Invoice date');
  assert.ok(!nodes.some((n) => n.name?.value === 'Invoice date'), 'no box is named by its tool tip');
  await page.close();
});

test('a form without a grid has no table', async () => {
  const { page } = await pageWith(readFileSync(join(repo, 'examples/items.json'), 'utf8'));
  const cdp = await page.createCDPSession();
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  assert.ok(!nodes.some((n) => ['grid', 'table', 'row', 'gridcell'].includes(n.role?.value)));
  await page.close();
});

test('a long text is read by keyboard; Ctrl+C copies a box and a cell', async () => {
  const rows = Array.from({ length: 30 }, (_, i) => `row ${i + 1}`).join('|');
  const calls = JSON.parse(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  const { page } = await pageWith(calls);
  await page.evaluate((rows) => window.form.play([['TextBox', 5, rows]]), rows);
  await page.browserContext().overridePermissions(session.origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const note = '[data-name="Texts[5]"]';
  const top = () => page.$eval(note, (el) => el.scrollTop);
  const shows = (n) => page.$eval(note, (el, n) => {
    const row = el.scrollHeight / el.textContent.split('\n').length;
    return (n - 1) * row >= el.scrollTop - 0.5 && n * row <= el.scrollTop + el.clientHeight + 0.5;
  }, n);
  await page.click(note);
  assert.equal(await top(), 0);
  assert.equal(await shows(30), false);
  await page.keyboard.press('ArrowDown');
  const step = await top();
  assert.ok(step > 0, 'Down scrolls a row');
  await page.keyboard.press('PageDown');
  assert.ok(await top() > step);
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  assert.equal(await shows(30), true, 'Ctrl+End brings the 30th row into view');
  // The view stays where the user left it.
  await page.click('[data-name="Texts[1]"]');
  assert.equal(await shows(30), true);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), '10482');
  await page.click('[data-name="Description[2]"]');
  const cell = await page.$eval('[data-name="Description[2]"]', (el) => el.textContent);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), cell);
  assert.equal(await activeName(page), 'Description[2]');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a screenshot of the invoice and its PNG render, to look at beside the Qt one', async () => {
  const { page } = await pageWith(readFileSync(join(repo, 'examples/invoice.json'), 'utf8'));
  mkdirSync(out, { recursive: true });
  const element = await page.$('#form');
  await element.screenshot({ path: join(out, 'invoice-browser.png') });
  const png = await page.evaluate(async () => Array.from(await window.form.renderPng(1)));
  const bytes = Buffer.from(png);
  assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
  assert.equal(bytes.readUInt32BE(16), 640);
  writeFileSync(join(out, 'invoice-render.png'), bytes);
  assert.equal(await page.evaluate(() => window.form.renderPng(0)), null);
  await page.close();
});

test('the demo page shows every example form without a failed call', async () => {
  const page = await session.open('/web/demo/');
  const shown = await page.evaluate(() => Object.fromEntries(Object.entries(window.forms).map(([name, form]) => [
    name, { failed: form.dump().calls.filter((c) => c.status !== '0x00000000').length,
      elements: form.element.querySelectorAll('[data-name]').length }])));
  assert.deepEqual(Object.keys(shown), examples);
  for (const [name, s] of Object.entries(shown)) {
    assert.equal(s.failed, 0, name);
    assert.ok(s.elements > 10, `${name} shows its widgets`);
  }
  await page.close();
});

// Every font setting is drawn: a text box, a label, a combo box and a check
// box in each of bold, italic, underline and strike-out, each pictured
// against the same widget in the plain font (tests/host/font_settings_test.py
// does the same for the native commands).
test('every font setting is drawn by every text kind', async () => {
  const widgets = [
    ['Texts[0]', 'tb', 'AddTextBox', [10, 10, 130, 21], ['TextBox', 0, '2024-03-15']],
    ['Labels[0]', 'll', 'AddLabel', [160, 10, 130, 21], ['Label', 0, 'Delivery No.']],
    ['Combos[0]', 'c', 'AddCombo', [10, 60, 130], ['Combo', 0, 'Courier express']],
    ['Checks[0]', 'cb', 'AddCheckBox', [160, 60, 130, 21], ['cbText', 'Signed on delivery']],
  ];
  const formIn = (setting) => {
    const calls = [['Width', 300], ['Height', 100], ['BackColor', 16777215], ['FormType', 1], ['Start']];
    for (const [, prefix, add, box, text] of widgets) {
      calls.push([add], [`${prefix}SetDimensions`, ...box], [`${prefix}FontName`, 'Liberation Sans'],
        [`${prefix}FontSize`, 10]);
      if (setting) calls.push([`${prefix}Font${setting}`, true]);
      calls.push([`${prefix}Visible`, true]);
      if (text[0] === 'cbText') calls.push(text);
    }
    calls.push(['Finish'], ...widgets.map((w) => w[4]).filter((t) => t[0] !== 'cbText'));
    return calls;
  };
  const pictures = async (setting) => {
    const { page, results } = await pageWith(formIn(setting));
    assert.deepEqual(results.filter((r) => r.code < 0), [], `every call of the ${setting ?? 'plain'} form succeeds`);
    const shots = {};
    for (const [name] of widgets) shots[name] = Buffer.from(await (await page.$(`[data-name="${name}"]`)).screenshot());
    await page.close();
    return shots;
  };
  const plain = await pictures(null);
  for (const setting of ['Bold', 'Italic', 'Underline', 'StrikeThrough']) {
    const shots = await pictures(setting);
    for (const [name] of widgets) assert.ok(!shots[name].equals(plain[name]), `${name} in ${setting} is drawn as in the plain font`);
  }
});

test('an element laid out right to left gets the form mirrored, its arrow keys moving as seen', async () => {
  const page = await session.open();
  await page.evaluate(() => { document.getElementById('form').dir = 'rtl'; });
  await page.evaluate(async (calls) => {
    window.form = await Paperlet.create(document.getElementById('form'), { locale: 'en-US' });
    return window.form.play(calls);
  }, readFileSync(join(repo, 'examples/rtl.json'), 'utf8'));
  const d = await dumpOf(page);
  assert.equal(d.surface.direction, 'rtl');
  const at = (name) => d.widgets.find((w) => w.name === name);
  assert.ok(at('InventNo[0]').left > at('Description[0]').left, 'the first column at the right');
  assert.ok(at('InvoiceVScroll').left < at('Total[0]').left, 'the scroll bar at the left');
  // Drawn where the dump says: the first column's cell right of the last one's.
  const x = (name) => page.$eval(`[data-name="${name}"]`, (e) => e.getBoundingClientRect().left);
  assert.ok(await x('InventNo[0]') > await x('Total[0]'));
  await page.click('[data-name="Qty[0]"]');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await activeName(page), 'UnitPrice[0]');
  await page.keyboard.press('ArrowRight');
  assert.equal(await activeName(page), 'Qty[0]');
  assert.deepEqual(page.errors, []);
  await page.close();
});
