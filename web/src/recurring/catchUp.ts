// Bringing restored or imported items up to date: every monthly occurrence missed since an
// item was last booked is booked on its own day, then no item is left due.
import { normalizeDate, todayIso } from '../foundation/dates';
import type { Entry } from '../foundation/records';
import { isRecord } from '../foundation/storedList';
import { clampedDate, dayOfMonthOf, monthsBetween, nextMonthDueDate, readDayOfMonth, yearMonthOf } from './dueDates';
import {
  bookedEntry,
  bookingAmount,
  bookingDescription,
  bookingId,
  bookingType,
  textField,
  type StoredItem,
} from './recurringItem';

export interface BookingClock {
  /** Local YYYY-MM-DD; todayIso by default. */
  today?: string;
  /** Id of each booked entry; the time plus a random fraction by default. */
  makeId?: () => number;
}

export interface CatchUpResult {
  /** The items, updated, in the same order. */
  expenses: unknown[];
  /** The entries to book: item by item, month by month. */
  newTransactions: Entry[];
}

/** The years an item's dates may name: from 1900 to the last year of four digits. */
export const EARLIEST_ITEM_YEAR = 1900;
export const LATEST_ITEM_YEAR = 9999;

/**
 * More entries than one catch-up may book: forty thousand booked entries alone take about as
 * much as the whole storage holds, so a file that asks for more could never be stored.
 */
export const MAX_CATCH_UP_BOOKINGS = 40_000;

const LEADING_YEAR = /^\s*(\d+)-/;

/**
 * The first of the item's dates (creation, last booking, due date) that names a year outside
 * the years above, as written; null when there is none. Such a date would make the catch-up
 * book every month since then.
 */
export function dateOutsideYears(item: unknown): string | null {
  if (!isRecord(item)) return null;
  for (const value of [item.createdAt, item.lastAddedDate, item.nextDueDate]) {
    if (typeof value !== 'string') continue;
    const match = LEADING_YEAR.exec(value);
    if (!match) continue;
    const year = Number(match[1]);
    if (year < EARLIEST_ITEM_YEAR || year > LATEST_ITEM_YEAR) return value;
  }
  return null;
}

/**
 * Where an item's catch-up starts: its day of month, its creation day, and the day after which
 * occurrences are missed (its last booking, else its creation); `due` is false when nothing of
 * it is due (its due date lies ahead, or its start is empty or ahead of today).
 */
function catchUpStart(item: StoredItem, today: string): { day: number; created: string; start: string; due: boolean } {
  const day = readDayOfMonth(item.dayOfMonth) ?? dayOfMonthOf(textField(item.nextDueDate));
  const last = textField(item.lastAddedDate);
  const created = textField(item.createdAt);
  const dueDate = textField(item.nextDueDate);
  const start = last !== '' ? last : created;
  const due = !((dueDate !== '' && dueDate > today) || start === '' || start > today);
  return { day, created, start, due };
}

const monthNumber = ({ year, month }: { year: number; month: number }) => year * 12 + month - 1;

/**
 * How many entries `catchUpRecurring` books for the items and entries, worked out from the
 * months between each item's start and today, without booking them: a document that asks for
 * too many is refused at once.
 */
export function countCatchUpBookings(items: readonly unknown[], entries: readonly Entry[] = [], today: string = todayIso()): number {
  const booked = bookedDatesByItem(entries);
  const thisMonth = yearMonthOf(today);
  if (!thisMonth) return 0;
  let count = 0;
  for (const raw of items) {
    if (!isRecord(raw)) continue;
    const item: StoredItem = raw;
    const { day, start, due } = catchUpStart(item, today);
    const from = due ? yearMonthOf(start) : null;
    if (!from || monthNumber(from) > monthNumber(thisMonth)) continue;
    const occurs = (date: unknown): boolean => {
      const at = yearMonthOf(date);
      return (
        at !== null &&
        monthNumber(at) >= monthNumber(from) &&
        monthNumber(at) <= monthNumber(thisMonth) &&
        date === clampedDate(at.year, at.month, day) &&
        (date as string) > start
      );
    };
    let months = monthNumber(thisMonth) - monthNumber(from) + 1;
    if (!occurs(clampedDate(from.year, from.month, day))) months -= 1;
    for (const date of booked.get(item.id) ?? []) if (occurs(date)) months -= 1;
    count += months;
  }
  return count;
}

/** Dates already booked per item id, from the entries' `linkedRecurringExpenseId`. */
function bookedDatesByItem(entries: readonly Entry[]): Map<unknown, Set<unknown>> {
  const booked = new Map<unknown, Set<unknown>>();
  for (const entry of entries) {
    if (!isRecord(entry)) continue;
    const id = entry.linkedRecurringExpenseId;
    if (id === undefined || id === null) continue;
    let dates = booked.get(id);
    if (!dates) booked.set(id, (dates = new Set()));
    dates.add(entry.date);
  }
  return booked;
}

/**
 * Books each missed occurrence from the month of the item's last booking (else its creation)
 * up to and including the current month, skipping occurrences on or before that start and
 * those an entry of the item already carries with exactly that date. Pure: the caller stores.
 */
export function catchUpRecurring(
  items: readonly unknown[],
  entries: readonly Entry[] = [],
  clock: BookingClock = {},
): CatchUpResult {
  const today = clock.today ?? todayIso();
  const makeId = clock.makeId ?? (() => bookingId());
  const booked = bookedDatesByItem(entries);
  const expenses: unknown[] = [];
  const newTransactions: Entry[] = [];

  for (const raw of items) {
    if (!isRecord(raw)) {
      expenses.push(raw);
      continue;
    }
    const item: StoredItem = raw;
    const { day, created, start, due } = catchUpStart(item, today);
    if (!due) {
      expenses.push({ ...item, dayOfMonth: day, createdAt: created !== '' ? created : today });
      continue;
    }

    const itemDates = booked.get(item.id);
    for (const { year, month } of monthsBetween(start, today)) {
      const occurrence = clampedDate(year, month, day);
      if (occurrence <= start || itemDates?.has(occurrence)) continue;
      newTransactions.push(
        bookedEntry(item, {
          id: makeId(),
          amount: bookingAmount(item.amount),
          desc: bookingDescription(item),
          date: occurrence,
          addedDate: today,
          type: bookingType(item.type),
        }),
      );
    }
    expenses.push({ ...item, dayOfMonth: day, lastAddedDate: today });
  }
  return { expenses, newTransactions };
}

/**
 * Moves every due date that is today or earlier (or empty) to the item's day in the month after
 * the current one, and gives items without a creation day today's date. Pure.
 */
export function rollForwardDueDates(items: readonly unknown[], today: string = todayIso()): unknown[] {
  return items.map((raw) => {
    if (!isRecord(raw)) return raw;
    const due = normalizeDate(raw.nextDueDate);
    const item: StoredItem = { ...raw };
    if (due <= today) {
      // An item without a usable day keeps the day of its last due date.
      item.nextDueDate = nextMonthDueDate(readDayOfMonth(raw.dayOfMonth) ?? dayOfMonthOf(due), today);
    } else {
      item.nextDueDate = due;
    }
    if (raw.createdAt === undefined || raw.createdAt === null || raw.createdAt === '') item.createdAt = today;
    return item;
  });
}
