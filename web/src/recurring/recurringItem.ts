// The monthly template of a budget and the entry it books into the history.
import { displayText } from '../foundation/plainValues';
import type { Entry, EntryType } from '../foundation/records';
import { isRecord, readStoredArray, type StorageLike } from '../foundation/storedList';
import { guardedWrite } from '../foundation/writeGuard';
import { polishLower } from '../foundation/polishText';
import { RECURRING_ITEMS_KEY } from '../foundation/storageKeys';
import { storedJsonText } from '../foundation/storedJson';

export interface RecurringItem {
  id: number;
  name: string;
  /** Given to booked entries; equal to the name for items made on the page. */
  desc: string;
  amount: number;
  /** Bookings treat anything but "income" as an expense. */
  type: EntryType;
  tag?: string;
  /** Local YYYY-MM-DD. */
  nextDueDate: string;
  /** 1–31; older data may hold text, 0 or nothing (see readDayOfMonth). */
  dayOfMonth: number;
  createdAt: string;
  /** Its year and month mark the month as booked at start-up. */
  lastAddedDate?: string;
  /** Carried over from older files; never used. */
  category?: string;
}

/** Stored items may come from older versions or hand-edited files: every field is unchecked. */
export type StoredItem = Record<string, unknown>;

/** A stored text field as the rules compare it: trimmed text, "" when absent. */
export function textField(value: unknown): string {
  if (value === null || value === undefined) return '';
  return typeof value === 'string' ? value.trim() : displayText(value);
}

/** The amount a booking takes: the stored figure read as a decimal number, 0 when it is none. */
export function bookingAmount(value: unknown): number {
  const n = typeof value === 'number' ? value : typeof value === 'string' ? Number.parseFloat(value) : Number.NaN;
  return Number.isFinite(n) ? n : 0;
}

/** The description a booking takes: `desc`, else `name`, else "". */
export function bookingDescription(item: StoredItem): string {
  for (const value of [item.desc, item.name]) {
    if (typeof value === 'string' && value !== '') return value;
  }
  return '';
}

export function bookingType(value: unknown): EntryType {
  return value === 'income' ? 'income' : 'expense';
}

export interface BookedEntryFields {
  id: number;
  amount: number;
  desc: string;
  date: string;
  addedDate: string;
  type: EntryType;
}

/**
 * The history entry an item books. It keeps the item's single `tag` (no `tags`) until the
 * ledger next loads its entries.
 */
export function bookedEntry(item: { id?: unknown; tag?: unknown }, fields: BookedEntryFields): Entry {
  const entry: Entry = { ...fields, linkedRecurringExpenseId: item.id as number };
  if (typeof item.tag === 'string' && item.tag !== '') entry.tag = item.tag;
  return entry;
}

/** A booking id: the time in milliseconds plus a fraction, so two items booked at once differ. */
export function bookingId(now: number = Date.now()): number {
  return now + Math.random();
}

/** What a matching tag name becomes: a new name, or null to drop it. */
export type TagReplacement = string | null;

/** The items with the named tag (compared after Polish lower-casing) renamed or removed. */
export function retagRecurringItems(items: readonly unknown[], lowerName: string, replacement: TagReplacement): unknown[] {
  return items.map((item) => {
    if (!isRecord(item) || typeof item.tag !== 'string' || polishLower(item.tag) !== lowerName) return item;
    const copy: StoredItem = { ...item };
    if (replacement === null) delete copy.tag;
    else copy.tag = replacement;
    return copy;
  });
}

/**
 * The tag cascade's step for the stored items: a rename or deletion of a tag reaches them.
 * A list that cannot be read is left as it is; false when the write was refused.
 */
export function retagStoredRecurringItems(lowerName: string, replacement: TagReplacement, storage: StorageLike | undefined): boolean {
  const read = readStoredArray(storage, RECURRING_ITEMS_KEY);
  if (read.state !== 'ok') return read.state === 'missing';
  const next = retagRecurringItems(read.items, lowerName, replacement);
  if (next.every((item, i) => item === read.items[i])) return true;
  return guardedWrite(RECURRING_ITEMS_KEY, storedJsonText(next), storage);
}
