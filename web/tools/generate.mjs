// Generates the package's member table (dist/members.js), its events
// (dist/events.js) and its TypeScript declarations (dist/paperlet.d.ts) from
// the one member list, include/paperlet/members.def, and the event list
// beside it, events.def; and the list of example forms the demo page
// shows (dist/examples.json).
//   node tools/generate.mjs [members.def] [out-dir]
import { readFileSync, writeFileSync, mkdirSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const def = process.argv[2] ?? join(here, '../../include/paperlet/members.def');
const out = process.argv[3] ?? join(here, '../dist');

const members = [];
for (const line of readFileSync(def, 'utf8').split('\n')) {
  const m = /^PAPERLET_MEMBER\((\d+),\s*(\w+),\s*(\w+),\s*(0x[0-9A-Fa-f]+)(.*)\)\s*$/.exec(line.trim());
  if (!m) continue;
  const params = [];
  for (const p of m[5].matchAll(/PAPERLET_(ARG|OPT|VALUE|NAMED_VALUE)\(([^)]*)\)/g)) {
    const parts = p[2].split(',').map((s) => s.trim());
    const type = parts[parts.length - 1];
    const name = p[1] === 'VALUE' ? 'value' : parts[0];
    params.push({ name, type, optional: p[1] === 'OPT', value: p[1] === 'VALUE' || p[1] === 'NAMED_VALUE' });
  }
  const indexed = m[3] === 'PropertyPut' && params.length === 2 && params[0].name === 'Index';
  // A property put with arguments before its value is called as a method:
  // form.AddTrans('A-1', ..., total).
  const callable = m[3] === 'Method' || (!indexed && params.length > 1);
  members.push({ slot: Number(m[1]), name: m[2], kind: m[3], dispid: m[4], params, indexed, callable });
}
if (members.length !== 121) throw new Error(`members.def has ${members.length} members, not 121`);

// The events, from include/paperlet/events.def: each a type of the page's
// events, named as the page names its own (all lower case, no separators),
// its fields properties in camel case.
const eventsDef = join(dirname(def), 'events.def');
const events = [];
for (const line of readFileSync(eventsDef, 'utf8').split('\n')) {
  const m = /^PAPERLET_EVENT\((\d+),\s*(\w+),\s*(\w+),\s*(0x[0-9A-Fa-f]+)(.*)\)\s*$/.exec(line.trim());
  if (!m) continue;
  const fields = [...m[5].matchAll(/PAPERLET_FIELD\(([^)]*)\)/g)].map((f) => {
    const [, key, type] = f[1].split(',').map((x) => x.trim());
    return { key, property: key.replace(/_(\w)/g, (_, c) => c.toUpperCase()), type };
  });
  events.push({ number: Number(m[1]), name: m[2], key: m[3], type: m[3].replaceAll('_', ''), fields });
}
if (!events.length) throw new Error(`${eventsDef} has no events`);

const tsType = (t) => (t === 'String' ? 'string' : t === 'Bool' ? 'boolean' : 'number');
const lines = [
  '// Generated from include/paperlet/members.def by tools/generate.mjs.',
  '',
  'export declare class PaperletError extends Error {',
  '  readonly member: string;',
  '  /** The call\'s status, "0x800A017C". */',
  '  readonly status: string;',
  '  /** The same as a signed 32-bit number. */',
  '  readonly code: number;',
  '  readonly detail: string;',
  '}',
  '',
  'export interface CallResult { member: string; status: string; code: number; message?: string; }',
  'export type Call = [string, ...(number | boolean | string | null)[]];',
  '',
  'export interface Form {',
  '  /** Plays calls without throwing; the result of each. */',
  '  play(calls: Call[] | string): CallResult[];',
  '  /** The widget dump, as `paperlet dump` prints it. */',
  '  dump(): any;',
  '  /** The surface as the page draws it, as PNG bytes; null beyond the limits. */',
  '  renderPng(scale?: number): Promise<Uint8Array | null>;',
  '  readonly element: HTMLElement;',
  '  /** Takes the form off the page and frees it; safe in any state and twice. Its calls throw after it. */',
  '  destroy(): void;',
];
for (const m of members) {
  if (m.callable) {
    // Optional arguments before a required one can only be given as null.
    const lastRequired = m.params.findLastIndex((p) => !p.optional);
    const args = m.params.map((p, i) => {
      const omittable = p.optional && i > lastRequired;
      return `${p.name}${omittable ? '?' : ''}: ${tsType(p.type)}${p.optional ? ' | null' : ''}`;
    });
    lines.push(`  ${m.name}(${args.join(', ')}): void;`);
  } else if (m.indexed) {
    lines.push(`  readonly ${m.name}: { [index: number]: ${tsType(m.params[1].type)} };`);
  } else {
    lines.push(`  set ${m.name}(value: ${tsType(m.params[m.params.length - 1].type)});`);
  }
}
lines.push('}', '');
// The events: a class each, a map of their types for addEventListener.
lines.push('/** An event of the form: its fields, null where the form has none (no row, no stored line). */',
  'export declare class PaperletEvent extends Event {', '  /** The event\'s name in the C interface, in Python and in the dump. */',
  '  readonly key: string;', '}');
for (const e of events) {
  lines.push(`export interface ${e.name}Event extends PaperletEvent {`);
  for (const f of e.fields) lines.push(`  readonly ${f.property}: ${f.type === 'String' ? 'string' : 'number | null'};`);
  lines.push('}');
}
lines.push('export interface FormEventMap {', ...events.map((e) => `  ${e.type}: ${e.name}Event;`), '}', '');
lines.push('export interface Form extends EventTarget {',
  '  addEventListener<K extends keyof FormEventMap>(type: K, listener: (this: Form, ev: FormEventMap[K]) => any,',
  '    options?: boolean | AddEventListenerOptions): void;',
  '  addEventListener(type: string, listener: EventListenerOrEventListenerObject | null,',
  '    options?: boolean | AddEventListenerOptions): void;',
  '  removeEventListener<K extends keyof FormEventMap>(type: K, listener: (this: Form, ev: FormEventMap[K]) => any,',
  '    options?: boolean | EventListenerOptions): void;',
  '  removeEventListener(type: string, listener: EventListenerOrEventListenerObject | null,',
  '    options?: boolean | EventListenerOptions): void;',
  '}', '');
lines.push(
  'export interface CreateOptions {',
  '  /** A BCP 47 tag; the page\'s own language without one. */ locale?: string;',
  '  /** Tab past the last stop goes round to the first, rather than on to the page. */ tabWraps?: boolean;',
  '  /** rtl: mirrored, right to left; the element\'s computed direction without one. */ direction?: \'rtl\' | \'ltr\';',
  '  /** Where paperlet.wasm is, when a bundler has put it elsewhere (`import url from \'paperlet/paperlet.wasm?url\'`). */',
  '  wasmUrl?: string | URL;',
  '  /** Emscripten\'s own: the address of each file the module loads. */',
  '  locateFile?: (path: string, prefix: string) => string;',
  '}',
  'export declare const Paperlet: {',
  '  create(element: HTMLElement, options?: CreateOptions): Promise<Form>;',
  '  readonly members: ReadonlyArray<{ slot: number; name: string; kind: string; dispid: string }>;',
  '  /** The events of include/paperlet/events.def: the type each is told as, its fields. */',
  '  readonly events: ReadonlyArray<{ number: number; name: string; key: string; type: keyof FormEventMap;',
  '    fields: ReadonlyArray<{ key: string; property: string; type: string }> }>;',
  '  /** The bytes of the module\'s memory in use; null before the first form. */',
  '  heapInUse(): number | null;',
  '};',
  '/** <paperlet-form src="form.json">: plays a form description (its src, or its calls), raises the form\'s events. */',
  'export declare class PaperletFormElement extends HTMLElement {',
  '  /** The calls to play, as an array or a JSON text; setting them makes the form again. */',
  '  calls: Call[] | string | null;',
  '  /** The form once played; null when a later description replaced it. */',
  '  readonly ready: Promise<Form | null> | null;',
  '  readonly form: Form | null;',
  '  readonly results: CallResult[] | null;',
  '  addEventListener<K extends keyof FormEventMap>(type: K, listener: (this: PaperletFormElement, ev: FormEventMap[K]) => any,',
  '    options?: boolean | AddEventListenerOptions): void;',
  '  addEventListener(type: string, listener: EventListenerOrEventListenerObject | null,',
  '    options?: boolean | AddEventListenerOptions): void;',
  '}',
  'declare global { interface HTMLElementTagNameMap { \'paperlet-form\': PaperletFormElement; } }',
  'export default Paperlet;', '');

mkdirSync(out, { recursive: true });
writeFileSync(join(out, 'paperlet.d.ts'), lines.join('\n'));
writeFileSync(join(out, 'events.js'),
  `// Generated from include/paperlet/events.def by tools/generate.mjs.\nexport const EVENTS = ${JSON.stringify(events)};\n`);
writeFileSync(join(out, 'members.js'),
  `// Generated from include/paperlet/members.def by tools/generate.mjs.\nexport const MEMBERS = ${JSON.stringify(members)};\n`);

const examples = readdirSync(join(here, '../../examples')).filter((f) => f.endsWith('.json')).sort();
writeFileSync(join(out, 'examples.json'), `${JSON.stringify(examples)}\n`);
