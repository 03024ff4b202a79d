// Start-up work of the recurring items, called from the application's start-up order: the
// booking of due items once per mounted application, and again whenever restored or imported
// items arrive.
import type { Cleanup } from '../foundation/effects';
import { onAppEvent } from '../foundation/events';
import type { Entry } from '../foundation/records';
import { processDueRecurring, type BookingStorage } from './processDue';

/** Hands the ledger the whole entry list a booking has stored (the ledger's takeStoredEntries). */
export type TakeStoredEntries = (stored: Entry[]) => void;

// A mounted application keeps its ledger's functions for its whole life, and a new mount (budget
// switch, bundle import) gets new ones; so the function marks the application that has booked,
// also when strict mode runs the mount effect a second time.
const bookedApplications = new WeakSet<TakeStoredEntries>();

/** Books the due recurring items, once per mounted application. */
export function bookDueRecurringItems(takeStoredEntries: TakeStoredEntries, storage?: BookingStorage): Cleanup {
  if (bookedApplications.has(takeStoredEntries)) return;
  bookedApplications.add(takeStoredEntries);
  processDueRecurring({ storage, replaceEntries: takeStoredEntries });
}

/** Books again when restored or imported recurring items arrive. */
export function listenForRecurringExpensesImported(takeStoredEntries: TakeStoredEntries, storage?: BookingStorage): Cleanup {
  return onAppEvent('recurring_expenses_imported', () => void processDueRecurring({ storage, replaceEntries: takeStoredEntries }));
}
