// Numbers, dates and truth values of host texts read under a locale, for the
// WebAssembly module's LocaleConversions (src/platform/web/web_locale.cpp).
// Intl formats but does not parse: the separators and the order of day,
// month and year come from its formatters, and the reading is done here.

const TYPE_MISMATCH = 1;
const OVERFLOW = 2;

const cache = new Map();

function rulesOf(tag) {
  const key = tag || '';
  let rules = cache.get(key);
  if (rules) return rules;
  const locale = tag || (typeof navigator !== 'undefined' && navigator.language) || 'en-US';
  let decimal = '.';
  let group = ',';
  let order = ['month', 'day', 'year'];
  try {
    for (const part of new Intl.NumberFormat(locale).formatToParts(12345.6)) {
      if (part.type === 'decimal') decimal = part.value;
      if (part.type === 'group') group = part.value;
    }
    order = new Intl.DateTimeFormat(locale, { year: 'numeric', month: 'numeric', day: 'numeric' })
      .formatToParts(new Date(2024, 2, 15))
      .map((p) => p.type)
      .filter((t) => t === 'day' || t === 'month' || t === 'year');
  } catch {
    // An unknown tag reads as English.
  }
  rules = { decimal, group, order };
  cache.set(key, rules);
  return rules;
}

function escapeRegExp(s) {
  return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

// A number under the locale's separators: the group separator optional and
// only between groups of three digits.
function readNumber(text, rules) {
  const t = text.trim();
  if (t === '') return { status: TYPE_MISMATCH, value: 0 };
  const d = escapeRegExp(rules.decimal);
  let g = escapeRegExp(rules.group);
  // Where the group separator is a space of any kind, every space groups.
  if (/\s/u.test(rules.group)) g = '[\\s\\u00A0\\u202F]';
  const pattern = new RegExp(
    `^([+-]?)(\\d{1,3}(?:${g}\\d{3})+|\\d*)(?:${d}(\\d*))?(?:[eE]([+-]?\\d+))?$`, 'u');
  const m = pattern.exec(t);
  if (!m || (m[2] === '' && (m[3] === undefined || m[3] === ''))) return { status: TYPE_MISMATCH, value: 0 };
  const digits = m[2].replace(new RegExp(g, 'gu'), '');
  const plain = `${m[1]}${digits || '0'}.${m[3] || '0'}e${m[4] || '0'}`;
  const value = Number(plain);
  if (!Number.isFinite(value)) return { status: OVERFLOW, value: 0 };
  return { status: 0, value };
}

function validDay(y, m, d) {
  if (m < 1 || m > 12 || d < 1 || y < 1 || y > 9999) return false;
  const days = new Date(Date.UTC(2000, m, 0)).getUTCDate();
  const leap = (y % 4 === 0 && y % 100 !== 0) || y % 400 === 0;
  return d <= (m === 2 ? (leap ? 29 : 28) : days);
}

function fullYear(y, digits) {
  if (digits === 4) return y;
  // Two-digit years: 1930 to 2029.
  return y < 30 ? 2000 + y : 1900 + y;
}

function readDate(text, rules) {
  const t = text.trim();
  let m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(?:Z|[+-]\d{2}:?\d{2})?)?$/.exec(t);
  if (m) {
    const ok = validDay(+m[1], +m[2], +m[3]) && (m[4] === undefined || (+m[4] < 24 && +m[5] < 60 && (m[6] === undefined || +m[6] < 60)));
    return ok ? 0 : TYPE_MISMATCH;
  }
  m = /^(\d{1,4})[/.\- ]+(\d{1,2})[/.\- ]+(\d{1,4})\.?$/.exec(t);
  if (!m) return TYPE_MISMATCH;
  const parts = [m[1], m[2], m[3]];
  let y, mo, d;
  if (parts[0].length === 4) {
    [y, mo, d] = [+parts[0], +parts[1], +parts[2]];
  } else {
    const at = (kind) => parts[rules.order.indexOf(kind)];
    const ys = at('year');
    if (ys === undefined || (ys.length !== 2 && ys.length !== 4)) return TYPE_MISMATCH;
    y = fullYear(+ys, ys.length);
    mo = +at('month');
    d = +at('day');
  }
  return validDay(y, mo, d) ? 0 : TYPE_MISMATCH;
}

function readBool(text, rules) {
  const t = text.trim().toLowerCase();
  if (t === 'true') return { status: 0, value: 1 };
  if (t === 'false') return { status: 0, value: 0 };
  const n = readNumber(text, rules);
  if (n.status) return n;
  return { status: 0, value: n.value !== 0 ? 1 : 0 };
}

// op: 1 date, 2 number, 3 truth value, 4 the decimal separator's code.
export function localeAnswer(op, tag, text) {
  const rules = rulesOf(tag);
  switch (op) {
    case 1: return { status: readDate(text, rules), value: 0 };
    case 2: return readNumber(text, rules);
    case 3: return readBool(text, rules);
    case 4: return { status: rules.decimal.charCodeAt(0), value: 0 };
    default: return { status: TYPE_MISMATCH, value: 0 };
  }
}
