// Paperlet in a browser: the form's logic in WebAssembly, its widgets as
// elements of the page.
//
//   import { Paperlet } from 'paperlet';
//   const form = await Paperlet.create(document.getElementById('form'));
//   form.Width = 640;
//   form.Start();
//   form.AddTrans('A-100', 'Bolts', 'pcs', 2, 0.5, null, 1, 0.19, 1.19);
//   form.TextBox[0] = '2024-03-14';
//
// Every member is a method or a property assignment; a failed one throws a
// PaperletError with the call's status.

import createPaperletModule from '../dist/paperlet.mjs';
import { MEMBERS } from '../dist/members.js';
import { EVENTS } from '../dist/events.js';
import { Surface, STYLE } from './dom.js';
import { playText } from './heap.js';
import { localeRules } from './locale.js';
import { renderSurface } from './render.js';

export class PaperletError extends Error {
  constructor(member, status, code, message) {
    super(`${member}: ${status} ${message}`);
    this.name = 'PaperletError';
    this.member = member;
    this.status = status;  // "0x800A017C"
    this.code = code;      // the same as a signed 32-bit number
    this.detail = message;
  }
}

// An event of the form, as the page's listeners get it: its type one of
// EVENTS' (`focusmoved`, `lineactivated`, ...), its fields properties, null
// where the form has none.
export class PaperletEvent extends Event {
  constructor(type, key, fields, init = {}) {
    super(type, init);
    this.key = key;
    Object.assign(this, fields);
  }
}

const eventsByKey = new Map(EVENTS.map((e) => [e.key, e]));

let modulePromise = null;
let loadedModule = null;
const surfaces = new Map();
let nextSurface = 1;

// Where the module's .wasm is fetched from: beside the module by default,
// or where the page puts it (a bundler that copies the file to an address
// of its own: `wasmUrl`, or emscripten's own `locateFile(path, prefix)`).
function locator(options) {
  if (options.locateFile) return options.locateFile;
  if (options.wasmUrl) {
    const url = String(options.wasmUrl);
    return (path, prefix) => (path.endsWith('.wasm') ? url : prefix + path);
  }
  return null;
}

// The module is loaded once for the page, as the first create() says.
function loadModule(options) {
  if (!modulePromise) {
    const settings = {
      paperletDom: (surface, op, widget, payload) => surfaces.get(surface)?.message(op, widget, payload) ?? 0,
      paperletLocaleRules: localeRules,
    };
    const locate = locator(options);
    if (locate) settings.locateFile = locate;
    modulePromise = createPaperletModule(settings).then((m) => { loadedModule = m; return m; });
    // A page that could not load it may try again, with another address.
    modulePromise.catch(() => { modulePromise = null; });
  }
  return modulePromise;
}

function installStyle(doc) {
  if (!doc || doc.getElementById('paperlet-style')) return;
  const style = doc.createElement('style');
  style.id = 'paperlet-style';
  style.textContent = STYLE;
  doc.head.append(style);
}

class Form extends EventTarget {
  constructor(module, element, options) {
    super();
    this.module = module;
    this.telling = false;     // the events are being told
    this.depth = 0;           // calls into the module under way
    this.destroyed = false;
    const id = nextSurface++;
    installStyle(element.ownerDocument);
    // The page's events reach the module only while the form lives.
    const api = {
      focus: (n, byTab, backwards) => this.enter(() => module._paperlet_focus(this.handle, n, byTab ? 1 : 0, backwards ? 1 : 0)),
      blur: () => this.enter(() => module._paperlet_blur(this.handle)),
      wheel: (n, delta) => this.enter(() => module._paperlet_wheel(this.handle, n, delta) !== 0, false),
      barPress: (n, y) => this.enter(() => module._paperlet_bar_press(this.handle, n, y) !== 0, false),
      barDrag: (n, y) => this.enter(() => module._paperlet_bar_drag(this.handle, n, y)),
      doubleClick: (n) => this.enter(() => module._paperlet_double_click(this.handle, n)),
      key: (n, name, shift) => this.enter(() =>
        module.ccall('paperlet_key', 'number', ['number', 'number', 'string', 'number'], [this.handle, n, name, shift]) !== 0, false),
    };
    this.surface = new Surface(element, api);
    surfaces.set(id, this.surface);
    this.surfaceId = id;
    this.handle = module.ccall('paperlet_create', 'number', ['number', 'string'], [id, options.locale ?? '']);
    if (options.tabWraps) module._paperlet_tab_wraps(this.handle, 1);
    // Right to left as the page lays the element out (dir="rtl", or the
    // CSS direction it inherits), unless the options say.
    const view = element.ownerDocument?.defaultView;
    const direction = options.direction ?? view?.getComputedStyle(element).direction;
    if (direction === 'rtl') module._paperlet_right_to_left(this.handle, 1);
  }

  // A call into the module, none once the form is destroyed. A form
  // destroyed from inside a call (by a listener of the page that the
  // call's focus change reached) is freed when the outermost call returns.
  enter(f, otherwise = undefined, later = false) {
    if (this.destroyed) return otherwise;
    this.depth++;
    try {
      return f();
    } finally {
      if (--this.depth === 0) {
        if (this.destroyed) this.free();
        else if (later) queueMicrotask(() => this.tell());
        else this.tell();
      }
    }
  }

  // The events the module raised, told once its call has returned: those
  // of the page's input at once, those of a member call when the caller's
  // code has run on. A listener may call members (whose events are told
  // after it) or destroy the form (the rest then go untold).
  tell() {
    if (this.telling || this.destroyed) return;
    this.telling = true;
    try {
      for (;;) {
        // A listener may have destroyed the form: its control is gone.
        if (this.destroyed) return;
        const text = this.module._paperlet_take_events(this.handle);
        if (!text) return;
        for (const raw of JSON.parse(this.module.UTF8ToString(text))) {
          if (this.destroyed) return;
          const info = eventsByKey.get(raw.event);
          if (!info) continue;
          const fields = Object.fromEntries(info.fields.map((f) => [f.property, raw[f.key] ?? null]));
          // A listener that throws is the page's error, reported by the
          // page as any other; the listeners after it and the events
          // after this one are still told.
          this.dispatchEvent(new PaperletEvent(info.type, info.key, fields));
        }
      }
    } finally {
      this.telling = false;
    }
  }

  live() {
    if (this.destroyed) throw new Error('the form was destroyed');
  }

  // Plays calls [["Member", args...], ...]; the result of each, failures
  // included, without throwing.
  play(calls) {
    this.live();
    const text = typeof calls === 'string' ? calls : JSON.stringify(calls);
    return this.enter(() => JSON.parse(playText(this.module, this.handle, text)), undefined, true);
  }

  call(member, args) {
    const [r] = this.play([[member, ...args.map((a) => (a === undefined ? null : a))]]);
    if (r && r.code < 0) throw new PaperletError(member, r.status, r.code, r.message ?? '');
  }

  dump() {
    this.live();
    return this.enter(() => JSON.parse(this.module.UTF8ToString(this.module._paperlet_dump(this.handle))));
  }

  // The surface as the page draws it, as a PNG.
  renderPng(scale = 1) { return renderSurface(this.surface.root, scale); }

  get element() { return this.surface.root; }

  // Takes the form off the page and frees it, in any state: with the focus,
  // from inside one of its own events, twice.
  destroy() {
    if (this.destroyed) return;
    this.destroyed = true;
    this.surface.dispose();
    if (this.depth === 0) this.free();
  }

  free() {
    if (!this.handle) return;
    this.module._paperlet_destroy(this.handle);
    this.handle = 0;
    surfaces.delete(this.surfaceId);
  }
}

// The members on the form: methods as methods, properties as setters, an
// indexed property as an object whose elements are assigned.
for (const m of MEMBERS) {
  if (m.callable) {
    Object.defineProperty(Form.prototype, m.name, {
      value(...args) { this.call(m.name, args); },
    });
  } else if (m.indexed) {
    Object.defineProperty(Form.prototype, m.name, {
      get() {
        const form = this;
        return new Proxy({}, {
          set(_, key, value) {
            form.call(m.name, [Number(key), value]);
            return true;
          },
        });
      },
    });
  } else {
    Object.defineProperty(Form.prototype, m.name, {
      set(value) { this.call(m.name, [value]); },
    });
  }
}

export const Paperlet = {
  // A form on `element` (an empty element of the page), under the page's
  // locale or `options.locale` (a BCP 47 tag). With `options.tabWraps` the
  // Tab key goes round the form past its last stop, not on to the page.
  // The form is laid out right to left, mirrored, when the element's
  // computed direction is rtl, or `options.direction` says 'rtl'.
  // `options.wasmUrl` (or `options.locateFile`) says where paperlet.wasm is
  // when a bundler has moved it; the first form of the page loads it.
  async create(element, options = {}) {
    const module = await loadModule(options);
    return new Form(module, element, options);
  },
  members: MEMBERS,
  events: EVENTS,
  // The bytes of the module's memory in use (null before the first form):
  // what a page checks to see that destroyed forms left nothing behind.
  heapInUse() {
    return modulePromise && loadedModule ? loadedModule._paperlet_heap_in_use() : null;
  },
};

// <paperlet-form src="invoice.json">: a form for a page without a framework.
// It plays the form description at `src` (a JSON list of calls), or the one
// given to its `calls` property, raises the form's events from itself
// (bubbling, so that a page may listen further up), and frees the form
// when it leaves the page. `ready` is its form once played, `results` the
// play's results; attributes `locale`, `wasm-url` and `tab-wraps` are
// create()'s options.
const HTMLElementBase = typeof HTMLElement === 'undefined' ? class {} : HTMLElement;

export class PaperletFormElement extends HTMLElementBase {
  static get observedAttributes() { return ['src']; }

  constructor() {
    super();
    this.form = null;
    this.results = null;
    this.description = null;
    this.generation = 0;
    this.ready = null;
  }

  get calls() { return this.description; }

  set calls(calls) {
    this.description = calls;
    if (this.isConnected) this.load();
  }

  connectedCallback() {
    if (this.description || this.getAttribute('src')) this.load();
  }

  disconnectedCallback() {
    this.generation++;
    this.form?.destroy();
    this.form = null;
  }

  attributeChangedCallback(name, before, now) {
    if (before !== now && this.isConnected) this.load();
  }

  // A form made again for the description now given: a later one replaces
  // one still loading.
  load() {
    const generation = ++this.generation;
    this.form?.destroy();
    this.form = null;
    this.ready = (async () => {
      const src = this.getAttribute('src');
      const calls = this.description ?? (src ? await (await fetch(src)).text() : null);
      if (generation !== this.generation || calls === null) return null;
      const form = await Paperlet.create(this, {
        locale: this.getAttribute('locale') ?? undefined,
        wasmUrl: this.getAttribute('wasm-url') ?? undefined,
        tabWraps: this.hasAttribute('tab-wraps'),
      });
      if (generation !== this.generation) {
        form.destroy();
        return null;
      }
      for (const e of EVENTS) {
        form.addEventListener(e.type, (ev) => {
          const fields = Object.fromEntries(e.fields.map((f) => [f.property, ev[f.property]]));
          this.dispatchEvent(new PaperletEvent(e.type, e.key, fields, { bubbles: true }));
        });
      }
      this.form = form;
      this.results = form.play(calls);
      return form;
    })();
    return this.ready;
  }
}

if (typeof customElements !== 'undefined' && !customElements.get('paperlet-form')) {
  customElements.define('paperlet-form', PaperletFormElement);
}

export default Paperlet;
