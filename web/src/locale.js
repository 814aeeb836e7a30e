// The rules of a locale as the browser's Intl gives them, for the
// WebAssembly module's reading of numbers, dates and truth values
// (src/platform/locale_grammar.h; src/platform/web/web_locale.cpp asks once
// per control). Intl formats but does not parse: the separators, signs,
// digits, the order of day, month and year, the marks and words of a long
// date and the month and weekday names come from its formatters.

// Fields are separated by U+001E and the entries of a list by U+001F, in
// the order web_locale.cpp reads them.
const FIELD = '\u001e';
const ENTRY = '\u001f';

const cache = new Map();

function partsOf(format, value) {
  const out = {};
  for (const part of format.formatToParts(value)) if (!(part.type in out)) out[part.type] = part.value;
  return out;
}

function unique(list) {
  return [...new Set(list.map((s) => s.trim()).filter((s) => s !== ''))];
}

function rulesOf(locale) {
  const number = partsOf(new Intl.NumberFormat(locale), -12345.6);
  const plus = partsOf(new Intl.NumberFormat(locale, { signDisplay: 'always' }), 1);
  const scientific = partsOf(new Intl.NumberFormat(locale, { notation: 'scientific' }), 1234);
  const zero = new Intl.NumberFormat(locale, { useGrouping: false }).format(0);

  const utc = { timeZone: 'UTC' };
  const numeric = new Intl.DateTimeFormat(locale, { ...utc, year: 'numeric', month: 'numeric', day: 'numeric' });
  const order = numeric.formatToParts(Date.UTC(2024, 2, 15))
    .map((p) => ({ day: 'd', month: 'M', year: 'y' })[p.type])
    .filter(Boolean)
    .join('');

  // The literal text of the numeric and the long date: single marks ("年")
  // and words ("de").
  let marks = '';
  const words = [];
  const long = new Intl.DateTimeFormat(locale, { ...utc, year: 'numeric', month: 'long', day: 'numeric' });
  for (const format of [numeric, long]) {
    for (const part of format.formatToParts(Date.UTC(2024, 2, 15))) {
      if (part.type !== 'literal') continue;
      for (let piece of part.value.split(/\s+/u)) {
        piece = piece.replace(/[.,]+$/u, '');
        if (piece === '') continue;
        // One sign, or one character of a script without spaces ("年"), is
        // a mark; anything longer, a word.
        if ([...piece].length === 1 && (!/\p{L}/u.test(piece) || /[\p{sc=Han}\p{sc=Hangul}\p{sc=Hiragana}\p{sc=Katakana}]/u.test(piece))) {
          if (!'/.-,'.includes(piece) && !marks.includes(piece)) marks += piece;
        } else if (/\p{L}/u.test(piece)) {
          words.push(piece);
        }
      }
    }
  }

  // Month names on their own and inside a date (the genitive of some
  // languages); weekday names, Monday first (1 January 2024 was a Monday).
  const months = [];
  for (let m = 0; m < 12; m += 1) {
    const day = Date.UTC(2024, m, 15);
    const names = [];
    for (const month of ['long', 'short']) {
      names.push(new Intl.DateTimeFormat(locale, { ...utc, month }).format(day));
      names.push(partsOf(new Intl.DateTimeFormat(locale, { ...utc, day: 'numeric', month }), day).month ?? '');
    }
    months.push(unique(names).join(ENTRY));
  }
  const weekdays = [];
  for (let d = 0; d < 7; d += 1) {
    const day = Date.UTC(2024, 0, 1 + d);
    weekdays.push(unique(['long', 'short'].map((weekday) => new Intl.DateTimeFormat(locale, { ...utc, weekday }).format(day))).join(ENTRY));
  }

  return [
    number.decimal ?? '.',
    number.group ?? ',',
    unique([number.minusSign ?? '']).join(ENTRY),
    unique([plus.plusSign ?? '']).join(ENTRY),
    unique([scientific.exponentSeparator ?? '']).join(ENTRY),
    zero.length === 1 ? zero : '0',
    order.length === 3 ? order : 'Mdy',
    marks,
    unique(words).join(ENTRY),
    ...months,
    ...weekdays,
  ].join(FIELD);
}

// The rules of a BCP 47 tag; an empty tag is the page's own language
// (navigator.language), an unknown one English.
export function localeRules(tag) {
  const key = tag || '';
  let rules = cache.get(key);
  if (rules !== undefined) return rules;
  const locale = tag || (typeof navigator !== 'undefined' && navigator.language) || 'en-US';
  try {
    rules = rulesOf(locale);
  } catch {
    rules = rulesOf('en-US');
  }
  cache.set(key, rules);
  return rules;
}
