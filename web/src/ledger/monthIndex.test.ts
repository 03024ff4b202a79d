import { describe, expect, it } from 'vitest';
import { addMonths } from '../foundation/dates';
import { type Entry } from '../foundation/records';
import { buildFoldedLedger, buildMonthLists } from './history';
import { buildMonthIndex, type MonthIndex } from './monthIndex';
import { entriesInMonth, type ViewedMonth } from './viewedMonth';

// Month and year ends, the days the clocks change in Warsaw, a leap day, dates written loosely,
// and texts that name no day.
const DATES: unknown[] = [
  '2025-12-31', '2026-01-01', '2026-01-31', '2026-02-01', '2024-02-29', '2024-03-01',
  '2026-03-28', '2026-03-29', '2026-03-30', '2026-10-24', '2026-10-25', '2026-10-26',
  '2026-11-30', '2026-12-01', '2026-12-31', '2027-01-01', '2026-3-9', '2026-03-29T01:30:00',
  'not a date', '', '2026-02-30', null, undefined, 20260301,
];

const MONTHS: ViewedMonth[] = [];
for (let m: ViewedMonth = { year: 2023, month: 11 }; m.year < 2027 || m.month <= 1; m = addMonths(m, 1)) MONTHS.push(m);

// A small generator whose every output bit varies (xorshift32), so every kind of change is drawn.
function generator(seed: number) {
  let x = seed >>> 0 || 1;
  const next = () => {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    return x / 2 ** 32;
  };
  return { below: (n: number) => Math.floor(next() * n) };
}

let nextId = 1;
function makeEntry(pick: (n: number) => number): Entry {
  return {
    id: nextId++,
    amount: 1 + pick(500),
    desc: `opis ${nextId}`,
    date: DATES[pick(DATES.length)] as string,
    type: pick(2) === 0 ? 'income' : 'expense',
  };
}

/** Each month as the full walk sees it, and the index's list the same entries by identity. */
function expectSameMonths(index: MonthIndex, entries: readonly Entry[]): void {
  for (const month of MONTHS) {
    const walked = entriesInMonth(entries, month);
    const indexed = index.entriesOf(month);
    expect(indexed.length).toBe(walked.length);
    indexed.forEach((e, i) => expect(e).toBe(walked[i]));
  }
}

type Change = (list: Entry[], pick: (n: number) => number) => Entry[];

const at = (list: Entry[], pick: (n: number) => number) => pick(list.length + 1);
const CHANGES: [string, Change][] = [
  ['add at the head', (list, pick) => [makeEntry(pick), ...list]],
  ['add a series at the head', (list, pick) => [makeEntry(pick), makeEntry(pick), makeEntry(pick), ...list]],
  ['add at the end', (list, pick) => [...list, makeEntry(pick)]],
  ['add in the middle', (list, pick) => { const i = at(list, pick); return [...list.slice(0, i), makeEntry(pick), ...list.slice(i)]; }],
  ['edit the amount', (list, pick) => { const i = pick(list.length); return list.map((e, j) => (j === i ? { ...e, amount: e.amount + 1 } : e)); }],
  ['edit the date', (list, pick) => { const i = pick(list.length); return list.map((e, j) => (j === i ? { ...e, date: DATES[pick(DATES.length)] as string } : e)); }],
  ['delete one', (list, pick) => { const i = pick(list.length); return list.filter((_, j) => j !== i); }],
  ['delete a run', (list, pick) => { const i = pick(list.length); return [...list.slice(0, i), ...list.slice(i + 1 + pick(4))]; }],
  ['edit two apart', (list, pick) => { const i = pick(list.length); const j = pick(list.length); return list.map((e, k) => (k === i || k === j ? { ...e, date: DATES[pick(DATES.length)] as string } : e)); }],
  ['replace everything', (list) => list.map((e) => ({ ...e }))],
  // The same record twice (nothing keeps a list from holding it so): each place is its own row.
  ['repeat one', (list, pick) => { const i = at(list, pick); return list.length === 0 ? list : [...list.slice(0, i), list[pick(list.length)], ...list.slice(i)]; }],
  ['repeat one at the head', (list, pick) => (list.length === 0 ? list : [list[pick(list.length)], ...list])],
  ['nothing changed', (list) => [...list]],
];

describe('month index', () => {
  it('lists each month as the full walk does', () => {
    const { below } = generator(7);
    const entries = Array.from({ length: 400 }, () => makeEntry(below));
    expectSameMonths(buildMonthIndex(entries), entries);
  });

  it.each(CHANGES)('after "%s" gives what a fresh index and the walk give', (_name, change) => {
    const { below } = generator(_name.length * 7919);
    let entries = Array.from({ length: 120 }, () => makeEntry(below));
    let index = buildMonthIndex(entries);
    for (let step = 0; step < 40; step++) {
      const next = change(entries, below);
      index = buildMonthIndex(next, { entries, index });
      entries = next;
      expectSameMonths(index, entries);
    }
  });

  it('follows a random sequence of every kind of change, never changing a list it handed out', () => {
    const { below } = generator(20261218);
    let entries = Array.from({ length: 200 }, () => makeEntry(below));
    let index = buildMonthIndex(entries);
    const seen = new Set<string>();
    for (let step = 0; step < 400; step++) {
      const handedOut = MONTHS.map((m) => index.entriesOf(m));
      const copies = handedOut.map((list) => [...list]);
      const [name, change] = CHANGES[below(CHANGES.length)];
      seen.add(name);
      const next = change(entries, below);
      index = buildMonthIndex(next, { entries, index });
      entries = next;
      expectSameMonths(index, entries);
      handedOut.forEach((list, i) => expect(list).toEqual(copies[i]));
    }
    expect(seen.size).toBe(CHANGES.length);
  });

  describe('with a record held twice', () => {
    const march = (id: number): Entry => ({ id, amount: id, desc: `m${id}`, date: '2026-03-10', type: 'expense' });
    const [a, b, c, d, added] = [1, 2, 3, 4, 5].map(march);
    it.each<[string, Entry[], Entry[]]>([
      ['the later place deleted', [a, b, a, c], [a, b, c]],
      ['the earlier place deleted', [a, b, a, c], [b, a, c]],
      ['an entry added after the later place', [a, b, a, c], [a, b, a, added, c]],
      ['the later place edited', [a, b, a, c], [a, b, { ...a, amount: 9 }, c]],
      ['a record repeated, then one after it added', [a, b, c, d], [a, b, c, a, added, d]],
    ])('%s: each place is its own row', (_name, before, after) => {
      const index = buildMonthIndex(after, { entries: before, index: buildMonthIndex(before) });
      expectSameMonths(index, after);
    });
  });

  it('gives the history and statistics the same month lists as the walk', () => {
    const { below } = generator(99);
    const entries = Array.from({ length: 150 }, () => makeEntry(below));
    // Related entries, one dated in another month than its parent.
    entries.push({ ...makeEntry(below), parentTxId: entries[0].id, date: '2026-04-01' });
    entries.push({ ...makeEntry(below), parentTxId: entries[1].id, date: entries[1].date });
    const folded = buildFoldedLedger(entries);
    const index = buildMonthIndex(entries);
    for (const month of MONTHS) {
      expect(buildMonthLists(index, folded, month)).toEqual(buildMonthLists(entries, folded, month));
    }
  });

  it('reads a month that has no entries as an empty list', () => {
    const index = buildMonthIndex([{ id: 1, amount: 1, date: '2026-03-29', type: 'expense' }]);
    expect(index.entriesOf({ year: 2026, month: 2 })).toHaveLength(1);
    expect(index.entriesOf({ year: 2026, month: 3 })).toEqual([]);
    expect(index.entriesOf({ year: 1026, month: 2 })).toEqual([]);
  });
});
