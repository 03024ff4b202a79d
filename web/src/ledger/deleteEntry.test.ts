import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deleteEntryCascade } from './deleteEntry';
import { createLedgerStore } from './ledgerStore';
import { TestStorage } from '../foundation/testStorage';
import { resetWriteGuard } from '../foundation/writeGuard';
import { ENTRIES_KEY } from '../foundation/storageKeys';
import { type Entry, type TaxEntry } from '../foundation/records';

beforeEach(() => {
  vi.useFakeTimers();
  resetWriteGuard();
});
afterEach(() => {
  resetWriteGuard();
  vi.useRealTimers();
});

const e = (fields: Partial<Entry> & Pick<Entry, 'id'>): Entry => ({ amount: 10, desc: '', date: '2025-03-01', type: 'expense', ...fields });
const tax: TaxEntry = { id: 20, gross: 100, rate: 23, desc: '', date: '2025-03-01', addedDate: '2025-03-01', linkedTxId: 21 };

function run(
  id: number,
  entries: Entry[],
  storage: TestStorage,
  taxEntries: TaxEntry[] = [],
  recomputeGoals?: (left: readonly Entry[]) => boolean,
) {
  const store = createLedgerStore(storage);
  return deleteEntryCascade(id, { entries, taxEntries, storage, recomputeGoals, saveEntries: (list) => store.saveEntries(list) });
}

describe('deleteEntryCascade', () => {
  it('removes a taxed income with its tax entry, and an entry with its related entries', () => {
    const storage = new TestStorage();
    const entries = [e({ id: 21, type: 'income', amount: 100, linkedTaxId: 20 }), e({ id: 1 }), e({ id: 2, parentTxId: 1 }), e({ id: 3 })];
    const taxed = run(21, entries, storage, [tax]);
    expect(taxed.taxEntries).toEqual([]);
    expect(taxed.entries.map((x) => x.id)).toEqual([1, 2, 3]);
    expect(taxed.events).toEqual(['categories_sync']);
    expect(run(1, entries, storage).entries.map((x) => x.id)).toEqual([21, 3]);
  });

  it('a goal entry leaves memory (not replaced by the stored list) and the goals are recomputed from the rest', () => {
    const storage = new TestStorage({ [ENTRIES_KEY]: '[]' });
    const entries = [
      e({ id: 1, amount: 100, linkedGoalId: 7 }),
      e({ id: 2, parentTxId: 1 }),
      e({ id: 5, amount: 1, desc: 'not yet stored' }),
    ];
    const recompute = vi.fn(() => true);
    const result = run(1, entries, storage, [], recompute);
    expect(recompute).toHaveBeenCalledWith([entries[1], entries[2]]);
    expect(result.entries.map((x) => x.id)).toEqual([5]);
    expect((storage.json(ENTRIES_KEY) as Entry[]).map((x) => x.id)).toEqual([5]);
    expect(result.events).toEqual(['budget_sync', 'goals_sync', 'categories_sync']);
  });

  it('does not announce entries or goals that were not stored', () => {
    const refused = new TestStorage();
    refused.refuseFrom = 1;
    expect(run(1, [e({ id: 1, linkedGoalId: 7 })], refused, [], () => false).events).toEqual([]);
    const goalsRefused = run(1, [e({ id: 1, linkedGoalId: 7 })], new TestStorage(), [], () => false);
    expect(goalsRefused.events).toEqual(['budget_sync', 'categories_sync']);
  });

  it('leaves unreadable categories untouched', () => {
    const storage = new TestStorage({ 'kstv.categories': 'also bad' });
    const result = run(1, [e({ id: 1 }), e({ id: 2, parentTxId: 1 })], storage);
    expect(result.entries).toEqual([]);
    expect(storage.getItem('kstv.categories')).toBe('also bad');
    expect(result.events).toEqual([]);
  });

  it('the income entry of an older category removes the category and every entry it lists', () => {
    const categories = [
      { id: 1, name: 'Wakacje', initialAmount: 500, expenses: [{ id: 3, amount: 120, desc: 'Hotel', date: '2025-03-01' }] },
      { id: 2, name: 'Remont', initialAmount: 10, expenses: [] },
    ];
    const storage = new TestStorage({ 'kstv.categories': JSON.stringify(categories) });
    const entries = [e({ id: 1, type: 'income', desc: 'Wakacje', amount: 500 }), e({ id: 2, parentTxId: 1 }), e({ id: 3, desc: 'Hotel' }), e({ id: 4 })];
    const result = run(1, entries, storage);
    expect(result.entries.map((x) => x.id)).toEqual([4]);
    expect(storage.json('kstv.categories')).toEqual([categories[1]]);
    expect(result.categories).toEqual([categories[1]]);
    expect(result.events).toEqual(['categories_sync']);
  });

  it('removes only the chosen record of two that share an id, and nothing for an unknown id', () => {
    const storage = new TestStorage();
    const first = e({ id: 5, desc: 'Pierwszy' });
    const second = e({ id: 5, desc: 'Drugi' });
    const entries = [first, second, e({ id: 6 })];
    const store = createLedgerStore(storage);
    const result = deleteEntryCascade(5, { entries, entry: second, taxEntries: [], storage, saveEntries: (l) => store.saveEntries(l) });
    expect(result.entries).toEqual([first, entries[2]]);
    expect(run(5, entries, storage).entries).toEqual([second, entries[2]]);
    expect(run(9, [...entries, e({ id: 7, parentTxId: 9 })], storage).entries).toHaveLength(4);
  });

  it('an income without a description never matches a category record without a name', () => {
    const categories = [{ id: 1, initialAmount: 5, expenses: [{ id: 2, amount: 1, desc: '', date: '2025-03-01' }] }];
    const storage = new TestStorage({ 'kstv.categories': JSON.stringify(categories) });
    const result = run(1, [e({ id: 1, type: 'income', desc: undefined }), e({ id: 2 })], storage);
    expect(result.entries.map((x) => x.id)).toEqual([2]);
    expect(storage.json('kstv.categories')).toEqual(categories);
  });

  it('an expense of an older category leaves its record; a near-miss name is an ordinary entry', () => {
    const categories = [
      { id: 1, name: 'Wakacje', initialAmount: 500, expenses: [{ id: 3, amount: 120, desc: 'Hotel', date: '2025-03-01' }] },
      { id: 2, name: 'Stare' },
    ];
    const storage = new TestStorage({ 'kstv.categories': JSON.stringify(categories) });
    const entries = [e({ id: 1, type: 'income', desc: 'wakacje ' }), e({ id: 3, desc: 'Hotel' })];
    const hotel = run(3, entries, storage);
    expect(hotel.entries.map((x) => x.id)).toEqual([1]);
    expect(storage.json('kstv.categories')).toEqual([{ ...categories[0], expenses: [] }, categories[1]]);
    const nearMiss = run(1, entries, storage);
    expect(nearMiss.entries.map((x) => x.id)).toEqual([3]);
    expect((storage.json('kstv.categories') as unknown[]).length).toBe(2);
  });
});
