import { describe, expect, it } from 'vitest';
import { foldedEntriesInMonth } from './monthStatistics';
import { tagShares } from './tagShares';
import { type Entry, type Tag } from '../foundation/records';

const TAGS: Tag[] = [
  { name: 'Dom', color: '#df4949' },
  { name: 'Rachunki', color: '#49dfd9' },
  { name: 'Praca', color: '#6edf49' },
];

function entry(id: number, type: Entry['type'], amount: number, extra: Partial<Entry> = {}): Entry {
  return { id, amount, date: '2026-03-10', type, ...extra };
}

const slices = (list: ReturnType<typeof tagShares>) => list.map((s) => [s.name, s.color, s.amount, s.percentage]);

describe('tagShares', () => {
  it('gives an entry\'s full amount to each of its tags', () => {
    const shares = tagShares([entry(1, 'expense', 100, { tags: ['Dom', 'Rachunki'] })], TAGS, 'expense');
    expect(slices(shares)).toEqual([
      ['Dom', '#df4949', 100, 50],
      ['Rachunki', '#49dfd9', 100, 50],
    ]);
  });

  it('splits slices whose sum overflows by their true proportion', () => {
    const shares = tagShares(
      [entry(1, 'income', 1e308, { tags: ['Dom'] }), entry(2, 'income', 1e308, { tags: ['Praca'] })],
      TAGS,
      'income',
    );
    expect(shares.map((s) => s.percentage)).toEqual([50, 50]);
  });

  it('matches tag names case-insensitively, colours unknown names grey and gathers untagged entries', () => {
    const shares = tagShares(
      [
        entry(1, 'expense', 10, { tags: ['dom'] }),
        entry(2, 'expense', 30, { tags: ['Kawa'] }),
        entry(3, 'expense', 20),
        entry(4, 'expense', 15, { tag: 'DOM' }),
      ],
      TAGS,
      'expense',
    );
    expect(slices(shares)).toEqual([
      ['Kawa', '#858b96', 30, (30 / 75) * 100],
      ['Dom', '#df4949', 25, (25 / 75) * 100],
      ['Bez taga', '#858b96', 20, (20 / 75) * 100],
    ]);
  });

  it('lends "Bez taga" the written form and colour of a user tag of that name', () => {
    const shares = tagShares([entry(1, 'income', 5)], [...TAGS, { name: 'bez TAGA', color: '#123456' }], 'income');
    expect(slices(shares)).toEqual([['bez TAGA', '#123456', 5, 100]]);
  });

  it('keeps the first-met order for equal amounts', () => {
    const shares = tagShares(
      [
        entry(1, 'expense', 10, { tags: ['Praca'] }),
        entry(2, 'expense', 40, { tags: ['Rachunki'] }),
        entry(3, 'expense', 10, { tags: ['Dom'] }),
        entry(4, 'expense', 10, { tags: ['Inne'] }),
      ],
      TAGS,
      'expense',
    );
    expect(shares.map((s) => s.name)).toEqual(['Rachunki', 'Praca', 'Dom', 'Inne']);
  });

  it('leaves out transfers, the other type and values that round to zero; uses net amounts of incomes', () => {
    const shares = tagShares(
      [
        entry(1, 'income', 1000, { netAmount: 770, tags: ['Praca'] }),
        entry(2, 'income', 500, { linkedTransferId: 'x', tags: ['Dom'] }),
        entry(3, 'expense', 50, { tags: ['Dom'] }),
        entry(4, 'income', 0.004, { tags: ['Rachunki'] }),
        entry(5, 'income', Number.NaN, { tags: ['Rachunki'] }),
      ],
      TAGS,
      'income',
    );
    expect(slices(shares)).toEqual([['Praca', '#6edf49', 770, 100]]);
  });

  it('works on the folded month: a zero series gives no slice, an expense turned income joins the income pie', () => {
    const month = foldedEntriesInMonth(
      [
        entry(1, 'income', 0, { netAmount: 0, tags: ['Dom'] }),
        entry(2, 'income', 20, { parentTxId: 1 }),
        entry(3, 'expense', 20, { parentTxId: 1 }),
        entry(4, 'expense', 30, { tags: ['Rachunki'] }),
        entry(5, 'income', 45, { parentTxId: 4 }),
      ],
      () => true,
    );
    expect(tagShares(month, TAGS, 'expense')).toEqual([]);
    expect(slices(tagShares(month, TAGS, 'income'))).toEqual([['Rachunki', '#49dfd9', 15, 100]]);
  });

  it('is empty for a month without entries', () => {
    expect(tagShares([], TAGS, 'income')).toEqual([]);
  });
});
