// Booking of due items each time the application is mounted for a budget: at most one entry per
// item and calendar month, dated on the day of the run.
import { displayText } from '../foundation/plainValues';
import { todayIso } from '../foundation/dates';
import type { Entry } from '../foundation/records';
import { ENTRIES_KEY, RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { parseStoredEntries } from '../ledger/ledgerStore';
import { defaultStorage, inWriteScope } from '../foundation/storage';
import { isRecord, type StorageLike } from '../foundation/storedList';
import { guardedWriteIn } from '../foundation/writeGuard';
import type { BookingClock } from './catchUp';
import { nextMonthDueDate, readDayOfMonth } from './dueDates';
import {
  bookedEntry,
  bookingAmount,
  bookingDescription,
  bookingId,
  bookingType,
  textField,
} from './recurringItem';
import { storedJsonText } from '../foundation/storedJson';

/** A stored list as read: its text (null when the key is absent) and, when it is a JSON array, that array. */
export interface StoredArrayText {
  text: string | null;
  items: unknown[] | null;
}

export function readArrayText(storage: StorageLike | undefined, key: string): StoredArrayText | null {
  let text: string | null;
  try {
    if (!storage) return null;
    text = storage.getItem(key);
  } catch {
    return null;
  }
  if (text === null) return { text, items: null };
  try {
    const value: unknown = JSON.parse(text);
    return { text, items: Array.isArray(value) ? value : null };
  } catch {
    return { text, items: null };
  }
}

export interface DueItemsBooking {
  /** The booked entries, in item order. */
  booked: Entry[];
  /** Every stored item, the booked ones updated, the others as they were. */
  items: unknown[];
}

/**
 * Books each item that is due today: its due date has come and the month of its last booking
 * is not the current one. Null when nothing is due. Pure.
 */
export function bookDueItems(items: readonly unknown[], clock: BookingClock = {}): DueItemsBooking | null {
  const today = clock.today ?? todayIso();
  const makeId = clock.makeId ?? (() => bookingId());
  const month = today.slice(0, 7);
  const booked: Entry[] = [];
  const updated = items.map((item) => {
    if (!isRecord(item)) return item;
    const due = textField(item.nextDueDate);
    const lastMonth = displayText(item.lastAddedDate).slice(0, 7);
    if (today < due || lastMonth === month) return item;
    booked.push(
      bookedEntry(item, {
        id: makeId(),
        amount: bookingAmount(item.amount),
        desc: bookingDescription(item),
        date: today,
        addedDate: today,
        type: bookingType(item.type),
      }),
    );
    return {
      ...item,
      lastAddedDate: today,
      nextDueDate: nextMonthDueDate(readDayOfMonth(item.dayOfMonth) ?? 1, today),
    };
  });
  return booked.length > 0 ? { booked, items: updated } : null;
}

export type DueBookingPlan =
  | { kind: 'nothing' }
  /** Items are due, but the stored entries cannot be read: writing would replace the history. */
  | { kind: 'entriesUnreadable' }
  | { kind: 'book'; booked: Entry[]; entries: Entry[]; items: unknown[] };

/**
 * What one run writes, from the stored items and entries as read. The entries are read only when
 * something is due. Absent, empty or unreadable items book nothing; so do unreadable entries.
 */
export function planDueBookings(
  items: StoredArrayText | null,
  readEntries: () => StoredArrayText | null,
  clock: BookingClock = {},
): DueBookingPlan {
  if (!items || !items.items) return { kind: 'nothing' };
  const booking = bookDueItems(items.items, clock);
  if (!booking) return { kind: 'nothing' };
  const stored = readEntries();
  if (!stored || (stored.text !== null && !stored.items)) return { kind: 'entriesUnreadable' };
  return {
    kind: 'book',
    booked: booking.booked,
    entries: [...booking.booked, ...parseStoredEntries(stored.items ?? undefined)],
    items: booking.items,
  };
}

export type BookingStorage = StorageLike & Partial<Pick<Storage, 'removeItem'>>;

export interface ProcessDueOptions extends BookingClock {
  storage?: BookingStorage;
  /** Hands the whole new entry list to the ledger; called only once both writes succeeded. */
  replaceEntries: (entries: Entry[]) => void;
}

export type ProcessDueOutcome = 'nothing' | 'entriesUnreadable' | 'booked' | 'refused';

/**
 * One run: the entries are written first, the items' new due dates only after that succeeded,
 * and the ledger gets the new list only after both. A refused write leaves storage and memory
 * as they were (the user sees the storage-full notice), so no later run can book a month twice.
 */
export function processDueRecurring(options: ProcessDueOptions): ProcessDueOutcome {
  const storage = options.storage ?? defaultStorage();
  try {
    const items = readArrayText(storage, RECURRING_ITEMS_KEY);
    let entriesText: string | null = null;
    const plan = planDueBookings(
      items,
      () => {
        const read = readArrayText(storage, ENTRIES_KEY);
        entriesText = read?.text ?? null;
        return read;
      },
      options,
    );
    if (plan.kind !== 'book' || !storage || !items) return plan.kind === 'book' ? 'nothing' : plan.kind;
    // The texts just read are what each write puts back when the other is refused.
    const stored = inWriteScope((scope) => {
      if (
        guardedWriteIn(scope, ENTRIES_KEY, storedJsonText(plan.entries), storage, entriesText) &&
        guardedWriteIn(scope, RECURRING_ITEMS_KEY, storedJsonText(plan.items), storage, items.text)
      ) {
        return true;
      }
      scope.rollBack();
      return false;
    });
    if (!stored) return 'refused';
    options.replaceEntries(plan.entries);
    return 'booked';
  } catch {
    // Nothing else may stop the start-up; a failed run books nothing.
    return 'nothing';
  }
}
