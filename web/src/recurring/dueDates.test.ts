import { describe, expect, it } from 'vitest';
import { clampedDate, dayOfMonthOf, monthsBetween, nextMonthDueDate, readDayOfMonth } from './dueDates';

describe('nextMonthDueDate', () => {
  it.each([
    [31, '2026-01-15', '2026-02-28'],
    [31, '2028-01-15', '2028-02-29'],
    [29, '2100-01-31', '2100-02-28'],
    [29, '2000-01-10', '2000-02-29'],
    [10, '2026-12-05', '2027-01-10'],
    [31, '2026-03-31', '2026-04-30'],
    [31, '2026-12-31', '2027-01-31'],
    [1, '2026-11-30', '2026-12-01'],
    [32, '2026-02-01', '2026-03-31'],
  ])('day %d on %s gives %s', (day, today, expected) => {
    expect(nextMonthDueDate(day, today)).toBe(expected);
  });

  it('takes today from the local calendar when none is given', () => {
    const now = new Date();
    const next = new Date(now.getFullYear(), now.getMonth() + 1, 1);
    const expected = `${next.getFullYear()}-${String(next.getMonth() + 1).padStart(2, '0')}-01`;
    expect(nextMonthDueDate(1)).toBe(expected);
  });
});

describe('clampedDate', () => {
  it.each([
    [2026, 2, 30, '2026-02-28'],
    [2024, 2, 30, '2024-02-29'],
    [2026, 4, 31, '2026-04-30'],
    [2026, 1, 31, '2026-01-31'],
    [2026, 12, 5, '2026-12-05'],
  ])('%d-%d day %d gives %s', (year, month, day, expected) => {
    expect(clampedDate(year, month, day)).toBe(expected);
  });
});

describe('monthsBetween', () => {
  const ym = (...pairs: [number, number][]) => pairs.map(([year, month]) => ({ year, month }));

  it.each([
    ['2025-11-30', '2026-02-01', ym([2025, 11], [2025, 12], [2026, 1], [2026, 2])],
    ['2026-05-31', '2026-05-01', ym([2026, 5])],
    ['2026-03-01', '2026-02-28', []],
    ['07.05.2026', '2026-06-01', []],
    ['', '2026-06-01', []],
    ['2026-13-01', '2027-01-01', []],
  ])('from %s to %s', (from, to, expected) => {
    expect(monthsBetween(from, to)).toEqual(expected);
  });

  it('spans two years as 25 months', () => {
    const months = monthsBetween('2024-05-10', '2026-05-03');
    expect(months).toHaveLength(25);
    expect(months[0]).toEqual({ year: 2024, month: 5 });
    expect(months[24]).toEqual({ year: 2026, month: 5 });
  });
});

describe('dayOfMonthOf', () => {
  it.each([
    ['2026-05-07', 7],
    ['2026-05-31', 31],
    ['07.05.2026', 1],
    ['2026-5-7', 1],
    ['', 1],
    [undefined, 1],
  ])('%s gives %d', (text, day) => {
    expect(dayOfMonthOf(text)).toBe(day);
  });
});

describe('readDayOfMonth', () => {
  it.each([
    [15, 15],
    [32, 32],
    ['15', 15],
    ['015', 15],
    [0, undefined],
    ['0', undefined],
    [15.5, undefined],
    ['15.5', undefined],
    [-3, undefined],
    ['-3', undefined],
    ['NaN', undefined],
    [Number.NaN, undefined],
    ['', undefined],
    [null, undefined],
    [undefined, undefined],
    [true, undefined],
  ])('%j reads as %s', (value, day) => {
    expect(readDayOfMonth(value)).toBe(day);
  });
});
