import { describe, expect, it } from 'vitest';
import { axisMaximum, axisStep, balanceTexts, foldedEntriesInMonth, monthTotals } from './monthStatistics';
import { type Entry } from '../foundation/records';

const inMarch2026 = (date: string) => {
  const d = new Date(date);
  return !Number.isNaN(d.getTime()) && d.getFullYear() === 2026 && d.getMonth() === 2;
};

function entry(id: number, type: Entry['type'], amount: number, extra: Partial<Entry> = {}): Entry {
  return { id, amount, date: '2026-03-10', type, ...extra };
}

function march(entries: Entry[]) {
  return monthTotals(foldedEntriesInMonth(entries, inMarch2026));
}

describe('monthTotals', () => {
  it('shows an empty month as zeros on a 0 to 1000 axis', () => {
    const totals = march([]);
    expect(totals).toMatchObject({ income: 0, expenses: 0, balance: 0, barIncome: 0, barExpenses: 0, axisMax: 1000 });
    expect(balanceTexts(totals)).toEqual({
      balance: '+0.00 zł',
      balanceNonNegative: true,
      income: '+0.00 zł',
      expenses: '-0.00 zł',
    });
  });

  it('counts net amounts of incomes, transfers, and a balance that rounds to zero as +0.00', () => {
    const totals = march([
      entry(1, 'income', 0.3),
      entry(2, 'expense', 0.1),
      entry(3, 'expense', 0.2),
      entry(4, 'income', 1000, { netAmount: 770, linkedTaxId: 9 }),
      entry(5, 'expense', 770, { linkedTransferId: 'abc' }),
    ]);
    expect(totals.income).toBeCloseTo(770.3, 9);
    expect(totals.expenses).toBeCloseTo(770.3, 9);
    expect(totals.balance).toBe(0);
    expect(balanceTexts(totals)).toMatchObject({ balance: '+0.00 zł', balanceNonNegative: true });
  });

  it('shows expenses above income with the balance\'s own minus', () => {
    const texts = balanceTexts(march([entry(1, 'income', 10), entry(2, 'expense', 25.5)]));
    expect(texts).toEqual({
      balance: '-15.50 zł',
      balanceNonNegative: false,
      income: '+10.00 zł',
      expenses: '-25.50 zł',
    });
  });

  it('counts a related entry in its parent\'s month, and a parent turned income by its refunds', () => {
    const entries = [
      entry(1, 'expense', 100, { date: '2026-03-31' }),
      entry(2, 'income', 150, { parentTxId: 1, date: '2026-04-02' }),
      entry(3, 'expense', 40, { date: '2026-04-10' }),
      entry(4, 'income', 5, { parentTxId: 3, date: '2026-03-01' }),
    ];
    const totals = march(entries);
    expect(totals.income).toBe(50);
    expect(totals.expenses).toBe(0);
    const april = monthTotals(foldedEntriesInMonth(entries, (d) => new Date(d).getMonth() === 3));
    expect(april.expenses).toBe(35);
    expect(april.income).toBe(0);
  });

  it('counts a series whose parts sum to zero as nothing', () => {
    const totals = march([
      entry(1, 'income', 0, { netAmount: 0 }),
      entry(2, 'income', 20, { parentTxId: 1 }),
      entry(3, 'expense', 20, { parentTxId: 1 }),
    ]);
    expect(totals).toMatchObject({ income: 0, expenses: 0, balance: 0 });
  });
});

describe('monthTotals over damaged or many records', () => {
  it.each([
    ['an income without an amount', { id: 2, date: '2026-03-10', type: 'income' }],
    ['an income whose amount is null', { id: 2, amount: null, date: '2026-03-10', type: 'income' }],
    ['an income whose amount is text that is no number', { id: 2, amount: 'abc', date: '2026-03-10', type: 'income' }],
    ['an expense without an amount', { id: 2, date: '2026-03-10', type: 'expense' }],
  ])('%s adds nothing instead of zeroing the month', (_label, damaged) => {
    const totals = march([entry(1, 'income', 500), damaged as unknown as Entry, entry(3, 'expense', 120.5)]);
    expect(balanceTexts(totals)).toEqual({
      balance: '+379.50 zł',
      balanceNonNegative: true,
      income: '+500.00 zł',
      expenses: '-120.50 zł',
    });
    expect(totals).toMatchObject({ barIncome: 500, barExpenses: 120.5 });
  });

  it('counts amounts stored as numeric text as their numbers', () => {
    const textual = [
      { id: 1, amount: '30', date: '2026-03-10', type: 'income' },
      { id: 2, amount: 100, netAmount: '77', date: '2026-03-10', type: 'income' },
      { id: 3, amount: '20.5', date: '2026-03-10', type: 'expense' },
    ] as unknown as Entry[];
    expect(balanceTexts(march(textual))).toMatchObject({ balance: '+86.50 zł', income: '+107.00 zł', expenses: '-20.50 zł' });
  });

  it.each([
    ['an expense of 1e308', [entry(1, 'expense', 1e308)], { expenses: 1e308, barExpenses: 1e308, axisMax: 1e308 }],
    ['308 nines', [entry(1, 'expense', Number('9'.repeat(308)))], { barExpenses: 1e308, axisMax: 1e308 }],
    [
      'two expenses whose sum overflows',
      [entry(1, 'expense', 1e308), entry(2, 'expense', 1e308)],
      { expenses: Number.POSITIVE_INFINITY, barExpenses: 0, axisMax: 1000 },
    ],
    [
      'two incomes whose sum overflows beside an expense of 1e308',
      [entry(1, 'income', 1e308), entry(2, 'income', 1e308), entry(3, 'expense', 1e308)],
      { barIncome: 0, barExpenses: 1e308, axisMax: 1e308 },
    ],
  ])('%s gives a finite axis with at most 100 ticks', (_label, entries, expected) => {
    const totals = march(entries);
    expect(totals).toMatchObject(expected);
    expect(Number.isFinite(totals.axisMax)).toBe(true);
    expect(Math.ceil(totals.axisMax / axisStep(totals.axisMax)) + 1).toBeLessThanOrEqual(100);
    expect(Object.values(balanceTexts(totals)).join(' ')).not.toMatch(/NaN|Infinity/);
  });

  it('writes a sum of a thousand grosz amounts exactly to the grosz', () => {
    const many = Array.from({ length: 1000 }, (_, i) => entry(i + 1, i % 2 ? 'expense' : 'income', i % 2 ? 0.07 : 0.1));
    expect(balanceTexts(march(many))).toEqual({
      balance: '+15.00 zł',
      balanceNonNegative: true,
      income: '+50.00 zł',
      expenses: '-35.00 zł',
    });
  });
});

describe('axisMaximum', () => {
  it.each([
    [0, 0, 1000],
    [999.99, 10, 1000],
    [1000, 0, 1000],
    [0, 1000.01, 2000],
    [12345, 500, 13000],
    [3000, 2999.5, 3000],
    [1e308, 0, 1e308],
  ])('bars %d and %d give %d', (income, expenses, expected) => {
    expect(axisMaximum(income, expenses)).toBe(expected);
  });

  it.each([
    // [axis maximum, step, ticks from 0 to the maximum]
    [1000, 1000, 2],
    [99_000, 1000, 100],
    [100_000, 2000, 51],
    [123_000, 2000, 63],
    [1_000_000, 20_000, 51],
    [1e308, 2e306, 51],
    [Number.MAX_VALUE, 2e306, 91],
  ])('an axis to %d steps by %d (%d ticks)', (max, step, ticks) => {
    expect(axisStep(max)).toBe(step);
    expect(Math.ceil(max / step) + 1).toBe(ticks);
  });

  it('reads the rounded bars', () => {
    expect(march([entry(1, 'income', 1000.004)]).axisMax).toBe(1000);
    expect(march([entry(1, 'income', 1000.01)]).axisMax).toBe(2000);
    expect(axisMaximum(Number.MAX_VALUE, 0)).toBeLessThanOrEqual(Number.MAX_VALUE);
  });
});
