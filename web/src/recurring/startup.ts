// Start-up work of the recurring items, called from the application's start-up order: the
// booking of due items once per mounted application, and again whenever restored or imported
// items arrive.
import type { Dispatch, SetStateAction } from 'react';
import type { Cleanup } from '../foundation/effects';
import { onAppEvent } from '../foundation/events';
import type { Entry } from '../foundation/records';
import { keepUnsavedEntries } from '../ledger/ledgerStore';
import { processDueRecurring, type BookingStorage } from './processDue';

export type SetEntries = Dispatch<SetStateAction<Entry[]>>;

// A mounted application keeps its entries setter for its whole life, and a new mount (budget
// switch, bundle import) gets a new one; so the setter marks the application that has booked,
// also when strict mode runs the mount effect a second time.
const bookedApplications = new WeakSet<SetEntries>();

function book(setEntries: SetEntries, storage: BookingStorage | undefined): void {
  processDueRecurring({
    storage,
    // The written list holds every stored entry; an entry only in memory (its write was refused)
    // stays as well.
    replaceEntries: (written) => setEntries((memory) => keepUnsavedEntries(memory, written)),
  });
}

/** Books the due recurring items, once per mounted application. */
export function bookDueRecurringItems(setEntries: SetEntries, storage?: BookingStorage): Cleanup {
  if (bookedApplications.has(setEntries)) return;
  bookedApplications.add(setEntries);
  book(setEntries, storage);
}

/** Books again when restored or imported recurring items arrive. */
export function listenForRecurringExpensesImported(setEntries: SetEntries, storage?: BookingStorage): Cleanup {
  return onAppEvent('recurring_expenses_imported', () => book(setEntries, storage));
}
