import { describe, expect, it } from 'vitest';
import type { Entry } from '../foundation/records';
import { catchUpRecurring, countCatchUpBookings, dateOutsideYears, rollForwardDueDates } from './catchUp';

function counter(start = 1000) {
  let n = start;
  return () => n++;
}

const rent = {
  id: 7,
  name: 'Czynsz',
  desc: 'Czynsz',
  amount: 1200,
  type: 'expense',
  tag: 'Dom',
  dayOfMonth: 10,
  createdAt: '2025-12-01',
  lastAddedDate: '2026-02-10',
  nextDueDate: '2026-03-10',
};

const dates = (entries: Entry[]) => entries.map((e) => e.date);

describe('catchUpRecurring', () => {
  it('books every missed month up to the current one, and rolling forward moves the due date past today', () => {
    const today = '2026-05-03';
    const { expenses, newTransactions } = catchUpRecurring([rent], [], { today, makeId: counter() });
    expect(newTransactions).toEqual([
      { id: 1000, amount: 1200, desc: 'Czynsz', date: '2026-03-10', addedDate: today, type: 'expense', linkedRecurringExpenseId: 7, tag: 'Dom' },
      { id: 1001, amount: 1200, desc: 'Czynsz', date: '2026-04-10', addedDate: today, type: 'expense', linkedRecurringExpenseId: 7, tag: 'Dom' },
      // The current month is booked though its day is still ahead.
      { id: 1002, amount: 1200, desc: 'Czynsz', date: '2026-05-10', addedDate: today, type: 'expense', linkedRecurringExpenseId: 7, tag: 'Dom' },
    ]);
    expect(expenses).toEqual([{ ...rent, lastAddedDate: today }]);
    expect(rollForwardDueDates(expenses, today)).toEqual([{ ...rent, lastAddedDate: today, nextDueDate: '2026-06-10' }]);
  });

  it.each([
    ['a common year', '2026-01-31', '2026-03-15', ['2026-02-28', '2026-03-31']],
    ['a leap year', '2028-01-31', '2028-03-15', ['2028-02-29', '2028-03-31']],
    ['a year end', '2026-11-30', '2027-01-02', ['2026-12-31', '2027-01-31']],
  ])('keeps day 31 across month ends in %s', (_label, last, today, expected) => {
    const item = { ...rent, dayOfMonth: 31, lastAddedDate: last, nextDueDate: '' };
    expect(dates(catchUpRecurring([item], [], { today }).newTransactions)).toEqual(expected);
  });

  it('skips an occurrence booked on exactly that day, and books it when the month holds another day', () => {
    const today = '2026-05-20';
    const booked = (id: number, date: string, item = 7): Entry => ({ id, amount: 1, date, type: 'expense', linkedRecurringExpenseId: item });
    const entries = [booked(1, '2026-03-10'), booked(2, '2026-04-11'), booked(3, '2026-05-10', 8)];
    expect(dates(catchUpRecurring([rent], entries, { today }).newTransactions)).toEqual(['2026-04-10', '2026-05-10']);
  });

  it('books two months for an item last booked two months ago and due since last month', () => {
    const item = { ...rent, lastAddedDate: '2026-03-10', nextDueDate: '2026-04-10' };
    expect(dates(catchUpRecurring([item], [], { today: '2026-05-20' }).newTransactions)).toEqual(['2026-04-10', '2026-05-10']);
  });

  it.each([
    ['its due date is after today', { nextDueDate: '2026-05-04' }],
    ['its last booking is after today', { lastAddedDate: '2026-06-01', nextDueDate: '' }],
    ['it has no last booking and was made after today', { lastAddedDate: undefined, createdAt: '2026-05-10', nextDueDate: '' }],
    ['it has neither a last booking nor a creation day', { lastAddedDate: '', createdAt: '', nextDueDate: '' }],
  ])('books nothing when %s', (_label, fields) => {
    const item = { ...rent, ...fields };
    const { expenses, newTransactions } = catchUpRecurring([item], [], { today: '2026-05-03' });
    expect(newTransactions).toEqual([]);
    expect(expenses).toEqual([{ ...item, dayOfMonth: 10, createdAt: item.createdAt || '2026-05-03' }]);
  });

  it('starts after the creation day when the item was never booked', () => {
    const item = { ...rent, lastAddedDate: undefined, createdAt: '2026-03-10', nextDueDate: '2026-03-10' };
    // The creation day itself counts as booked (the page books it when the item is made).
    expect(dates(catchUpRecurring([item], [], { today: '2026-05-03' }).newTransactions)).toEqual(['2026-04-10', '2026-05-10']);
  });

  it.each([
    [0, 17, ['2026-03-17', '2026-04-17']],
    [32, 32, ['2026-03-31', '2026-04-30']],
    ['15', 15, ['2026-03-15', '2026-04-15']],
    [15.5, 17, ['2026-03-17', '2026-04-17']],
    [-3, 17, ['2026-03-17', '2026-04-17']],
    ['NaN', 17, ['2026-03-17', '2026-04-17']],
    [undefined, 17, ['2026-03-17', '2026-04-17']],
  ])('reads dayOfMonth %j as day %d (else the due date\'s day)', (dayOfMonth, day, expected) => {
    const item = { ...rent, dayOfMonth, lastAddedDate: '2026-02-28', nextDueDate: '2026-03-17' };
    const { expenses, newTransactions } = catchUpRecurring([item], [], { today: '2026-04-30' });
    expect(dates(newTransactions)).toEqual(expected);
    expect((expenses[0] as { dayOfMonth: unknown }).dayOfMonth).toBe(day);
  });

  it('reads the stored fields of older files tolerantly', () => {
    const items = [
      { id: 1, name: 'Pensja', desc: '', amount: '4500.50', type: 'income', dayOfMonth: 1, lastAddedDate: '2026-04-01' },
      { id: 2, name: '', amount: 'abc', type: 'Income', dayOfMonth: 1, lastAddedDate: '2026-04-01' },
      null,
    ];
    const { expenses, newTransactions } = catchUpRecurring(items, [], { today: '2026-05-03', makeId: counter() });
    expect(newTransactions).toEqual([
      { id: 1000, amount: 4500.5, desc: 'Pensja', date: '2026-05-01', addedDate: '2026-05-03', type: 'income', linkedRecurringExpenseId: 1 },
      { id: 1001, amount: 0, desc: '', date: '2026-05-01', addedDate: '2026-05-03', type: 'expense', linkedRecurringExpenseId: 2 },
    ]);
    expect(expenses[2]).toBeNull();
  });

  it('gives every booked entry its own id by default', () => {
    const { newTransactions } = catchUpRecurring([rent], [], { today: '2026-05-03' });
    expect(new Set(newTransactions.map((e) => e.id)).size).toBe(3);
    for (const e of newTransactions) expect(Number.isInteger(e.id)).toBe(false);
  });
});

describe('rollForwardDueDates', () => {
  const today = '2026-05-03';
  it.each([
    ['an empty due date', { nextDueDate: '' }, '2026-06-10'],
    ['a due date of today', { nextDueDate: today }, '2026-06-10'],
    ['a past due date', { nextDueDate: '2026-01-10' }, '2026-06-10'],
    ['a future due date', { nextDueDate: '2026-05-04' }, '2026-05-04'],
    ['a future due date written the Polish way', { nextDueDate: '04.06.2026' }, '2026-06-04'],
    ['no day of month (the due date gives it)', { nextDueDate: '2026-04-17', dayOfMonth: undefined }, '2026-06-17'],
    ['a day of month as text', { nextDueDate: '2026-04-17', dayOfMonth: '31' }, '2026-06-30'],
  ])('handles %s', (_label, fields, expected) => {
    const [item] = rollForwardDueDates([{ ...rent, ...fields }], today) as { nextDueDate: string }[];
    expect(item.nextDueDate).toBe(expected);
  });

  it('gives items without a creation day today, and keeps every other field', () => {
    const [withoutCreation, withCreation] = rollForwardDueDates([{ ...rent, createdAt: '' }, { ...rent, nextDueDate: '2026-06-10' }], today);
    expect(withoutCreation).toEqual({ ...rent, createdAt: today, nextDueDate: '2026-06-10' });
    expect(withCreation).toEqual({ ...rent, nextDueDate: '2026-06-10' });
  });
});

describe('dates no booking can be right for', () => {
  it.each([
    ['dates within the years', { createdAt: '1900-01-01', lastAddedDate: '2026-02-10', nextDueDate: '9999-12-31' }, null],
    ['a creation day before 1900', { createdAt: '1899-12-31' }, '1899-12-31'],
    ['a last booking in year 1', { lastAddedDate: '0001-01-01' }, '0001-01-01'],
    ['a due year of five digits', { nextDueDate: '10000-01-01' }, '10000-01-01'],
    ['texts that name no year', { createdAt: 'wczoraj', nextDueDate: '' }, null],
    ['a creation day before 1900 written as DD.MM.YYYY', { createdAt: '01.01.1800' }, '01.01.1800'],
    ['a last booking within the years without leading zeros', { lastAddedDate: '1900-1-1' }, null],
  ])('%s', (_l, fields, outside) => {
    expect(dateOutsideYears({ ...rent, ...fields })).toBe(outside);
  });

  it.each([
    ['nothing due', [rent], [], 0],
    ['months behind, day clamped in short months', [{ ...rent, dayOfMonth: 31, lastAddedDate: '2025-01-31', nextDueDate: '2025-02-28' }], [], 13],
    ['started mid-month after its day', [{ ...rent, lastAddedDate: '2025-06-15', nextDueDate: '2025-07-10' }], [], 8],
    ['some occurrences already booked, one on another day', [{ ...rent, lastAddedDate: '2025-06-15', nextDueDate: '2025-07-10' }], [
      { id: 1, linkedRecurringExpenseId: 7, date: '2025-08-10' },
      { id: 2, linkedRecurringExpenseId: 7, date: '2025-08-10' },
      { id: 3, linkedRecurringExpenseId: 7, date: '2025-09-11' },
      { id: 4, linkedRecurringExpenseId: 7, date: '2025-06-10' },
      { id: 5, linkedRecurringExpenseId: 8, date: '2025-10-10' },
    ], 7],
    ['two items sharing an id, one without a start', [{ ...rent, createdAt: '2024-12-31', lastAddedDate: undefined, nextDueDate: '' }, { ...rent, createdAt: '', lastAddedDate: undefined, nextDueDate: '' }], [{ id: 1, linkedRecurringExpenseId: 7, date: '2025-01-10' }], 13],
    ['no records and odd dates', [null, 'x', { ...rent, lastAddedDate: 'wczoraj', nextDueDate: '' }, { ...rent, lastAddedDate: '2026-13-01', nextDueDate: '' }], [], 0],
    // Dates in other forms are compared as the dates they name.
    ['a creation day without leading zeros', [{ ...rent, dayOfMonth: 28, createdAt: '2025-2-28', lastAddedDate: undefined, nextDueDate: '' }], [], 12],
    ['a last booking written as DD.MM.YYYY', [{ ...rent, dayOfMonth: 28, lastAddedDate: '28.02.2025', nextDueDate: '' }], [], 12],
    ['a due date without leading zeros, passed', [{ ...rent, dayOfMonth: 5, lastAddedDate: '2025-12-05', nextDueDate: '2026-1-5' }], [], 2],
    ['a due date without leading zeros, ahead', [{ ...rent, dayOfMonth: 5, lastAddedDate: '2025-12-05', nextDueDate: '2026-3-5' }], [], 0],
  ])('counts what the catch-up books: %s', (_l, items, entries, count) => {
    const booked = catchUpRecurring(items, entries as Entry[], { today: '2026-02-20', makeId: counter() }).newTransactions;
    expect(booked).toHaveLength(count);
    expect(countCatchUpBookings(items, entries as Entry[], '2026-02-20')).toBe(count);
  });

  it('books the occurrences after a start in another form, each on its own day', () => {
    const item = { ...rent, dayOfMonth: 31, createdAt: '3.11.2025', lastAddedDate: undefined, nextDueDate: '' };
    const { newTransactions, expenses } = catchUpRecurring([item], [], { today: '2026-02-20', makeId: counter() });
    expect(dates(newTransactions)).toEqual(['2025-11-30', '2025-12-31', '2026-01-31', '2026-02-28']);
    // The stored texts stay as they were written.
    expect(expenses).toEqual([{ ...item, lastAddedDate: '2026-02-20' }]);
  });

  it('stops counting once above the limit it is given', () => {
    const item = { ...rent, createdAt: '1990-01-01', lastAddedDate: undefined, nextDueDate: '' };
    expect(countCatchUpBookings([item, item], [], '2026-02-20')).toBe(2 * 434);
    expect(countCatchUpBookings([item, item], [], '2026-02-20', 500)).toBe(501);
  });
});
