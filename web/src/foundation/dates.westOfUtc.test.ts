import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { isInMonth, isInYear, monthOfDate, normalizeDate, todayIso } from './dates';

// Date rules in a zone west of UTC. Node applies an assignment to
// process.env.TZ at once (even after Dates were made), so this file switches
// the zone for its own tests and puts the previous one back afterwards, since
// a test worker may run other files next.
const previousTz = process.env.TZ;

beforeAll(() => {
  process.env.TZ = 'America/New_York';
});

afterAll(() => {
  process.env.TZ = previousTz;
});

afterEach(() => {
  vi.useRealTimers();
});

describe('west of UTC (America/New_York)', () => {
  it('really runs west of UTC', () => {
    expect(new Date(2025, 2, 1).getTimezoneOffset()).toBe(300);
    // the platform puts midnight UTC of the 1st into the previous month here
    expect(new Date('2025-03-01').getMonth()).toBe(1);
  });

  it.each([
    ['2025-03-01', { year: 2025, month: 2 }],
    ['2025-01-01', { year: 2025, month: 0 }],
    ['2025-12-31', { year: 2025, month: 11 }],
    // instants are still taken in local time
    ['2025-03-01T02:00:00Z', { year: 2025, month: 1 }],
  ])('month of %j is %j', (text, expected) => {
    expect(monthOfDate(text)).toEqual(expected);
  });

  it('keeps the 1st of January in its own year', () => {
    expect(isInYear('2025-01-01', 2025)).toBe(true);
    expect(isInMonth('2025-01-01', 2024, 11)).toBe(false);
  });

  it.each([
    ['2025-3-7', '2025-03-07'],
    ['2025/03/07', '2025-03-07'],
    ['March 7, 2025', '2025-03-07'],
    ['2025-03-07T23:30:00Z', '2025-03-07'],
    ['2025-03-07T02:00:00+02:00', '2025-03-07'],
    ['2025-03-07T22:00:00', '2025-03-08'], // local time without a zone: its UTC date
    ['07.03.2025', '2025-03-07'],
  ])('normalizeDate(%j) = %j', (text, expected) => {
    expect(normalizeDate(text)).toBe(expected);
  });

  it('takes today from the local calendar', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-03-08T03:00:00Z'));
    expect(todayIso()).toBe('2025-03-07');
  });
});
