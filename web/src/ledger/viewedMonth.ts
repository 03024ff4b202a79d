// The month shown by the budget and tax views, and which entries fall in it.
import { isInMonth, MONTH_NAMES_PL, type CalendarMonth } from '../foundation/dates';
import { type Entry } from '../foundation/records';

/** The month the views show; the calendar's month shape. */
export type ViewedMonth = CalendarMonth;

export function currentViewedMonth(now: Date = new Date()): ViewedMonth {
  return { month: now.getMonth(), year: now.getFullYear() };
}

/** "marzec 2025" (the style sheet capitalises it). */
export function viewedMonthLabel(viewed: ViewedMonth): string {
  return `${MONTH_NAMES_PL[viewed.month]} ${viewed.year}`;
}

export function isInViewedMonth(date: unknown, viewed: ViewedMonth): boolean {
  return isInMonth(date, viewed.year, viewed.month);
}

/** Entries (related ones included, not folded) dated in the month, in ledger order. */
export function entriesInMonth<T extends Pick<Entry, 'date'>>(entries: readonly T[], viewed: ViewedMonth): T[] {
  // Many entries share a date; read each date text once.
  const memo = new Map<unknown, boolean>();
  return entries.filter((e) => {
    let inMonth = memo.get(e.date);
    if (inMonth === undefined) {
      inMonth = isInViewedMonth(e.date, viewed);
      memo.set(e.date, inMonth);
    }
    return inMonth;
  });
}
