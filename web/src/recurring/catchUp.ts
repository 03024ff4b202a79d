// Bringing restored or imported items up to date: every monthly occurrence missed since an
// item was last booked is booked on its own day, then no item is left due.
import { isIsoDateText, normalizeDate, todayIso } from '../foundation/dates';
import type { Entry } from '../foundation/records';
import { isRecord } from '../foundation/storedList';
import { clampedDate, dayOfMonthOf, monthsBetween, nextMonthDueDate, readDayOfMonth } from './dueDates';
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
    // As the catch-up reads it: "01.01.1800" names the year 1800 too.
    const match = LEADING_YEAR.exec(comparableDate(value.trim()));
    if (!match) continue;
    const year = Number(match[1]);
    if (year < EARLIEST_ITEM_YEAR || year > LATEST_ITEM_YEAR) return value;
  }
  return null;
}

/**
 * A date text as the catch-up compares it: YYYY-MM-DD as written (plain text comparison orders
 * it like the date), any other form as the date it names ("2025-2-28", "28.02.2025"), and a
 * text that names no date as written.
 */
function comparableDate(text: string): string {
  if (text === '' || isIsoDateText(text)) return text;
  const named = normalizeDate(text);
  return isIsoDateText(named) ? named : text;
}

/**
 * Where an item's catch-up starts: its day of month, its creation day, and the day after which
 * occurrences are missed (its last booking, else its creation); `due` is false when nothing of
 * it is due (its due date lies ahead, or its start is empty or ahead of today).
 */
function catchUpStart(item: StoredItem, today: string): { day: number; created: string; start: string; due: boolean } {
  const day = readDayOfMonth(item.dayOfMonth) ?? dayOfMonthOf(textField(item.nextDueDate));
  const last = comparableDate(textField(item.lastAddedDate));
  const created = textField(item.createdAt);
  const dueDate = comparableDate(textField(item.nextDueDate));
  const start = last !== '' ? last : comparableDate(created);
  const due = !((dueDate !== '' && dueDate > today) || start === '' || start > today);
  return { day, created, start, due };
}

/**
 * The occurrences the catch-up books for one item, month by month: those after its start up to
 * the current month, except the ones an entry of the item already carries with that very date.
 */
function* missedOccurrences(start: string, day: number, today: string, bookedDates: Set<unknown> | undefined): Generator<string> {
  for (const { year, month } of monthsBetween(start, today)) {
    const occurrence = clampedDate(year, month, day);
    if (occurrence <= start || bookedDates?.has(occurrence)) continue;
    yield occurrence;
  }
}

/**
 * How many entries `catchUpRecurring` books for the items and entries, by the same walk but
 * without booking them: a document that asks for too many is refused at once. The count stops
 * once it is above `stopAbove`.
 */
export function countCatchUpBookings(
  items: readonly unknown[],
  entries: readonly Entry[] = [],
  today: string = todayIso(),
  stopAbove: number = Number.POSITIVE_INFINITY,
): number {
  const booked = bookedDatesByItem(entries);
  let count = 0;
  for (const raw of items) {
    if (!isRecord(raw)) continue;
    const item: StoredItem = raw;
    const { day, start, due } = catchUpStart(item, today);
    if (!due) continue;
    for (const _occurrence of missedOccurrences(start, day, today, booked.get(item.id))) {
      count += 1;
      if (count > stopAbove) return count;
    }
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

    for (const occurrence of missedOccurrences(start, day, today, booked.get(item.id))) {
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
