import { describe, expect, it } from 'vitest';
import { INVALID_DATE_MESSAGE, isUsableDateText } from '../foundation/dates';
import { buildSeriesFromForm, buildSingleEntry } from './entryFormRules';
import { normalizeLedger } from './normalizeLedger';

const base = { desc: '  Kawa  ', date: '2025-03-07', tags: [] as string[], now: 1741338000000, today: '2025-03-07' };

describe('buildSingleEntry', () => {
  it.each([
    ['12,50', 12.5],
    ['10/4', 2.5],
    ['2*(3+4)', 14],
    ['10/3', 3.3333333333333335],
    ['-20', -20],
  ])('adds %j as %d', (amountText, amount) => {
    const result = buildSingleEntry({ ...base, amountText, type: 'income' });
    expect(result).toEqual({
      ok: true,
      value: { id: base.now, amount, desc: '  Kawa  ', date: '2025-03-07', addedDate: '2025-03-07', type: 'income' },
    });
  });

  it.each([
    ['', 'Podaj poprawną kwotę.'],
    ['5/0', 'Nie można dzielić przez zero.'],
    ['abc', 'Podaj poprawne działanie.'],
    ['1e999', 'Podaj poprawne działanie.'],
    ['3-3', 'Kwota nie może wynosić 0.'],
  ])('refuses %j with its message', (amountText, message) => {
    expect(buildSingleEntry({ ...base, amountText, type: 'expense' })).toEqual({ ok: false, message });
  });

  it('a negative amount added as an income ends as a positive expense once normalised', () => {
    const result = buildSingleEntry({ ...base, amountText: '-20', type: 'income' });
    if (!result.ok) throw new Error(result.message);
    const [stored] = normalizeLedger([result.value], []).entries;
    expect(stored).toMatchObject({ amount: 20, type: 'expense' });
    expect(stored).not.toHaveProperty('netAmount');
  });

  it('writes tags last and only when chosen', () => {
    const result = buildSingleEntry({ ...base, tags: ['Dom'], amountText: '1', type: 'expense' });
    if (!result.ok) throw new Error(result.message);
    expect(Object.keys(result.value)).toEqual(['id', 'amount', 'desc', 'date', 'addedDate', 'type', 'tags']);
  });
});

describe('the booking date', () => {
  it.each(['', '2025-02-30', '2025-13-01', '2025-3-7', 'abc', '275760-01-01'])('%j is refused by the form and the series', (date) => {
    expect(buildSingleEntry({ ...base, date, amountText: '5', type: 'expense' })).toEqual({ ok: false, message: INVALID_DATE_MESSAGE });
    expect(buildSeriesFromForm({ ...base, date, seriesText: '+5', entries: [] })).toEqual({ ok: false, message: INVALID_DATE_MESSAGE });
  });

  it('accepts real days, leap days included', () => {
    expect(['2024-02-29', '2025-12-31', '0999-01-01'].every(isUsableDateText)).toBe(true);
    expect(isUsableDateText('2025-02-29')).toBe(false);
  });
});
