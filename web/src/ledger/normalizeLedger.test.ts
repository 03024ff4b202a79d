import { describe, expect, it } from 'vitest';
import { linkedTaxRate, normalizeLedger, normalizeLedgerSince } from './normalizeLedger';
import { type Entry, type TaxEntry } from '../foundation/records';

const entry = (fields: Partial<Entry>): Entry => ({ id: 1, amount: 10, date: '2025-03-01', type: 'expense', ...fields });
const tax = (fields: Partial<TaxEntry>): TaxEntry => ({
  id: 100,
  gross: 100,
  rate: 23,
  desc: '',
  date: '2025-03-01',
  addedDate: '2025-03-01',
  linkedTxId: 101,
  ...fields,
});

describe('normalizeLedger', () => {
  it.each([
    ['negative income becomes a positive expense', entry({ amount: -20, type: 'income', netAmount: -20 }), [], { amount: 20, type: 'expense' }, false],
    ['negative expense becomes positive', entry({ amount: -20 }), [], { amount: 20, type: 'expense' }, false],
    ['taxed income takes the rate of its tax entry', entry({ amount: 100, type: 'income', linkedTaxId: 100 }), [tax({})], { amount: 100, type: 'income', netAmount: 77 }, true],
    ['a new rate changes the net', entry({ amount: 100, type: 'income', netAmount: 77, linkedTaxId: 100 }), [tax({ rate: 8 })], { netAmount: 92 }, true],
    ['a missing tax entry gives the whole amount', entry({ amount: 100, type: 'income', netAmount: 77, linkedTaxId: 100 }), [], { netAmount: 100 }, true],
    ['a taxed expense with a negative amount is turned into an income', entry({ amount: -100, linkedTaxId: 100 }), [tax({})], { amount: 100, type: 'income', netAmount: 77 }, true],
  ] as const)('%s', (_name, input, taxes, expected, hasNet) => {
    const result = normalizeLedger([input as Entry], [...(taxes as readonly TaxEntry[])]);
    expect(result.changed).toBe(true);
    expect(result.entries[0]).toMatchObject(expected);
    expect('netAmount' in result.entries[0]).toBe(hasNet);
  });

  it('turns a negative gross positive without touching the entry amount', () => {
    const linked = entry({ id: 101, amount: 30, type: 'income', netAmount: 23.1, linkedTaxId: 100 });
    const result = normalizeLedger([linked], [tax({ gross: -50 })]);
    expect(result.taxEntries[0].gross).toBe(50);
    expect(result.entries[0]).toBe(linked);
  });

  it('returns the same lists when nothing changes, and is idempotent', () => {
    const entries = [entry({ amount: -5, type: 'income' }), entry({ id: 2, amount: 100, type: 'income', linkedTaxId: 100 })];
    const taxes = [tax({ gross: -1 })];
    const once = normalizeLedger(entries, taxes);
    const twice = normalizeLedger(once.entries, once.taxEntries);
    expect(twice.changed).toBe(false);
    expect(twice.entries).toBe(once.entries);
    expect(twice.taxEntries).toBe(once.taxEntries);
  });

  it('comes to rest on values that are not numbers', () => {
    const once = normalizeLedger([entry({ amount: NaN, type: 'income', linkedTaxId: 100 })], [tax({ rate: NaN })]);
    expect(normalizeLedger(once.entries, once.taxEntries).changed).toBe(false);
    const broken = normalizeLedger([entry({ amount: 100, type: 'income', linkedTaxId: 100 })], [tax({ rate: 'x' as unknown as number })]);
    expect(normalizeLedger(broken.entries, broken.taxEntries).changed).toBe(false);
  });

  it('keeps field order: replaced fields stay in place, new ones go to the end', () => {
    const result = normalizeLedger(
      [{ id: 1, amount: 100, desc: 'a', date: '2025-03-01', addedDate: '2025-03-01', type: 'expense', linkedTaxId: 100, tags: ['Dom'] }],
      [tax({})],
    );
    expect(Object.keys(result.entries[0])).toEqual(['id', 'amount', 'desc', 'date', 'addedDate', 'type', 'linkedTaxId', 'tags', 'netAmount']);
  });

  it('handles 10,000 entries with tax links through an index', () => {
    const entries: Entry[] = [];
    const taxes: TaxEntry[] = [];
    for (let i = 0; i < 5000; i += 1) {
      taxes.push(tax({ id: i * 2 + 2, linkedTxId: i * 2 + 3, rate: 10 }));
      entries.push(entry({ id: i * 2 + 3, amount: 50, type: 'income', linkedTaxId: i * 2 + 2 }));
      entries.push(entry({ id: 100000 + i, amount: -3 }));
    }
    const result = normalizeLedger(entries, taxes);
    expect(result.entries.filter((x) => x.netAmount === 45)).toHaveLength(5000);
    expect(result.entries.filter((x) => x.amount === 3 && x.type === 'expense')).toHaveLength(5000);
  });
});

describe('normalizeLedgerSince', () => {
  // A normal pair: a plain expense, a taxed income at 23 %, a related income.
  const taxes = [tax({ id: 100, linkedTxId: 2 })];
  const normal = [
    entry({ id: 1 }),
    entry({ id: 2, amount: 100, type: 'income', netAmount: 77, linkedTaxId: 100 }),
    entry({ id: 3, amount: 2, type: 'income', parentTxId: 1 }),
  ];
  const before = { entries: normal, taxEntries: taxes };

  it.each([
    ['a negative expense put at the head', (list: Entry[]) => [entry({ id: 4, amount: -5 }), ...list], { id: 4, amount: 5, type: 'expense' }],
    ['a taxed income with a stale net put in place of another', (list: Entry[]) => [list[0], entry({ id: 2, amount: 200, type: 'income', netAmount: 200, linkedTaxId: 100 }), list[2]], { id: 2, netAmount: 154 }],
    ['a negative income appended', (list: Entry[]) => [...list, entry({ id: 5, amount: -3, type: 'income', netAmount: -3 })], { id: 5, amount: 3, type: 'expense' }],
  ])('repairs %s, as the whole rule would', (_name, change, expected) => {
    const entries = change(normal);
    const result = normalizeLedgerSince(before, entries, taxes);
    expect(result).toEqual(normalizeLedger(entries, taxes));
    expect(result.changed).toBe(true);
    expect(result.entries.find((e) => e.id === expected.id)).toMatchObject(expected);
  });

  it('leaves a change that needs nothing as it is, the very lists', () => {
    const entries = [entry({ id: 4, amount: 5 }), ...normal.filter((e) => e.id !== 3)];
    const result = normalizeLedgerSince(before, entries, taxes);
    expect(result.changed).toBe(false);
    expect(result.entries).toBe(entries);
    expect(result.taxEntries).toBe(taxes);
  });

  it.each([
    ['new tax entries', { entries: normal, taxEntries: [tax({ id: 100, linkedTxId: 2 })] }, [tax({ id: 100, rate: 8, linkedTxId: 2 })], { id: 2, netAmount: 92 }],
    ['no earlier pair', undefined, taxes, { id: 7, amount: 4 }],
  ] as const)('looks at every entry after %s', (_name, earlier, taxList, expected) => {
    // Not brought in by the change: only the whole rule finds them.
    const entries = earlier ? normal : [...normal, entry({ id: 7, amount: -4 })];
    const result = normalizeLedgerSince(earlier, entries, [...taxList]);
    expect(result.changed).toBe(true);
    expect(result.entries.find((e) => e.id === expected.id)).toMatchObject(expected);
  });

  it('looks at every entry after a change too large to follow', () => {
    // An entry the earlier pair held unrepaired shows which entries were looked at: only a walk
    // of the whole list finds it, since the change did not bring it in.
    const unrepaired = entry({ id: 9, amount: -1 });
    const earlier = { entries: [unrepaired], taxEntries: taxes };
    const few = [entry({ id: 1000 }), unrepaired];
    expect(normalizeLedgerSince(earlier, few, taxes).changed).toBe(false);
    const many = [...Array.from({ length: 300 }, (_, i) => entry({ id: 1000 + i })), unrepaired];
    expect(normalizeLedgerSince(earlier, many, taxes).entries.at(-1)).toMatchObject({ id: 9, amount: 1 });
  });
});

describe('linkedTaxRate', () => {
  it('finds the rate by the link and nothing without one', () => {
    const taxes = [tax({ rate: 19.5 })];
    expect(linkedTaxRate(entry({ linkedTaxId: 100 }), taxes)).toBe(19.5);
    expect(linkedTaxRate(entry({ linkedTaxId: 7 }), taxes)).toBeUndefined();
    expect(linkedTaxRate(entry({}), taxes)).toBeUndefined();
  });
});
