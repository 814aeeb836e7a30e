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
.paperlet-surface { position: relative; overflow: hidden; contain: strict; }
.paperlet-surface > * , .paperlet-grid > div > div { position: absolute; box-sizing: border-box; margin: 0; }
.paperlet-surface .paperlet-text { white-space: pre; overflow: hidden; line-height: normal; cursor: default; contain: strict; }
.paperlet-surface svg { position: absolute; left: 0; top: 0; display: block; }
.paperlet-surface .paperlet-sentinel { width: 0; height: 0; overflow: hidden; opacity: 0; }
.paperlet-surface .paperlet-grid { left: 0; top: 0; width: 0; height: 0; overflow: visible; }
.paperlet-surface .paperlet-grid > div { display: contents; }
.paperlet-surface [data-name]:focus { outline: none; background: Highlight !important; color: HighlightText !important; }
.paperlet-surface .paperlet-combo::after { content: "\\25BE"; position: absolute; right: 3px; top: 0; }
.paperlet-surface .paperlet-box { display: inline-block; width: 11px; height: 11px; border: 1px solid ButtonBorder;
  background: Field; vertical-align: middle; margin-right: 4px; text-align: center; line-height: 10px; font-size: 10px; }
.paperlet-surface .paperlet-scroll { background: ButtonFace; border: 1px solid ButtonBorder; }
.paperlet-surface .paperlet-thumb { position: absolute; left: 1px; right: 1px; background: ButtonText; opacity: 0.35; }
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

function dash(style, width) {
  const w = Math.max(1, width);
  switch (style) {
    case 2: return `${3 * w} ${w}`;
    case 3: return `${w} ${w}`;
    case 4: return `${3 * w} ${w} ${w} ${w}`;
    case 5: return `${3 * w} ${w} ${w} ${w} ${w} ${w}`;
    default: return '';
  }
}

function svgNode(tag, attrs) {
  const n = document.createElementNS(SVG, tag);
  for (const [k, v] of Object.entries(attrs)) n.setAttribute(k, String(v));
  return n;
}

// The fill patterns of a shape, lines 8 pixels apart.
function patternPath(style) {
  switch (style) {
    case 2: return 'M0 4H8';
    case 3: return 'M4 0V8';
    case 4: return 'M0 8L8 0';
    case 5: return 'M0 0L8 8';
    case 6: return 'M0 4H8M4 0V8';
    case 7: return 'M0 0L8 8M0 8L8 0';
    default: return '';
  }
}

function figureNode(form, rect, radius, attrs) {
  const [x, y, w, h] = rect;
  if (form === 'ellipse') return svgNode('ellipse', { cx: x + w / 2, cy: y + h / 2, rx: w / 2, ry: h / 2, ...attrs });
  return svgNode('rect', { x, y, width: w, height: h, rx: form === 'rounded' ? radius : 0, ...attrs });
}

let patternCount = 0;

function drawShape(el, look) {
  el.textContent = '';
  const svg = svgNode('svg', { width: look.box[2], height: look.box[3], overflow: 'visible' });
  if (look.opaque) svg.append(figureNode(look.form, look.figure, look.radius, { fill: look.back }));
  if (look.fillStyle === 0) svg.append(figureNode(look.form, look.figure, look.radius, { fill: look.fill }));
  else if (look.fillStyle > 1) {
    const id = `paperlet-pattern-${++patternCount}`;
    const pattern = svgNode('pattern', { id, width: 8, height: 8, patternUnits: 'userSpaceOnUse' });
    pattern.append(svgNode('path', { d: patternPath(look.fillStyle), stroke: look.fill, 'stroke-width': 1 }));
    svg.append(pattern, figureNode(look.form, look.figure, look.radius, { fill: `url(#${id})` }));
  }
  const s = look.stroke;
  if (s) {
    if (s.fills) svg.append(figureNode(look.form, look.figure, look.radius, { fill: s.color }));
    else {
      svg.append(figureNode(look.form, s.rect, Math.max(0, look.radius - s.width / 2), {
        fill: 'none', stroke: s.color, 'stroke-width': s.width, 'stroke-dasharray': dash(s.style, s.width),
      }));
    }
  }
  el.append(svg);
}

function drawLine(el, look) {
  el.textContent = '';
  const svg = svgNode('svg', { width: look.box[2], height: look.box[3], overflow: 'visible' });
  const s = look.stroke;
  if (s) {
    const [x1, y1, x2, y2] = look.ends;
    svg.append(svgNode('line', {
      x1: x1 + 0.5, y1: y1 + 0.5, x2: x2 + 0.5, y2: y2 + 0.5, stroke: s.color, 'stroke-width': s.width,
      'stroke-linecap': look.round ? 'round' : 'butt', 'stroke-dasharray': dash(s.style, s.width),
      'shape-rendering': look.straight ? 'crispEdges' : 'auto',
    }));
  }
  el.append(svg);
}

function textStyle(el, look) {
  const st = el.style;
  st.background = look.back;
  st.color = look.fore;
  st.font = cssFont(look.font);
  const lines = [];
  if (look.font?.underline) lines.push('underline');
  if (look.font?.strike) lines.push('line-through');
  st.textDecoration = lines.join(' ') || 'none';
  const [frame, l, t, r, b] = look.insets;
  st.border = frame ? `${frame}px solid WindowFrame` : 'none';
  st.padding = `${t}px ${r}px ${b}px ${l}px`;
  st.textAlign = look.align === 1 ? 'right' : look.align === 2 ? 'center' : 'left';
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

const withoutText = (k, v) => (k === 'text' ? undefined : v);

// Everything a look says, applied to its element. A refill of the grid
// changes the cells' texts and little else: where only the text of a text
// changed, only the text is written.
function apply(el, look, cell) {
  const rest = JSON.stringify(look, withoutText);
  if (rest === el.paperletRest && (look.kind === 'TextBox' || look.kind === 'Label' || look.kind === 'ComboBox')) {
    if (el.textContent !== look.text) el.textContent = look.text;
    return;
  }
  el.paperletRest = rest;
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
  switch (look.kind) {
    case 'TextBox':
    case 'Label':
      el.className = 'paperlet-text';
      textStyle(el, look);
      el.textContent = look.text;
      if (look.kind === 'TextBox') el.setAttribute('aria-readonly', 'true');
      break;
    case 'ComboBox':
      el.className = 'paperlet-text paperlet-combo';
      textStyle(el, look);
      st.border = '1px solid ButtonBorder';
      el.textContent = look.text;
      el.setAttribute('aria-readonly', 'true');
      el.setAttribute('aria-expanded', 'false');
      break;
    case 'CheckBox': {
      el.className = 'paperlet-text';
      textStyle(el, look);
      const box = document.createElement('span');
      box.className = 'paperlet-box';
      box.textContent = look.value === 1 ? '\u2713' : look.value === 2 ? '\u25A0' : '';
      if (look.value === 2) box.style.color = 'GrayText';
      const label = document.createElement('span');
      label.textContent = look.text;
      el.replaceChildren(...(look.align === 1 ? [label, box] : [box, label]));
      el.setAttribute('aria-checked', look.value === 1 ? 'true' : look.value === 2 ? 'mixed' : 'false');
      break;
    }
    case 'VScrollBar': {
      el.className = 'paperlet-scroll';
      const span = Math.abs(look.max - look.min);
      const thumbH = Math.max(8, Math.round(h * look.large / (span + look.large || 1)));
      const at = span ? Math.abs(look.value - look.min) / span : 0;
      const thumb = document.createElement('div');
      thumb.className = 'paperlet-thumb';
      thumb.style.height = `${thumbH}px`;
      thumb.style.top = `${Math.round(at * (h - thumbH))}px`;
      el.replaceChildren(thumb);
      el.setAttribute('aria-orientation', 'vertical');
      el.setAttribute('aria-valuemin', String(Math.min(look.min, look.max)));
      el.setAttribute('aria-valuemax', String(Math.max(look.min, look.max)));
      el.setAttribute('aria-valuenow', String(look.value));
      if (look.valueText) el.setAttribute('aria-valuetext', look.valueText);
      else el.removeAttribute('aria-valuetext');
      break;
    }
    case 'Shape': drawShape(el, look); break;
    case 'Line': drawLine(el, look); break;
    default: break;
  }
}

// One control's surface element and the elements on it.
export class Surface {
  constructor(host, calls) {
    this.calls = calls;  // focus(number, byTab, backwards), blur(), key(number, vk, shift)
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
    host.append(this.root);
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

  listen() {
    const doc = this.root.ownerDocument;
    this.onDocKey = (e) => {
      if (e.key === 'Tab') this.tabbing = e.shiftKey ? 'backward' : 'forward';
    };
    this.onDocPointer = () => { this.tabbing = null; };
    doc.addEventListener('keydown', this.onDocKey, true);
    doc.addEventListener('pointerdown', this.onDocPointer, true);
    this.root.addEventListener('focusin', (e) => {
      if (this.quiet) return;
      const n = this.numberOf(e.target);
      if (!n) return;
      const byTab = this.tabbing !== null;
      this.calls.focus(n, byTab, this.tabbing === 'backward');
    });
    this.root.addEventListener('focusout', (e) => {
      // An element that leaves the page loses the focus later, when the
      // module has long put it elsewhere.
      if (this.quiet || !e.target.isConnected) return;
      if (e.relatedTarget && this.root.contains(e.relatedTarget)) return;
      this.calls.blur();
    });
    this.root.addEventListener('keydown', (e) => {
      const n = this.numberOf(e.target);
      if (n <= END) return;
      const vk = virtualKey(e);
      if (!vk) return;
      const shift = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
      if (this.calls.key(n, vk, shift)) e.preventDefault();
    });
  }

  // The focus set without telling the module, which decided it.
  quietly(f) {
    this.quiet++;
    try { f(); } finally { this.quiet--; }
  }

  dispose() {
    const doc = this.root.ownerDocument;
    doc.removeEventListener('keydown', this.onDocKey, true);
    doc.removeEventListener('pointerdown', this.onDocPointer, true);
    this.root.remove();
  }

  message(op, number, payload) {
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
    // A form without a grid's lines has no table to read.
    if (look.rowCount > 0) {
      this.grid.setAttribute('role', 'grid');
      this.grid.setAttribute('aria-label', look.name);
    } else {
      this.grid.removeAttribute('role');
      this.grid.removeAttribute('aria-label');
    }
    this.grid.setAttribute('aria-rowcount', String(look.rowCount));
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
      r.setAttribute('aria-rowindex', String(row.line));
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
    this.footer(look.totals ?? []);
  }

  // The totals as the grid's last row: a row that owns their elements, which
  // stay where they are on the page.
  footer(totals) {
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
    this.totalsRow.setAttribute('aria-owns', owned.join(' '));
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

// The virtual-key code of a key, as the control's key map knows them.
export function virtualKey(e) {
  switch (e.key) {
    case 'Tab': return 9;
    case 'Enter': return 13;
    case 'Escape': return 27;
    case ' ': return 32;
    case 'PageUp': return 33;
    case 'PageDown': return 34;
    case 'End': return 35;
    case 'Home': return 36;
    case 'ArrowLeft': return 37;
    case 'ArrowUp': return 38;
    case 'ArrowRight': return 39;
    case 'ArrowDown': return 40;
    case 'Delete': return 46;
    default: break;
  }
  if (/^F([1-9]|1[0-2])$/.test(e.key)) return 111 + Number(e.key.slice(1));
  if (/^[a-z0-9]$/i.test(e.key)) return e.key.toUpperCase().charCodeAt(0);
  return 0;
}
