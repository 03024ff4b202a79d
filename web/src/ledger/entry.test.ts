import { describe, expect, it } from 'vitest';
import { foldRelatedEntries, indexChildrenByParent, signedAmount } from './entry';
import { type Entry } from '../foundation/records';

const e = (fields: Partial<Entry> & Pick<Entry, 'id'>): Entry => ({
  amount: 0,
  date: '2025-03-01',
  type: 'expense',
  ...fields,
});

describe('signedAmount', () => {
  it.each([
    [{ type: 'income', amount: 100 }, 100],
    [{ type: 'income', amount: 100, netAmount: 77 }, 77],
    [{ type: 'income', amount: 100, netAmount: 0 }, 0],
    [{ type: 'income', amount: 100, netAmount: null }, 100],
    [{ type: 'expense', amount: 40, netAmount: 10 }, -40],
  ] as const)('%o counts %d', (fields, expected) => {
    expect(signedAmount(fields as Entry)).toBe(expected);
  });
});

describe('foldRelatedEntries', () => {
  it('gives a parent the same folded record while neither it nor its related total changes', () => {
    const parent = e({ id: 1, amount: 100, desc: 'Zakupy' });
    const child = e({ id: 2, parentTxId: 1, amount: 30, type: 'income' });
    const first = foldRelatedEntries([parent, child]);
    // Another entry added at the head: the folded parent is the very same record.
    const second = foldRelatedEntries([e({ id: 9, amount: 5 }), parent, child]);
    expect(second[1]).toBe(first[0]);

    // A related amount changed: a fresh total.
    const third = foldRelatedEntries([parent, { ...child, amount: 40 }]);
    expect(third[0]).not.toBe(first[0]);
    expect(third[0]).toMatchObject({ amount: 60, type: 'expense' });

    // The parent record replaced (an edited description): a fresh copy carrying it.
    const fourth = foldRelatedEntries([{ ...parent, desc: 'Apteka' }, child]);
    expect(fourth[0]).toMatchObject({ desc: 'Apteka', amount: 70 });
  });

  it('adds related entries into a series parent; the total decides amount, type and netAmount', () => {
    const parent = e({ id: 1, amount: 0, type: 'income', netAmount: 0, tags: ['Dom'], linkedGoalId: undefined });
    const asExpense = foldRelatedEntries([
      parent,
      e({ id: 2, parentTxId: 1, amount: 30, type: 'income' }),
      e({ id: 3, parentTxId: 1, amount: 50, type: 'expense' }),
    ]);
    expect(asExpense).toHaveLength(1);
    expect(asExpense[0]).toMatchObject({ id: 1, amount: 20, type: 'expense', tags: ['Dom'] });
    expect(asExpense[0]).not.toHaveProperty('netAmount');

    const asIncome = foldRelatedEntries([
      parent,
      e({ id: 2, parentTxId: 1, amount: 30, type: 'income' }),
      e({ id: 3, parentTxId: 1, amount: 10, type: 'expense' }),
    ]);
    expect(asIncome[0]).toMatchObject({ amount: 20, type: 'income', netAmount: 20 });
  });

  it('keeps orphans at the top level, leaves untouched entries as they are and folds one level only', () => {
    const plain = e({ id: 5, amount: 12 });
    const entries = [
      e({ id: 1, amount: 100 }),
      e({ id: 2, parentTxId: 1, amount: 30, type: 'income' }),
      e({ id: 3, parentTxId: 2, amount: 1000, type: 'expense' }),
      e({ id: 4, parentTxId: 99, amount: 7, type: 'income' }),
      plain,
      e({ id: 6, parentTxId: 6, amount: 3 }),
    ];
    const folded = foldRelatedEntries(entries);
    expect(folded.map((x) => x.id)).toEqual([1, 4, 5, 6]);
    expect(folded[0]).toMatchObject({ amount: 70, type: 'expense' });
    expect(folded[1]).toBe(entries[3]);
    expect(folded[2]).toBe(plain);
    // The input is not changed.
    expect(entries[0].amount).toBe(100);
  });

  it('a zero total counts as an income', () => {
    const folded = foldRelatedEntries([
      e({ id: 1, amount: 5, type: 'expense' }),
      e({ id: 2, parentTxId: 1, amount: 5, type: 'income' }),
    ]);
    expect(folded[0]).toMatchObject({ amount: 0, type: 'income', netAmount: 0 });
  });

  it('stays linear with 10,000 entries and gives the right totals', () => {
    const entries: Entry[] = [];
    for (let i = 0; i < 5000; i += 1) {
      entries.push(e({ id: i * 2, amount: 10, type: 'expense' }));
      entries.push(e({ id: i * 2 + 1, parentTxId: i * 2, amount: 4, type: 'income' }));
    }
    const folded = foldRelatedEntries(entries);
    expect(folded).toHaveLength(5000);
    expect(folded.every((x) => x.amount === 6 && x.type === 'expense')).toBe(true);
    expect(indexChildrenByParent(entries).get(9998)?.map((x) => x.id)).toEqual([9999]);
  });
});
