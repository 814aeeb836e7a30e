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

let modulePromise = null;
const surfaces = new Map();
let nextSurface = 1;

function loadModule() {
  modulePromise ??= createPaperletModule({
    paperletDom: (surface, op, widget, payload) => surfaces.get(surface)?.message(op, widget, payload) ?? 0,
    paperletLocaleRules: localeRules,
  });
  return modulePromise;
}

function installStyle(doc) {
  if (!doc || doc.getElementById('paperlet-style')) return;
  const style = doc.createElement('style');
  style.id = 'paperlet-style';
  style.textContent = STYLE;
  doc.head.append(style);
}

class Form {
  constructor(module, element, options) {
    this.module = module;
    const id = nextSurface++;
    installStyle(element.ownerDocument);
    const api = {
      focus: (n, byTab, backwards) => module._paperlet_focus(this.handle, n, byTab ? 1 : 0, backwards ? 1 : 0),
      blur: () => module._paperlet_blur(this.handle),
      wheel: (n, delta) => module._paperlet_wheel(this.handle, n, delta) !== 0,
      key: (n, name, shift) =>
        module.ccall('paperlet_key', 'number', ['number', 'number', 'string', 'number'], [this.handle, n, name, shift]) !== 0,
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

  // Plays calls [["Member", args...], ...]; the result of each, failures
  // included, without throwing.
  play(calls) {
    if (!this.handle) throw new Error('the form was destroyed');
    const text = typeof calls === 'string' ? calls : JSON.stringify(calls);
    return JSON.parse(playText(this.module, this.handle, text));
  }

  call(member, args) {
    const [r] = this.play([[member, ...args.map((a) => (a === undefined ? null : a))]]);
    if (r && r.code < 0) throw new PaperletError(member, r.status, r.code, r.message ?? '');
  }

  dump() {
    return JSON.parse(this.module.UTF8ToString(this.module._paperlet_dump(this.handle)));
  }

  // The surface as the page draws it, as a PNG.
  renderPng(scale = 1) { return renderSurface(this.surface.root, scale); }

  get element() { return this.surface.root; }

  destroy() {
    if (!this.handle) return;
    this.module._paperlet_destroy(this.handle);
    this.handle = 0;
    this.surface.dispose();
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
  async create(element, options = {}) {
    const module = await loadModule();
    return new Form(module, element, options);
  },
  members: MEMBERS,
};

export default Paperlet;
