// Due dates of monthly items. Every rule works on local YYYY-MM-DD texts, with today passed in
// (todayIso by default), so a booking made on the 31st never depends on the clock's time of day.
import { daysInMonth, todayIso } from '../foundation/dates';

export interface YearMonth {
  year: number;
  /** 1 = January … 12 = December. */
  month: number;
}

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
const DIGITS = /^\d+$/;

function pad2(n: number): string {
  return String(n).padStart(2, '0');
}

/** The year and month of a date text, or null when its first two dash-separated parts are no month. */
export function yearMonthOf(text: unknown): YearMonth | null {
  if (typeof text !== 'string') return null;
  const [yearText, monthText] = text.split('-');
  if (yearText === undefined || monthText === undefined) return null;
  if (!DIGITS.test(yearText) || !DIGITS.test(monthText)) return null;
  const year = Number(yearText);
  const month = Number(monthText);
  if (month < 1 || month > 12) return null;
  return { year, month };
}

/** That day of that month (1–12), moved to the month's last day when the month is shorter. */
export function clampedDate(year: number, month: number, day: number): string {
  const last = daysInMonth(year, month);
  const clamped = Math.min(Math.max(1, Math.trunc(day)), last);
  return `${String(year).padStart(4, '0')}-${pad2(month)}-${pad2(clamped)}`;
}

/** The given day in the month after today's month; it never depends on an item's own due date. */
export function nextMonthDueDate(day: number, today: string = todayIso()): string {
  const current = yearMonthOf(today) ?? yearMonthOf(todayIso())!;
  const next = current.month === 12 ? { year: current.year + 1, month: 1 } : { year: current.year, month: current.month + 1 };
  return clampedDate(next.year, next.month, Number.isFinite(day) && day >= 1 ? day : 1);
}

/** Every month from the first date's month to the second's, both included; empty when reversed. */
export function monthsBetween(from: string, to: string): YearMonth[] {
  const start = yearMonthOf(from);
  const end = yearMonthOf(to);
  if (!start || !end) return [];
  const months: YearMonth[] = [];
  let { year, month } = start;
  while (year < end.year || (year === end.year && month <= end.month)) {
    months.push({ year, month });
    month += 1;
    if (month > 12) {
      month = 1;
      year += 1;
    }
  }
  return months;
}

/** The day part of an exact YYYY-MM-DD text; 1 for anything else. */
export function dayOfMonthOf(text: unknown): number {
  if (typeof text !== 'string') return 1;
  const match = ISO_DATE.exec(text);
  return match ? Number(match[3]) : 1;
}

/**
 * A stored day of month as the rules use it: a whole number of 1 or more, or a text of such
 * digits. 0, a missing value and anything else (negative, fractional, not numeric) give
 * undefined, so each caller applies its own default instead of building a "NaN" date.
 */
export function readDayOfMonth(value: unknown): number | undefined {
  if (typeof value === 'number') return Number.isInteger(value) && value >= 1 ? value : undefined;
  if (typeof value === 'string' && DIGITS.test(value)) {
    const day = Number(value);
    return day >= 1 ? day : undefined;
  }
  return undefined;
}
