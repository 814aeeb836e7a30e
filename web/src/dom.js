// The page's side of the browser backend (src/platform/web/web_toolkit.h):
// each shown widget an element placed absolutely on the surface element,
// named in data-name as the dump names it; the grid's shown cells in an ARIA
// grid; the page's focus and keys passed back to the module. Host texts are
// only ever set as text, never as markup.

const OP_CREATE = 1;
const OP_UPDATE = 2;
const OP_DESTROY = 3;
const OP_SURFACE = 4;
const OP_CELLS = 5;
const OP_FOCUS = 6;
const OP_MEASURE = 7;
const OP_TEXT_KEY = 8;

// Ids given to elements that another one names (the totals' row owns them).
let elementIds = 0;

const START = 1;
const END = 2;
const SVG = 'http://www.w3.org/2000/svg';

export const STYLE = `
paperlet-form { display: block; }
.paperlet-form { display: block; width: fit-content; max-width: 100%; max-height: 100%; overflow: auto; box-sizing: border-box; }
.paperlet-surface { position: relative; overflow: hidden; contain: strict; }
.paperlet-surface > * , .paperlet-grid > div > div { position: absolute; box-sizing: border-box; margin: 0; }
.paperlet-surface .paperlet-text { display: flex; white-space: pre; overflow: hidden; line-height: normal; cursor: default; contain: strict; isolation: isolate; }
.paperlet-surface svg { position: absolute; left: 0; top: 0; display: block; }
.paperlet-surface .paperlet-sentinel { width: 0; height: 0; overflow: hidden; opacity: 0; }
.paperlet-surface .paperlet-grid { left: 0; top: 0; width: 0; height: 0; overflow: visible; }
.paperlet-surface .paperlet-grid > div { display: contents; }
.paperlet-surface .paperlet-grid > .paperlet-heads > div { width: 1px; height: 1px; overflow: hidden; clip-path: inset(50%); white-space: nowrap; }
.paperlet-surface [data-name]:focus { outline: none; }
@media (forced-colors: active) {
  .paperlet-surface .paperlet-selected, .paperlet-surface .paperlet-selected > * { forced-color-adjust: none; }
  .paperlet-surface .paperlet-selected:focus { outline: 2px solid Highlight; outline-offset: -2px; }
}
`;

export function cssFont(f) {
  if (!f) return '';
  const family = f.name ? `"${f.name.replace(/["\\]/g, '')}", sans-serif` : 'sans-serif';
  return `${f.italic ? 'italic ' : ''}${f.bold ? 'bold ' : ''}${f.px}px ${family}`;
}

let measureContext = null;
function measureLine(font) {
  if (typeof document === 'undefined') return 0;
  measureContext ??= document.createElement('canvas').getContext('2d');
  measureContext.font = cssFont(font);
  const m = measureContext.measureText('Hg');
  const h = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
  return Number.isFinite(h) && h > 0 ? Math.ceil(h) : 0;
}

function svgNode(tag, attrs) {
  const n = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attrs)) n.setAttribute(k, String(v));
  return n;
}

// A tile of a hatch, `s` on a side: rows and columns of pixels half a
// spacing from the origin, diagonals through the points half a spacing
// along it, as every backend draws them.
function hatchPath(kind, s) {
  const m = s / 2;
  const c = m + 0.5;
  const rows = `M0 ${c}H${s}`;
  const columns = `M${c} 0V${s}`;
  const up = `M0 ${m}L${m} 0M${m} ${s}L${s} ${m}`;
  const down = `M${m} 0L${s} ${m}M0 ${m}L${m} ${s}`;
  switch (kind) {
    case 0: return rows;
    case 1: return columns;
    case 2: return up;
    case 3: return down;
    case 4: return rows + columns;
    default: return up + down;
  }
}

function figureNode(op, attrs) {
  const [x, y, w, h] = op.rect;
  if (op.form === 'ellipse') return svgNode('ellipse', { cx: x + w / 2, cy: y + h / 2, rx: w / 2, ry: h / 2, ...attrs });
  return svgNode('rect', { x, y, width: w, height: h, rx: op.form === 'rounded' ? op.radius : 0, ...attrs });
}

let patternCount = 0;

// One operation of a draw list as SVG, or null for one the element itself shows.
function shapeNode(op) {
  const edges = op.smooth ? 'auto' : 'crispEdges';
  const dash = op.dash ? op.dash.join(' ') : '';
  switch (op.op) {
    case 'fill': return figureNode(op, { fill: op.color, 'shape-rendering': edges });
    case 'stroke':
      return figureNode(op, {
        fill: 'none', stroke: op.color, 'stroke-width': op.width, 'stroke-dasharray': dash, 'shape-rendering': edges,
      });
    case 'hatch': {
      const id = `paperlet-pattern-${++patternCount}`;
      const g = svgNode('g', {});
      const pattern = svgNode('pattern', {
        id, width: op.spacing, height: op.spacing, x: op.origin[0], y: op.origin[1], patternUnits: 'userSpaceOnUse',
      });
      pattern.append(svgNode('path', { d: hatchPath(op.hatch, op.spacing), stroke: op.color, 'stroke-width': 1 }));
      g.append(pattern, figureNode(op, { fill: `url(#${id})` }));
      return g;
    }
    case 'line': {
      const [x1, y1, x2, y2] = op.ends;
      return svgNode('line', {
        x1, y1, x2, y2, stroke: op.color, 'stroke-width': op.width, 'stroke-linecap': op.round ? 'round' : 'butt',
        'stroke-dasharray': dash, 'shape-rendering': edges,
      });
    }
    case 'polygon':
      return svgNode('polygon', { points: op.points.map((p) => p.join(',')).join(' '), fill: op.color });
    case 'polyline':
      return svgNode('polyline', {
        points: op.points.map((p) => p.join(',')).join(' '), fill: 'none', stroke: op.color, 'stroke-width': op.width,
      });
    default: return null;
  }
}

// An element drawn from its draw list. The back and the frame are the
// element's own background and border, its text run its own content laid
// out by its padding, so that the text is the element's as a screen reader
// reads it; the figures are SVG, those drawn before the text beneath it.
function draw(el, look) {
  const st = el.style;
  st.background = 'none';
  st.border = 'none';
  st.padding = '0';
  const [, , w, h] = look.box;
  const ops = look.ops ?? [];
  const frame = ops.find((op) => op.frame && op.op === 'stroke' && op.form === 'rect' && !op.dash);
  const border = frame ? frame.width : 0;
  if (frame) st.border = `${border}px solid ${frame.color}`;
  const nodes = [];
  let svg = null;
  let run = null;
  const beneath = [];  // the figures drawn before the text run
  for (const op of ops) {
    if (op === frame) continue;
    if (op.back && op.op === 'fill' && op.form === 'rect' && op.rect[0] <= 0 && op.rect[1] <= 0 && !nodes.length) {
      st.background = op.color;
      continue;
    }
    // What follows the measure of the text the page lays out itself: the
    // selection and the focus rectangle are placed about the text's ink.
    if (op.measured) {
      if (op.op === 'stroke') el.paperletFocusInk = op.color;
      continue;
    }
    if (op.op === 'text') {
      run = op;
      svg = null;
      continue;
    }
    const node = shapeNode(op);
    if (!node) continue;
    if (!svg) {
      svg = svgNode('svg', { width: w, height: h, overflow: 'visible', 'aria-hidden': 'true' });
      svg.style.cssText = `left:${-border}px;top:${-border}px`;
      if (!run) beneath.push(svg);
      nodes.push(svg);
    }
    svg.append(node);
  }
  if (run) {
    // Laid out by the element, the text is drawn above its positioned
    // children unless they go beneath it.
    for (const n of beneath) n.style.zIndex = '-1';
    const [x, y, rw, rh] = run.rect;
    st.paddingLeft = `${x - border}px`;
    st.paddingTop = `${y - border}px`;
    st.paddingRight = `${w - x - rw - border}px`;
    st.paddingBottom = `${h - y - rh - border}px`;
    const centred = run.flow === 'first-row' || run.flow === 'wrapped-centred';
    st.alignItems = centred ? 'center' : 'flex-start';
    st.justifyContent = run.anchor === 'end' ? 'flex-end' : run.anchor === 'centre' ? 'center' : 'flex-start';
    st.textAlign = run.anchor === 'end' ? 'right' : run.anchor === 'centre' ? 'center' : 'left';
    st.whiteSpace = run.flow === 'wrapped' || run.flow === 'wrapped-centred' ? 'pre-wrap' : 'pre';
    st.font = cssFont(run.font);
    st.color = run.color;
    const lines = [];
    if (run.font?.underline) lines.push('underline');
    if (run.font?.strike) lines.push('line-through');
    st.textDecoration = lines.join(' ') || 'none';
  }
  el.replaceChildren(...nodes, ...(run ? [document.createTextNode(run.text)] : []));
  el.paperletSelected = run?.selected ?? null;
  // Under forced colours the selection keeps the system's own selection
  // colours, which the user's scheme sets, rather than being flattened.
  el.classList.toggle('paperlet-selected', Boolean(el.paperletSelected));
  if (!run || !ops.some((op) => op.measured && op.op === 'stroke')) el.paperletFocusInk = null;
  if (el.paperletSelected || el.paperletFocusInk) markInk(el);
}

// The selection behind a selected text, the focus rectangle about a check
// box's caption: where the page laid the text out, once it is on the page.
function markInk(el) {
  if (!el.isConnected) {
    queueMicrotask(() => { if (el.isConnected) markInk(el); });
    return;
  }
  const text = [...el.childNodes].find((n) => n.nodeType === 3);
  if (!text || !text.length) return;
  const range = document.createRange();
  range.selectNodeContents(text);
  const ink = range.getBoundingClientRect();
  const box = el.getBoundingClientRect();
  const mark = document.createElement('div');
  mark.setAttribute('aria-hidden', 'true');
  const border = parseFloat(getComputedStyle(el).borderLeftWidth) || 0;
  const x = Math.floor(ink.left - box.left - border);
  const y = Math.floor(ink.top - box.top - border);
  mark.style.cssText = `position:absolute;left:${x}px;top:${y}px;width:${Math.ceil(ink.width)}px;height:${Math.ceil(ink.height)}px`;
  if (el.paperletSelected) {
    mark.style.background = el.paperletSelected;
    mark.style.zIndex = '-1';
  } else {
    mark.style.outline = `1px dotted ${el.paperletFocusInk}`;
  }
  el.prepend(mark);
}

function roleOf(kind) {
  switch (kind) {
    case 'TextBox': return 'textbox';
    case 'ComboBox': return 'combobox';
    case 'CheckBox': return 'checkbox';
    case 'VScrollBar': return 'scrollbar';
    case 'Label': return null;
    default: return 'presentation';
  }
}

// Everything a look says, applied to its element. A look drawn as it was
// before is left as it stands: a refill of the grid rewrites only the cells
// whose look changed.
function apply(el, look, cell) {
  const drawn = JSON.stringify(look);
  if (drawn === el.paperletDrawn) return;
  el.paperletDrawn = drawn;
  el.dataset.name = look.name;
  const [x, y, w, h] = look.box;
  const st = el.style;
  st.left = `${x}px`;
  st.top = `${y}px`;
  st.width = `${w}px`;
  st.height = `${h}px`;
  st.display = look.visible ? '' : 'none';
  if (look.focusable) el.tabIndex = -1;
  else el.removeAttribute('tabindex');
  if (look.tip) el.title = look.tip;
  else el.removeAttribute('title');
  if (!cell) {
    const role = roleOf(look.kind);
    if (role) el.setAttribute('role', role);
  }
  if (look.label) el.setAttribute('aria-label', look.label);
  else if (!cell) el.removeAttribute('aria-label');
  if (!look.enabled) el.setAttribute('aria-disabled', 'true');
  else el.removeAttribute('aria-disabled');
  el.className = look.kind === 'Shape' || look.kind === 'Line' ? '' : 'paperlet-text';
  draw(el, look);
  switch (look.kind) {
    case 'TextBox':
      el.setAttribute('aria-readonly', 'true');
      break;
    case 'ComboBox':
      el.setAttribute('aria-readonly', 'true');
      el.setAttribute('aria-expanded', 'false');
      break;
    case 'CheckBox':
      el.setAttribute('aria-checked', look.value === 1 ? 'true' : look.value === 2 ? 'mixed' : 'false');
      break;
    case 'VScrollBar':
      el.setAttribute('aria-orientation', 'vertical');
      el.setAttribute('aria-valuemin', String(Math.min(look.min, look.max)));
      el.setAttribute('aria-valuemax', String(Math.max(look.min, look.max)));
      el.setAttribute('aria-valuenow', String(look.value));
      if (look.valueText) el.setAttribute('aria-valuetext', look.valueText);
      else el.removeAttribute('aria-valuetext');
      break;
    default: break;
  }
}

// One control's surface element and the elements on it.
export class Surface {
  constructor(host, calls) {
    // focus(number, byTab, backwards), blur(), key(number, keyName, shift), wheel(number, delta),
    // barPress(number, y), barDrag(number, y), doubleClick(number)
    this.calls = calls;
    this.host = host;
    this.root = document.createElement('div');
    this.root.className = 'paperlet-surface';
    this.backdrop = document.createElement('div');
    this.backdrop.style.cssText = 'left:0;top:0;width:0;height:0';
    this.start = this.sentinel(START);
    this.end = this.sentinel(END);
    this.root.append(this.start, this.backdrop, this.end);
    this.elements = new Map();   // widget number: element
    this.places = new Map();     // a widget that became a cell: where it stood
    this.cells = new Map();      // shown cell's number: element
    this.rows = new Map();       // row of the grid: its element
    this.grid = null;
    this.quiet = 0;
    this.tabbing = null;         // the Tab key pressed last: 'forward', 'backward'
    // The surface has the form's size; the frame about it is a block of
    // that size that the page's layout may make smaller, and then scrolls
    // the surface inside it, never showing it past its own edges.
    this.frame = document.createElement('div');
    this.frame.className = 'paperlet-form';
    this.frame.append(this.root);
    host.append(this.frame);
    this.listen();
  }

  sentinel(which) {
    const s = document.createElement('span');
    s.className = 'paperlet-sentinel';
    s.tabIndex = 0;
    s.paperletNumber = which;
    return s;
  }

  numberOf(el) {
    for (let e = el; e && e !== this.root; e = e.parentNode) if (e.paperletNumber) return e.paperletNumber;
    return 0;
  }

  // Every listener goes with the surface: dispose() aborts them all.
  listen() {
    const doc = this.root.ownerDocument;
    this.listening = new AbortController();
    const { signal } = this.listening;
    doc.addEventListener('keydown', (e) => {
      if (e.key === 'Tab') this.tabbing = e.shiftKey ? 'backward' : 'forward';
    }, { capture: true, signal });
    doc.addEventListener('pointerdown', () => { this.tabbing = null; }, { capture: true, signal });
    this.root.addEventListener('focusin', (e) => {
      if (this.quiet) return;
      const n = this.numberOf(e.target);
      if (!n) return;
      const byTab = this.tabbing !== null;
      this.calls.focus(n, byTab, this.tabbing === 'backward');
    }, { signal });
    this.root.addEventListener('focusout', (e) => {
      // An element that leaves the page loses the focus later, when the
      // module has long put it elsewhere.
      if (this.quiet || !e.target.isConnected) return;
      if (e.relatedTarget && this.root.contains(e.relatedTarget)) return;
      this.calls.blur();
    }, { signal });
    // The wheel over the cells scrolls the document's lines by the form's
    // own step. The page's units become the wheel's: a notch is 120, and
    // a browser's notch is 100 pixels, 3 lines or a page.
    this.root.addEventListener('wheel', (e) => {
      const n = this.numberOf(e.target);
      if (n <= END || !e.deltaY) return;
      const notch = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
      if (this.calls.wheel(n, Math.round((-e.deltaY / notch) * 120))) e.preventDefault();
    }, { passive: false, signal });
    // The scroll bar is drawn by the form: a press on an arrow or the track
    // steps it, one on the thumb drags it while the button is held.
    this.root.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      const n = this.numberOf(e.target);
      const el = this.elements.get(n);
      if (!el || el.getAttribute('role') !== 'scrollbar') return;
      e.preventDefault();
      const top = () => el.getBoundingClientRect().top;
      if (!this.calls.barPress(n, e.clientY - top())) return;
      el.setPointerCapture(e.pointerId);
      const move = (m) => { if (m.pointerId === e.pointerId) this.calls.barDrag(n, m.clientY - top()); };
      const end = () => {
        el.removeEventListener('pointermove', move);
        el.removeEventListener('pointerup', end);
        el.removeEventListener('lostpointercapture', end);
      };
      el.addEventListener('pointermove', move, { signal });
      el.addEventListener('pointerup', end, { signal });
      el.addEventListener('lostpointercapture', end, { signal });
    }, { signal });
    this.root.addEventListener('dblclick', (e) => {
      const n = this.numberOf(e.target);
      if (this.cells.get(n)) this.calls.doubleClick(n);
    }, { signal });
    this.root.addEventListener('keydown', (e) => {
      const n = this.numberOf(e.target);
      if (n <= END) return;
      // The module knows the keys by the page's names for them.
      const shift = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
      if (this.calls.key(n, e.key, shift)) e.preventDefault();
    }, { signal });
  }

  // The focus set without telling the module, which decided it.
  quietly(f) {
    this.quiet++;
    try { f(); } finally { this.quiet--; }
  }

  // Off the page for good: the listeners go first, so that the focus the
  // removal takes away reaches nothing. What the module still says in a
  // call under way is not shown.
  dispose() {
    if (this.disposed) return;
    this.disposed = true;
    this.listening.abort();
    this.quiet++;
    this.frame.remove();
    this.elements.clear();
    this.cells.clear();
    this.rows.clear();
    this.places.clear();
    this.grid = null;
    this.totalsRow = null;
  }

  message(op, number, payload) {
    if (this.disposed) return op === OP_MEASURE ? measureLine(JSON.parse(payload)) : 0;
    switch (op) {
      case OP_MEASURE: return measureLine(JSON.parse(payload));
      case OP_CREATE: {
        const look = JSON.parse(payload);
        const tag = look.kind === 'Shape' || look.kind === 'Line' ? 'div' : 'div';
        const el = document.createElement(tag);
        el.paperletNumber = number;
        apply(el, look, false);
        this.elements.set(number, el);
        this.root.insertBefore(el, this.end);
        return 0;
      }
      case OP_UPDATE: {
        const el = this.elements.get(number);
        if (el) apply(el, JSON.parse(payload), false);
        return 0;
      }
      case OP_DESTROY: {
        const el = this.elements.get(number);
        if (el) {
          const place = document.createComment('');
          el.replaceWith(place);
          this.places.set(number, place);
          this.elements.delete(number);
        }
        return 0;
      }
      case OP_SURFACE: this.surface(JSON.parse(payload)); return 0;
      case OP_CELLS: this.showCells(number, JSON.parse(payload)); return 0;
      case OP_FOCUS: this.focus(number); return 0;
      case OP_TEXT_KEY: this.textKey(number, JSON.parse(payload)); return 0;
      default: return 0;
    }
  }

  surface(look) {
    const st = this.root.style;
    st.width = `${look.width}px`;
    st.height = `${look.height}px`;
    st.background = look.back;
    this.backdrop.replaceChildren(...look.rects.map(([x, y, w, h, color]) => {
      const r = document.createElement('div');
      r.style.cssText = `position:absolute;left:${x}px;top:${y}px;width:${w}px;height:${h}px;background:${color}`;
      return r;
    }));
  }

  // The shown cells, all of them: elements of cells no longer shown go, the
  // others are rewritten in place.
  showCells(anchor, look) {
    if (!this.grid) {
      this.grid = document.createElement('div');
      this.grid.className = 'paperlet-grid';
      this.grid.setAttribute('role', 'grid');
      this.grid.setAttribute('aria-label', look.name);
      this.grid.setAttribute('aria-colcount', String(look.columns));
      const place = this.places.get(anchor);
      if (place) place.replaceWith(this.grid);
      else this.root.insertBefore(this.grid, this.end);
    }
    // A form without a grid's lines has no table to read. A table's rows
    // are its header, one a stored line, and the totals.
    const table = look.rowCount > 0;
    const footed = (look.totals ?? []).length > 0;
    if (table) {
      this.grid.setAttribute('role', 'grid');
      this.grid.setAttribute('aria-label', look.name);
      this.grid.setAttribute('aria-colcount', String(look.columns));
      this.grid.setAttribute('aria-rowcount', String(look.rowCount + 1 + (footed ? 1 : 0)));
    } else {
      for (const a of ['role', 'aria-label', 'aria-colcount', 'aria-rowcount']) this.grid.removeAttribute(a);
    }
    this.header(table ? look.headers ?? [] : []);
    // Elements stay where they are when they can: the focused cell moved
    // out of the page and back would lose the focus.
    const keep = new Map();
    const keepRows = new Map();
    for (const row of look.rows) {
      let r = this.rows.get(row.row);
      if (!r) {
        r = document.createElement('div');
        r.setAttribute('role', 'row');
        this.grid.append(r);
      }
      r.setAttribute('aria-rowindex', String(row.line + 1));
      r.setAttribute('aria-label', row.name);
      keepRows.set(row.row, r);
      for (const c of row.cells) {
        let el = this.cells.get(c.id);
        if (!el) {
          el = document.createElement('div');
          el.paperletNumber = c.id;
          el.setAttribute('role', 'gridcell');
          el.setAttribute('aria-readonly', 'true');
        }
        apply(el, c, true);
        el.setAttribute('aria-colindex', String(c.col));
        // A cell is named by what it shows; an empty one says "blank" rather
        // than its tool tip, and its column and line are its description.
        if (c.label) el.setAttribute('aria-label', c.label);
        else el.removeAttribute('aria-label');
        el.setAttribute('aria-description', c.description);
        if (c.current) el.setAttribute('aria-selected', 'true');
        else el.removeAttribute('aria-selected');
        keep.set(c.id, el);
        if (el.parentNode !== r) this.quietly(() => r.append(el));
      }
    }
    this.quietly(() => {
      for (const [id, el] of this.cells) if (!keep.has(id)) el.remove();
      for (const r of this.rows.values()) if (![...keepRows.values()].includes(r)) r.remove();
    });
    this.cells = keep;
    this.rows = keepRows;
    this.footer(look.totals ?? [], look.rowCount + 2);
  }

  // The columns' headers as the grid's first row, for a reader only: the
  // form draws its own header band.
  header(texts) {
    if (!texts.length) {
      this.headerRow?.remove();
      this.headerRow = null;
      return;
    }
    if (!this.headerRow) {
      this.headerRow = document.createElement('div');
      this.headerRow.setAttribute('role', 'row');
      this.headerRow.setAttribute('aria-rowindex', '1');
      this.headerRow.className = 'paperlet-heads';
    }
    const drawn = JSON.stringify(texts);
    if (this.headerRow.paperletDrawn !== drawn) {
      this.headerRow.paperletDrawn = drawn;
      this.headerRow.replaceChildren(...texts.map((text, i) => {
        const h = document.createElement('div');
        h.setAttribute('role', 'columnheader');
        h.setAttribute('aria-colindex', String(i + 1));
        h.textContent = text;
        return h;
      }));
    }
    if (this.headerRow.parentNode !== this.grid || this.grid.firstChild !== this.headerRow) this.grid.prepend(this.headerRow);
  }

  // The totals as the grid's last row: a row that owns their elements, which
  // stay where they are on the page.
  footer(totals, rowIndex) {
    const owned = totals.map((n) => {
      const el = this.elements.get(n);
      if (!el) return null;
      if (!el.id) el.id = `paperlet-${++elementIds}`;
      return el.id;
    }).filter(Boolean);
    if (!owned.length) {
      this.totalsRow?.remove();
      this.totalsRow = null;
      return;
    }
    if (!this.totalsRow) {
      this.totalsRow = document.createElement('div');
      this.totalsRow.setAttribute('role', 'row');
      this.totalsRow.setAttribute('aria-label', 'Totals');
    }
    // A row holds cells: each total box is owned by a cell of the row that
    // is called what the box is.
    const drawn = owned.join(' ');
    if (this.totalsRow.paperletDrawn !== drawn) {
      this.totalsRow.paperletDrawn = drawn;
      this.totalsRow.replaceChildren(...owned.map((id) => {
        const cell = document.createElement('div');
        cell.setAttribute('role', 'gridcell');
        cell.setAttribute('aria-owns', id);
        const name = totals.map((n) => this.elements.get(n)).find((el) => el?.id === id)?.getAttribute('aria-label');
        if (name) cell.setAttribute('aria-label', name);
        return cell;
      }));
    }
    this.totalsRow.setAttribute('aria-rowindex', String(rowIndex));
    if (this.totalsRow.parentNode !== this.grid) this.quietly(() => this.grid.append(this.totalsRow));
  }

  // A text box's reading keys scroll its element by a row, a box's height or
  // to an end; the element keeps where the user left it. Ctrl+C puts the
  // text on the page's clipboard.
  textKey(number, what) {
    if (what.key === 'copy') {
      const clip = this.root.ownerDocument.defaultView?.navigator?.clipboard;
      if (clip) clip.writeText(what.text).catch(() => {});
      return;
    }
    const el = this.elements.get(number);
    if (!el) return;
    // The rows are the text's lines (white-space: pre), all of one height.
    const rows = el.textContent.split('\n').length;
    const row = el.scrollHeight / Math.max(rows, 1) || el.clientHeight;
    const page = Math.max(row, Math.floor(el.clientHeight / row) * row);
    const to = {
      rowUp: el.scrollTop - row,
      rowDown: el.scrollTop + row,
      pageUp: el.scrollTop - page,
      pageDown: el.scrollTop + page,
      top: 0,
      end: el.scrollHeight,
    }[what.key];
    if (to !== undefined) el.scrollTop = Math.max(0, Math.min(to, el.scrollHeight - el.clientHeight));
  }

  focus(number) {
    this.quietly(() => {
      if (number === START) { this.start.focus(); return; }
      if (number === END) { this.end.focus(); return; }
      const el = this.elements.get(number) ?? this.cells.get(number);
      if (el) {
        el.focus({ preventScroll: false });
        return;
      }
      const active = this.root.ownerDocument.activeElement;
      if (active && this.root.contains(active)) active.blur();
    });
  }
}
