import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  TAX_VALUES_INVALID_MESSAGE,
  TAX_VALUES_NOT_POSITIVE_MESSAGE,
  addTaxedIncome,
  deleteTaxEntry,
  readTaxFormNumber,
  withTaxedIncome,
  type TaxForm,
} from './taxedIncome';
import { type Entry, type TaxEntry } from '../foundation/records';

const T = 1_741_000_000_000;

function form(overrides: Partial<TaxForm> = {}): TaxForm {
  return { amountText: '1000', rateText: '23', desc: '', date: '2026-03-05', tags: [], ...overrides };
}

afterEach(() => {
  vi.useRealTimers();
});

describe('readTaxFormNumber', () => {
  it.each([
    ['', 0],
    ['1e3', 1000],
    ['1234,56', 1234.56],
    [' 8,5 ', 8.5],
    ['-5', -5],
    ['12 000', NaN],
    ['abc', NaN],
    ['1,2,3', NaN],
  ])('%j gives %d', (text, expected) => {
    expect(readTaxFormNumber(text)).toBe(expected);
  });
});

describe('addTaxedIncome', () => {
  it('builds the linked pair with ids T and T + 1 in stored field order', () => {
    const result = addTaxedIncome(form(), { now: T, today: '2026-03-07' });
    if (!result.ok) throw new Error(result.message);

    expect(result.taxEntry).toEqual({
      id: T, gross: 1000, rate: 23, desc: '', date: '2026-03-05', addedDate: '2026-03-07', linkedTxId: T + 1,
    });
    expect(Object.keys(result.taxEntry)).toEqual(['id', 'gross', 'rate', 'desc', 'date', 'addedDate', 'linkedTxId']);

    expect(result.entry).toEqual({
      id: T + 1, amount: 1000, netAmount: 770, desc: 'Przychód (z podatkiem)', date: '2026-03-05',
      addedDate: '2026-03-07', type: 'income', linkedTaxId: T,
    });
    expect(Object.keys(result.entry)).toEqual(
      ['id', 'amount', 'netAmount', 'desc', 'date', 'addedDate', 'type', 'linkedTaxId'],
    );
  });

  it('keeps every decimal of comma amounts and rates', () => {
    const result = addTaxedIncome(form({ amountText: '1234,56', rateText: '8,5' }), { now: T, today: '2026-03-07' });
    if (!result.ok) throw new Error(result.message);
    expect(result.taxEntry.gross).toBe(1234.56);
    expect(result.taxEntry.rate).toBe(8.5);
    expect(result.entry.netAmount).toBeCloseTo(1129.6224, 9);
    expect(result.entry.netAmount).not.toBe(1129.62);
  });

  it('carries the description and chosen tags, then clears amount, description and tags only', () => {
    const tags = ['Praca', 'Inne'];
    const typed = form({ desc: 'Faktura 3/2026', tags });
    const result = addTaxedIncome(typed, { now: T, today: '2026-03-07' });
    if (!result.ok) throw new Error(result.message);
    expect(result.entry.desc).toBe('Faktura 3/2026');
    expect(result.taxEntry.desc).toBe('Faktura 3/2026');
    expect(result.entry.tags).toEqual(['Praca', 'Inne']);
    expect(result.entry.tags).not.toBe(tags);
    expect(Object.keys(result.entry).at(-1)).toBe('tags');
    expect(result.form).toEqual({ amountText: '', rateText: '23', desc: '', date: '2026-03-05', tags: [] });
  });

  it('takes id and addedDate from the clock when none are given', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 7, 23, 30));
    const result = addTaxedIncome(form());
    if (!result.ok) throw new Error(result.message);
    expect(result.taxEntry.id).toBe(new Date(2026, 2, 7, 23, 30).getTime());
    expect(result.entry.id).toBe(result.taxEntry.id + 1);
    expect(result.taxEntry.addedDate).toBe('2026-03-07');
  });

  it.each([
    ['', '23', TAX_VALUES_NOT_POSITIVE_MESSAGE],
    ['abc', '23', TAX_VALUES_INVALID_MESSAGE],
    ['12 000', '23', TAX_VALUES_INVALID_MESSAGE],
    ['1000', '-5', TAX_VALUES_NOT_POSITIVE_MESSAGE],
    ['1000', '0', TAX_VALUES_NOT_POSITIVE_MESSAGE],
    ['1000', '', TAX_VALUES_NOT_POSITIVE_MESSAGE],
    ['1000', 'x', TAX_VALUES_INVALID_MESSAGE],
    ['Infinity', '23', TAX_VALUES_INVALID_MESSAGE],
    ['1e400', '23', TAX_VALUES_INVALID_MESSAGE],
    ['-100', 'abc', TAX_VALUES_INVALID_MESSAGE],
  ])('amount %j, rate %j is refused with its message', (amountText, rateText, message) => {
    expect(addTaxedIncome(form({ amountText, rateText }), { now: T, today: '2026-03-07' })).toEqual({
      ok: false,
      message,
    });
  });

  it('accepts a rate above 100 and gives a negative net', () => {
    const result = addTaxedIncome(form({ amountText: '200', rateText: '150' }), { now: T, today: '2026-03-07' });
    if (!result.ok) throw new Error(result.message);
    expect(result.entry.netAmount).toBe(-100);
  });

  it('puts the new pair at the head of both lists', () => {
    const old: Entry = { id: 1, amount: 5, date: '2026-01-01', type: 'expense' };
    const oldTax: TaxEntry = { id: 2, gross: 1, rate: 5, desc: '', date: '2026-01-01', addedDate: '2026-01-01', linkedTxId: 3 };
    const result = addTaxedIncome(form(), { now: T, today: '2026-03-07' });
    if (!result.ok) throw new Error(result.message);
    const lists = withTaxedIncome({ entries: [old], taxEntries: [oldTax] }, result);
    expect(lists.entries.map((e) => e.id)).toEqual([T + 1, 1]);
    expect(lists.taxEntries.map((t) => t.id)).toEqual([T, 2]);
  });
});

describe('deleteTaxEntry', () => {
  const tax = (id: number, linkedTxId: number): TaxEntry => ({
    id, gross: 100, rate: 23, desc: '', date: '2026-03-01', addedDate: '2026-03-01', linkedTxId,
  });
  const income = (id: number, linkedTaxId?: number): Entry => ({
    id, amount: 100, netAmount: 77, date: '2026-03-01', type: 'income', linkedTaxId,
  });

  it('removes the tax entry and every entry pointing at it, trusting no stale link', () => {
    const lists = {
      taxEntries: [tax(10, 999), tax(20, 21)],
      entries: [income(11, 10), income(12, 10), income(21, 20), income(999)],
    };
    const after = deleteTaxEntry(lists, 10);
    expect(after.taxEntries.map((t) => t.id)).toEqual([20]);
    expect(after.entries.map((e) => e.id)).toEqual([21, 999]);
    expect(lists.entries).toHaveLength(4);
  });

  it('removes just the tax entry when its income entry is already gone', () => {
    const after = deleteTaxEntry({ taxEntries: [tax(10, 11)], entries: [income(5)] }, 10);
    expect(after.taxEntries).toEqual([]);
    expect(after.entries.map((e) => e.id)).toEqual([5]);
  });
});
