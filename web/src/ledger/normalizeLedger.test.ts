import { describe, expect, it } from 'vitest';
import { linkedTaxRate, normalizeLedger } from './normalizeLedger';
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

describe('linkedTaxRate', () => {
  it('finds the rate by the link and nothing without one', () => {
    const taxes = [tax({ rate: 19.5 })];
    expect(linkedTaxRate(entry({ linkedTaxId: 100 }), taxes)).toBe(19.5);
    expect(linkedTaxRate(entry({ linkedTaxId: 7 }), taxes)).toBeUndefined();
    expect(linkedTaxRate(entry({}), taxes)).toBeUndefined();
  });
});
