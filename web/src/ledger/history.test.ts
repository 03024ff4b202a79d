import { describe, expect, it } from 'vitest';
import {
  buildFoldedLedger,
  buildHistoryView,
  buildMonthLists,
  INITIAL_HISTORY_FILTERS,
  sortHistoryEntries,
  toggleTagFilter,
  visibleHistoryEntries,
  type HistoryFilters,
  shownDescription,
  SHOWN_DESCRIPTION_LENGTH,
} from './history';
import { indexTaxEntries } from './normalizeLedger';
import { addMonths } from '../foundation/dates';
import { entriesInMonth, viewedMonthLabel, type ViewedMonth } from './viewedMonth';
import { type Entry, type LegacyCategory, type TaxEntry } from '../foundation/records';

const MARCH: ViewedMonth = { month: 2, year: 2025 };
let nextId = 1;
const entry = (fields: Partial<Entry>): Entry => ({
  id: nextId++,
  amount: 10,
  desc: '',
  date: '2025-03-10',
  type: 'expense',
  ...fields,
});

function view(entries: Entry[], filters: Partial<HistoryFilters> = {}, categories: LegacyCategory[] = [], taxes: TaxEntry[] = []) {
  const folded = buildFoldedLedger(entries);
  const { monthEntries, foldedMonthById } = buildMonthLists(entries, folded, MARCH);
  return buildHistoryView({
    monthEntries,
    foldedById: foldedMonthById,
    taxById: indexTaxEntries(taxes),
    categories,
    filters: { ...INITIAL_HISTORY_FILTERS, ...filters },
  });
}

describe('viewed month', () => {
  it('steps across the year boundary both ways', () => {
    expect(viewedMonthLabel(addMonths({ month: 0, year: 2025 }, -1))).toBe('grudzień 2024');
    expect(addMonths({ month: 11, year: 2024 }, 1)).toEqual({ month: 0, year: 2025 });
  });

  it('takes only entries dated in the month; unreadable dates fall in none', () => {
    const entries = [entry({ date: '2025-03-01' }), entry({ date: '2025-03-31' }), entry({ date: '2025-04-01' }), entry({ date: 'x' })];
    const folded = buildFoldedLedger(entries);
    expect(buildMonthLists(entries, folded, MARCH).monthEntries).toEqual(entries.slice(0, 2));
  });
});

describe('sorting', () => {
  const a = entry({ date: '2025-03-02', addedDate: '2025-03-05', desc: 'banan' });
  const b = entry({ date: '2025-03-09', desc: 'Ćma' });
  const c = entry({ date: '2025-03-02', addedDate: '2025-03-07', desc: 'Arbuz' });
  const d = entry({ date: '2025-03-09', addedDate: '2025-03-01' });
  it.each([
    ['date', [b, d, a, c]],
    ['addedDate', [c, a, d, b]],
    ['desc', [d, c, a, b]],
  ] as const)('by %s, stable for equal keys', (sort, expected) => {
    expect(sortHistoryEntries([a, b, c, d], sort)).toEqual(expected);
  });

  it('orders "Data wpisu" by the calendar day the month test reads, not by the date text', () => {
    const fifth = entry({ date: '2026-12-5' });
    const tenth = entry({ date: '2026-12-10' });
    const ninth = entry({ date: '2026-12-09' });
    const fifthPadded = entry({ date: '2026-12-05' });
    const unreadable = entry({ date: 'wczoraj' });
    const dayAfter = entry({ date: '2026-12-06T10:00:00' });
    expect(sortHistoryEntries([unreadable, fifth, tenth, ninth, fifthPadded, dayAfter], 'date')).toEqual([
      tenth,
      ninth,
      dayAfter,
      fifth, // the same day written two ways: ledger order decides
      fifthPadded,
      unreadable,
    ]);
    expect(sortHistoryEntries([fifthPadded, fifth], 'date')).toEqual([fifthPadded, fifth]);
  });

  it('shows one-digit days of December in December, newest first', () => {
    const entries = [entry({ date: '2026-12-5', desc: '5' }), entry({ date: '2026-12-10', desc: '10' }), entry({ date: '2026-12-09', desc: '9' })];
    const folded = buildFoldedLedger(entries);
    const { monthEntries } = buildMonthLists(entries, folded, { month: 11, year: 2026 });
    const shown = buildHistoryView({
      monthEntries,
      foldedById: folded.foldedById,
      taxById: indexTaxEntries([]),
      categories: [],
      filters: INITIAL_HISTORY_FILTERS,
    });
    expect(shown.rows.map((r) => r.description)).toEqual(['10', '9', '5']);
  });
});

describe('filters', () => {
  const kawa = entry({ desc: 'Śniadanie', tags: ['Kawa'], date: '2025-03-04', type: 'expense' });
  const dom = entry({ desc: 'Czynsz', tags: ['Dom'], type: 'expense' });
  const pay = entry({ desc: 'Pensja', type: 'income', date: '2025-04-10' });
  it.each([
    [{ query: 'kawa' }, [kawa]],
    [{ query: ' 2025-03 ' }, [kawa, dom]],
    [{ query: 'ŚNIADANIE' }, [kawa]],
    [{ tagFilters: ['dom'] }, [dom]],
    [{ tagFilters: ['dom', 'KAWA'] }, [kawa, dom]],
    [{ type: 'income' }, [pay]],
    [{ type: 'expense', query: 'czynsz' }, [dom]],
  ] as const)('%o', (filters, expected) => {
    expect(visibleHistoryEntries([kawa, dom, pay], { ...INITIAL_HISTORY_FILTERS, ...filters })).toEqual(expected);
  });

  it('a parent that passes brings its related entries; a related entry may pass alone', () => {
    const parent = entry({ desc: 'Zakupy' });
    const child = entry({ desc: 'Zwrot: butelki', parentTxId: parent.id, type: 'income' });
    const other = entry({ desc: 'Inne' });
    expect(visibleHistoryEntries([parent, other, child], { ...INITIAL_HISTORY_FILTERS, query: 'zakupy' })).toEqual([parent, child]);
    expect(visibleHistoryEntries([parent, other, child], { ...INITIAL_HISTORY_FILTERS, query: 'butelki' })).toEqual([child]);
  });

  it('toggleTagFilter removes every equal name or appends the name as written', () => {
    expect(toggleTagFilter(['Dom', 'Kawa'], 'dom')).toEqual(['Kawa']);
    expect(toggleTagFilter(['Kawa'], 'Dom')).toEqual(['Kawa', 'Dom']);
  });
});

describe('the history view', () => {
  it('draws related entries under their folded parent and counts them', () => {
    const parent = entry({ amount: 100, desc: 'Zakupy' });
    const child = entry({ amount: 30, type: 'income', parentTxId: parent.id, desc: 'Zwrot: Zakupy' });
    const result = view([parent, child]);
    expect(result.resultCount).toBe(2);
    expect(result.rows).toHaveLength(1);
    expect(result.rows[0]).toMatchObject({ amount: 70, type: 'expense', actions: 'editDelete' });
    expect(result.rows[0].children.map((r) => [r.amount, r.type, r.actions])).toEqual([[30, 'income', 'none']]);
  });

  it('a related entry in another month is a top-level row there, while the parent keeps the total', () => {
    const parent = entry({ amount: 100, date: '2025-02-20' });
    const child = entry({ amount: 30, type: 'income', parentTxId: parent.id, date: '2025-03-02' });
    const march = view([parent, child]);
    expect(march.rows.map((r) => [r.entry.id, r.amount, r.type, r.actions])).toEqual([[child.id, 30, 'income', 'editDelete']]);
    expect(buildFoldedLedger([parent, child]).foldedById.get(parent.id)?.amount).toBe(70);
  });

  it('shows the tax rate and the tax to set aside of a taxed income', () => {
    const taxed = entry({ amount: 1000, type: 'income', netAmount: 770, linkedTaxId: 500 });
    const taxes = [{ id: 500, gross: 1000, rate: 23, desc: '', date: '2025-03-10', addedDate: '2025-03-10', linkedTxId: taxed.id }];
    expect(view([taxed], {}, [], taxes).rows[0]).toMatchObject({ amount: 1000, rateSuffix: 23, taxToSetAside: 230 });
  });

  it.each([
    [{ linkedTransferId: 'u', type: 'expense' }, 'transferEditUndo', false, true],
    [{ linkedTransferId: 'u', type: 'income' }, 'none', false, true],
    [{ linkedRecurringExpenseId: 4 }, 'none', true, false],
    [{ linkedGoalId: 4 }, 'delete', false, false],
    [{}, 'editDelete', false, false],
  ] as const)('row kind %o offers %s', (fields, actions, recurring, transfer) => {
    expect(view([entry(fields as Partial<Entry>)]).rows[0]).toMatchObject({ actions, recurring, transfer });
  });

  it('offers the ordinary delete on either side of a transfer whose partner is gone', () => {
    const orphans = new Set(['gone']);
    const rows = buildHistoryView({
      monthEntries: [
        entry({ linkedTransferId: 'gone', type: 'expense' }),
        entry({ linkedTransferId: 'gone', type: 'income' }),
        entry({ linkedTransferId: 'kept', type: 'expense' }),
      ],
      foldedById: new Map(),
      taxById: indexTaxEntries([]),
      categories: [],
      filters: INITIAL_HISTORY_FILTERS,
      orphanTransferLinks: orphans,
    }).rows;
    expect(rows.map((r) => [r.actions, r.transfer])).toEqual([
      ['delete', true],
      ['delete', true],
      ['transferEditUndo', true],
    ]);
  });

  it('names an empty description by type, flags long ones and formats the added date', () => {
    const rows = view([
      entry({ type: 'income', addedDate: '2025-03-07' }),
      entry({ desc: 'x'.repeat(64), addedDate: '7.03.2025' }),
    ]).rows;
    expect(rows.map((r) => [r.description.length > 10 ? 'long' : r.description, r.scrollDescription, r.addedDateText])).toEqual([
      ['Przychód', false, '07.03.2025'],
      ['long', true, null],
    ]);
  });

  it('groups older category records first, with the exact-name income as header', () => {
    const expense = entry({ amount: 120, desc: 'Hotel' });
    const income = entry({ amount: 500, desc: 'Wakacje', type: 'income' });
    const loose = entry({ amount: 50, desc: 'wakacje ', type: 'income' });
    const plain = entry({ desc: 'Chleb' });
    const categories: LegacyCategory[] = [
      { id: 1, name: 'Wakacje', initialAmount: 500, expenses: [{ id: expense.id, amount: 120, desc: 'Hotel', date: '2025-03-10' }] },
    ];
    const result = view([plain, expense, income, loose], {}, categories);
    expect(result.groups).toHaveLength(1);
    const [group] = result.groups;
    expect(group.income?.entry).toBe(income);
    expect(group.expenses.map((r) => r.entry)).toEqual([expense, loose]);
    expect(group.balance).toBe(380);
    expect(result.rows.map((r) => r.entry)).toEqual([plain]);
    expect(result.resultCount).toBe(4);
  });

  it('tells an empty month from a month without matches', () => {
    expect(view([], { query: 'x', type: 'income' })).toMatchObject({ empty: 'noEntries', showClearFilters: false });
    expect(view([entry({})], { query: 'zzz' })).toMatchObject({ empty: 'noMatches', showClearFilters: true });
    expect(view([entry({})], { query: 'zzz' }).resultCount).toBe(0);
  });

  it('builds the month of 10,000 entries with related ones correctly', () => {
    const entries: Entry[] = [];
    for (let i = 0; i < 5000; i += 1) {
      const parent = entry({ amount: 10, date: i % 2 === 0 ? '2025-03-15' : '2025-02-15', desc: `Zakup ${i}` });
      entries.push(parent, entry({ amount: 4, type: 'income', parentTxId: parent.id, date: parent.date }));
    }
    const result = view(entries, { sort: 'desc' });
    expect(result.resultCount).toBe(5000);
    expect(result.rows).toHaveLength(2500);
    expect(result.rows.every((r) => r.amount === 6 && r.children.length === 1)).toBe(true);
  });

  it('hands out the first rows as the whole list has them, the same objects however it is asked', () => {
    const parent = entry({ amount: 10, desc: 'Rodzic' });
    const entries = [
      entry({ desc: 'b' }),
      parent,
      entry({ amount: 4, type: 'income', parentTxId: parent.id }),
      entry({ desc: 'a', type: 'income' }),
      entry({ desc: 'c' }),
    ];
    const result = view(entries, { sort: 'desc' });
    const first = result.rowsUpTo(2);
    expect(result.rowCount).toBe(4);
    expect(first.map((r) => r.description)).toEqual(['a', 'b']);
    const all = result.rows;
    expect(all.map((r) => r.description)).toEqual(['a', 'b', 'c', 'Rodzic']);
    expect(all[3].children.map((r) => r.amount)).toEqual([4]);
    first.forEach((row, i) => expect(row).toBe(all[i]));
    expect(result.rowsUpTo(99)).toEqual(all);
    expect(result.rowsUpTo(0)).toEqual([]);
    // A filtered view counts only the rows that passed.
    expect(view(entries, { type: 'income' }).rowCount).toBe(2);
  });
});

describe('folding one month', () => {
  // Parents and related entries across months: the month's fold must be the whole ledger's
  // fold read for that month, the same records included.
  const ledgers: [string, Entry[]][] = [
    ['no related entries', [entry({ id: 1 }), entry({ id: 2, date: '2025-04-02' })]],
    [
      'related entry dated in another month than its parent',
      [
        entry({ id: 10, amount: 100, date: '2025-03-31' }),
        entry({ id: 11, amount: 30, type: 'income', parentTxId: 10, date: '2025-04-01' }),
        entry({ id: 12, amount: 0.1, parentTxId: 10, date: '2025-02-01' }),
      ],
    ],
    [
      'orphan, entry naming itself and a chain of two levels',
      [
        entry({ id: 20, parentTxId: 999 }),
        entry({ id: 21, parentTxId: 21 }),
        entry({ id: 22, amount: 5 }),
        entry({ id: 23, amount: 7, parentTxId: 22, date: '2025-04-10' }),
        entry({ id: 24, amount: 1, parentTxId: 23 }),
      ],
    ],
    [
      'parent after its related entries, total turning into an income',
      [
        entry({ id: 31, amount: 50, type: 'income', parentTxId: 30 }),
        entry({ id: 30, amount: 20, date: '2025-04-30' }),
      ],
    ],
  ];
  const months = [addMonths(MARCH, -1), MARCH, addMonths(MARCH, 1)];

  it.each(ledgers)('%s', (_name, entries) => {
    const folded = buildFoldedLedger(entries);
    for (const month of months) {
      const lists = buildMonthLists(entries, folded, month);
      const whole = entriesInMonth(folded.folded, month);
      expect(lists.foldedMonthEntries).toEqual(whole);
      lists.foldedMonthEntries.forEach((e, i) => expect(e).toBe(whole[i]));
      for (const e of lists.foldedMonthEntries) expect(lists.foldedMonthById.get(e.id)).toBe(folded.foldedById.get(e.id));
    }
  });
});

describe('folded ledger after a change', () => {
  const parent = entry({ id: 100, amount: 80 });
  const child = entry({ id: 101, amount: 30, type: 'income', parentTxId: 100, date: '2025-04-02' });
  const plain = entry({ id: 102, amount: 5 });
  const orphan = entry({ id: 103, amount: 2, parentTxId: 200 });
  const before = [plain, parent, child, orphan, entry({ id: 104, date: '2025-02-01' })];
  const replace = (list: Entry[], old: Entry, next: Entry) => list.map((e) => (e === old ? next : e));

  // Each change must give what folding the changed ledger from scratch gives.
  it.each<[string, Entry[]]>([
    ['a plain entry added at the head', [entry({ id: 105 }), ...before]],
    ['a plain entry edited', replace(before, plain, { ...plain, amount: 6 })],
    ['a plain entry deleted', before.filter((e) => e !== plain)],
    ['the parent edited', replace(before, parent, { ...parent, amount: 90 })],
    ['the parent deleted, its related entry left behind', before.filter((e) => e !== parent)],
    ['the related entry edited', replace(before, child, { ...child, amount: 31 })],
    ['the related entry deleted', before.filter((e) => e !== child)],
    ['a related entry added', [...before, entry({ id: 106, amount: 1, parentTxId: 102 })]],
    ['the missing parent of an orphan added', [entry({ id: 200, amount: 10 }), ...before]],
    ['nothing changed', [...before]],
    ['everything replaced', before.map((e) => ({ ...e }))],
  ])('%s', (_name, after) => {
    const first = buildFoldedLedger(before);
    const updated = buildFoldedLedger(after, { entries: before, folded: first });
    const fresh = buildFoldedLedger(after);
    expect(updated.folded).toEqual(fresh.folded);
    for (const month of [addMonths(MARCH, -1), MARCH, addMonths(MARCH, 1)]) {
      expect(buildMonthLists(after, updated, month)).toEqual(buildMonthLists(after, fresh, month));
    }
  });
});

describe('a description as a row draws it', () => {
  const long = 'Zakupy na targu, '.repeat(130_000).slice(0, 2_200_000);
  it.each([
    ['a short text, whole', 'Obiad', 'Obiad'],
    ['a text of exactly the limit, whole', 'a'.repeat(SHOWN_DESCRIPTION_LENGTH), 'a'.repeat(SHOWN_DESCRIPTION_LENGTH)],
    ['one character more, cut with "…"', 'a'.repeat(SHOWN_DESCRIPTION_LENGTH + 1), `${'a'.repeat(SHOWN_DESCRIPTION_LENGTH)}…`],
    ['2.2 million characters, its start', long, `${long.slice(0, SHOWN_DESCRIPTION_LENGTH)}…`],
    ['a surrogate pair at the cut, left out whole', `${'a'.repeat(SHOWN_DESCRIPTION_LENGTH - 1)}🎁b`, `${'a'.repeat(SHOWN_DESCRIPTION_LENGTH - 1)}…`],
  ])('%s', (_name, text, shown) => {
    expect(shownDescription(text)).toBe(shown);
  });
});
