import { afterEach, describe, expect, it } from 'vitest';
import { calendarDayOf, computeReportPeriod, isInReportPeriod, reportFileName, type ReportPickerState } from './reportPeriod';

function picker(over: Partial<ReportPickerState>): ReportPickerState {
  return { range: 'month', year: 2026, month: 0, quarter: 1, half: 1, ...over };
}

function local(date: Date): string {
  const p = (n: number, w = 2) => String(n).padStart(w, '0');
  return `${p(date.getFullYear(), 4)}-${p(date.getMonth() + 1)}-${p(date.getDate())} ${p(date.getHours())}:${p(
    date.getMinutes(),
  )}:${p(date.getSeconds())}.${p(date.getMilliseconds(), 3)}`;
}

describe('computeReportPeriod', () => {
  it.each([
    [{ range: 'month', month: 2 }, '2026-03-01 00:00:00.000', '2026-03-31 23:59:59.999', 'marzec 2026'],
    [{ range: 'month', year: 2028, month: 1 }, '2028-02-01 00:00:00.000', '2028-02-29 23:59:59.999', 'luty 2028'],
    [{ range: 'month', year: 2026, month: 1 }, '2026-02-01 00:00:00.000', '2026-02-28 23:59:59.999', 'luty 2026'],
    [{ range: 'month', year: 2100, month: 1 }, '2100-02-01 00:00:00.000', '2100-02-28 23:59:59.999', 'luty 2100'],
    [{ range: 'month', month: 11 }, '2026-12-01 00:00:00.000', '2026-12-31 23:59:59.999', 'grudzień 2026'],
    [{ range: 'quarter', quarter: 1 }, '2026-01-01 00:00:00.000', '2026-03-31 23:59:59.999', 'Q1 2026'],
    [{ range: 'quarter', quarter: 3 }, '2026-07-01 00:00:00.000', '2026-09-30 23:59:59.999', 'Q3 2026'],
    [{ range: 'quarter', quarter: 4 }, '2026-10-01 00:00:00.000', '2026-12-31 23:59:59.999', 'Q4 2026'],
    [{ range: 'half', half: 1 }, '2026-01-01 00:00:00.000', '2026-06-30 23:59:59.999', 'H1 2026'],
    [{ range: 'half', half: 2 }, '2026-07-01 00:00:00.000', '2026-12-31 23:59:59.999', 'H2 2026'],
    [{ range: 'year' }, '2026-01-01 00:00:00.000', '2026-12-31 23:59:59.999', 'Rok 2026'],
    [{ range: 'yearmonths' }, '2026-01-01 00:00:00.000', '2026-12-31 23:59:59.999', 'Rok z miesiącami 2026'],
    // Last Sunday of March and October: the day boundaries stay local midnight.
    [{ range: 'month', month: 9 }, '2026-10-01 00:00:00.000', '2026-10-31 23:59:59.999', 'październik 2026'],
    [{ range: 'month', year: 50, month: 0 }, '0050-01-01 00:00:00.000', '0050-01-31 23:59:59.999', 'styczeń 50'],
  ] as [Partial<ReportPickerState>, string, string, string][])('%o', (over, from, to, label) => {
    const period = computeReportPeriod(picker(over));
    expect([local(period.from), local(period.to), period.label]).toEqual([from, to, label]);
    expect([period.firstDay, period.lastDay]).toEqual([from.slice(0, 10), to.slice(0, 10)]);
  });
});

describe('isInReportPeriod', () => {
  const february2028 = computeReportPeriod(picker({ year: 2028, month: 1 }));
  const h1 = computeReportPeriod(picker({ range: 'half', half: 1 }));

  it.each([
    ['2028-02-29', february2028, true],
    ['2028-02-01', february2028, true],
    ['2028-03-01', february2028, false],
    ['2028-01-31', february2028, false],
    ['2026-06-30', h1, true],
    ['2026-07-01', h1, false],
    ['2025-12-31', h1, false],
    // Written with one-digit parts: still the day it names.
    ['2028-2-5', february2028, true],
    ['2028-3-1', february2028, false],
    ['', february2028, false],
    ['kiedyś', february2028, false],
    [undefined, february2028, false],
    [20280215, february2028, false],
  ] as [unknown, ReturnType<typeof computeReportPeriod>, boolean][])('%s', (date, period, inside) => {
    expect(isInReportPeriod(date, period)).toBe(inside);
  });

  describe('west of UTC', () => {
    const saved = process.env.TZ;
    afterEach(() => {
      process.env.TZ = saved;
    });

    it('keeps the first and last day of a month in that month', () => {
      process.env.TZ = 'America/New_York';
      const march = computeReportPeriod(picker({ month: 2 }));
      expect(isInReportPeriod('2026-03-01', march)).toBe(true);
      expect(isInReportPeriod('2026-03-31', march)).toBe(true);
      expect(isInReportPeriod('2026-04-01', march)).toBe(false);
      expect(isInReportPeriod('2026-02-28', march)).toBe(false);
      expect(calendarDayOf('2026-03-01')).toBe('2026-03-01');
    });
  });
});

describe('report file name', () => {
  it.each([
    ['marzec 2026', 'Kestavo_marzec-2026.pdf'],
    ['Q1 2026', 'Kestavo_Q1-2026.pdf'],
    ['Rok z miesiącami 2026', 'Kestavo_Rok-z-miesiącami-2026.pdf'],
    ['a \t  b', 'Kestavo_a-b.pdf'],
  ])('%s', (label, name) => {
    expect(reportFileName(label)).toBe(name);
  });
});
