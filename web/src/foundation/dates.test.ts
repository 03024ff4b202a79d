import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  addMonths,
  cutDateYear,
  daysInMonth,
  isCalendarDate,
  isUsableDateText,
  formatDatePl,
  formatShortDate,
  isInMonth,
  isInYear,
  monthOfDate,
  calendarDayKey,
  calendarDayOf,
  normalizeDate,
  todayIso,
} from './dates';

// Runs in Polish local time (TZ=Europe/Warsaw); see dates.westOfUtc.test.ts for a zone west of UTC.

afterEach(() => {
  vi.useRealTimers();
});

describe('todayIso', () => {
  it.each([
    ['2025-03-06T23:30:00Z', '2025-03-07'], // already the 7th in Poland, still the 6th in UTC
    ['2025-03-07T22:59:59Z', '2025-03-07'],
    ['2025-03-07T23:00:00Z', '2025-03-08'],
    ['2025-06-30T22:30:00Z', '2025-07-01'], // summer time, UTC+2
    ['0999-01-05T12:00:00Z', '0999-01-05'],
  ])('at %s gives %s', (instant, expected) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(instant));
    expect(todayIso()).toBe(expected);
  });
});

describe('normalizeDate', () => {
  it.each([
    [null, ''],
    [undefined, ''],
    ['', ''],
    ['   ', ''],
    ['  2025-03-07 ', '2025-03-07'],
    ['07.03.2025', '2025-03-07'],
    ['2025-13-45', '2025-13-45'], // the plain form is kept without testing the numbers
    ['abc', 'abc'],
    [' abc ', 'abc'],
    ['2025-03-07T23:30:00Z', '2025-03-07'],
    ['2025-03-07T00:30:00+02:00', '2025-03-06'],
    ['2025-03-07T00:30:00.000Z', '2025-03-07'],
    ['2025-03-07T00:30:00', '2025-03-06'], // local time without a zone: its UTC date
    // date-only texts keep the date they name
    ['2025-3-7', '2025-03-07'],
    ['2025/03/07', '2025-03-07'],
    ['2025/3/7', '2025-03-07'],
    ['2025.03.07', '2025-03-07'],
    ['March 7, 2025', '2025-03-07'],
    ['7 Mar 2025', '2025-03-07'],
    ['2024/2/29', '2024-02-29'],
    ['2025/2/29', '2025/2/29'], // no such day: not a date
    ['2025-3-32', '2025-3-32'],
    ['2025-00-10', '2025-00-10'],
    // the Polish day-first form with one-digit parts is not read month-first
    ['7.3.2025', '2025-03-07'],
    ['7.03.2025', '2025-03-07'],
    ['07.3.2025', '2025-03-07'],
    ['31.1.2025', '2025-01-31'],
    ['30.2.2025', '30.2.2025'], // no such day: not a date
    ['7.13.2025', '7.13.2025'],
    [20250307, '20250307'],
  ])('%j → %j', (value, expected) => {
    expect(normalizeDate(value)).toBe(expected);
  });
});

describe('formatDatePl', () => {
  it.each([
    ['2025-03-07', '07.03.2025'],
    ['2025-3-7', '2025-3-7'],
    ['', ''],
    ['2025-03-07T10:00:00Z', '2025-03-07T10:00:00Z'],
    [' 2025-03-07', ' 2025-03-07'],
  ])('%j → %j', (text, expected) => {
    expect(formatDatePl(text)).toBe(expected);
  });
});

describe('month of a date', () => {
  it.each([
    ['2025-03-01', { year: 2025, month: 2 }],
    ['2025-03-31', { year: 2025, month: 2 }],
    ['2025-01-01', { year: 2025, month: 0 }],
    ['2024-12-31', { year: 2024, month: 11 }],
    ['2025-07-01', { year: 2025, month: 6 }],
    ['2025-02-28T23:30:00Z', { year: 2025, month: 2 }], // an instant, taken in local time
    ['2025-03-01T00:30:00', { year: 2025, month: 2 }],
    ['abc', null],
    ['', null],
    ['2025-13-01', null],
    [undefined, null],
    [42, null],
  ])('%j → %j', (text, expected) => {
    expect(monthOfDate(text)).toEqual(expected);
  });

  it.each([
    ['2026-12-5', '2026-12-05'],
    ['2026-12-09', '2026-12-09T00:00:00'],
  ])('%s and %s name the same day', (one, other) => {
    expect(calendarDayKey(one)).not.toBeNull();
    expect(calendarDayKey(one)).toBe(calendarDayKey(other));
  });

  it('orders day keys across months and years; unreadable texts have none', () => {
    const keys = ['2025-12-31', '2026-01-01', '2026-1-2', '2026-02-1'].map(calendarDayKey) as number[];
    expect([...keys].sort((x, y) => x - y)).toEqual(keys);
    expect(calendarDayKey('2025-13-01')).toBeNull();
    expect(calendarDayKey('abc')).toBeNull();
    expect(calendarDayOf('2026-12-5')).toEqual({ year: 2026, month: 11, day: 5 });
  });

  it('tests month and year', () => {
    expect(isInMonth('2025-03-01', 2025, 2)).toBe(true);
    expect(isInMonth('2025-03-01', 2025, 1)).toBe(false);
    expect(isInMonth('2025-03-01', 2024, 2)).toBe(false);
    expect(isInMonth('zła data', 2025, 2)).toBe(false);
    expect(isInYear('2025-01-01', 2025)).toBe(true);
    expect(isInYear('2024-12-31', 2025)).toBe(false);
  });
});

describe('date field helpers', () => {
  it.each([
    ['275760-01-01', '2757-01-01'],
    ['20251-03-07', '2025-03-07'],
    ['2025-03-07', '2025-03-07'],
    ['', ''],
  ])('cutDateYear(%j) = %j', (value, expected) => {
    expect(cutDateYear(value)).toBe(expected);
  });

  it.each([
    ['2025-03-07', '07.03.25'],
    ['2025-3-7', '07.03.25'],
    ['', ''],
    [null, ''],
    [undefined, ''],
    ['abc', 'abc'],
    ['March 7, 2025', '07.03.25'],
  ])('formatShortDate(%j) = %j', (value, expected) => {
    expect(formatShortDate(value)).toBe(expected);
  });
});

describe('calendar', () => {
  it.each([
    [2024, 2, 29],
    [2025, 2, 28],
    [1900, 2, 28],
    [2000, 2, 29],
    [2025, 4, 30],
    [2025, 12, 31],
  ])('%i-%i has %i days', (year, month, days) => {
    expect(daysInMonth(year, month)).toBe(days);
    expect(isCalendarDate(year, month, days)).toBe(true);
    expect(isCalendarDate(year, month, days + 1)).toBe(false);
  });

  it.each([
    [{ year: 2025, month: 0 }, -1, { year: 2024, month: 11 }],
    [{ year: 2024, month: 11 }, 1, { year: 2025, month: 0 }],
    [{ year: 2025, month: 5 }, -30, { year: 2022, month: 11 }],
    [{ year: 2025, month: 5 }, 25, { year: 2027, month: 6 }],
  ])('steps %o by %i months', (from, step, expected) => {
    expect(addMonths(from, step)).toEqual(expected);
  });

  it('refuses dates that are no calendar day', () => {
    expect(['2024-02-29', '2025-12-31', '0999-01-01'].every(isUsableDateText)).toBe(true);
    expect(['2025-02-29', '2025-13-01', '2025-00-10', '2025-1-01', '', null].some(isUsableDateText)).toBe(false);
  });
});
