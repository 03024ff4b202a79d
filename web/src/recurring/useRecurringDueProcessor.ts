// The application's booking of due items: once when it is mounted for a budget, and again
// whenever restored or imported items arrive.
import { useMemo, useRef } from 'react';
import { onAppEvent } from '../foundation/events';
import type { Entry } from '../ledger/entry';
import { processDueRecurring, type BookingStorage } from './processDue';

export interface RecurringDueProcessor {
  /** Books due items; a repeated mount effect (strict mode) of the same instance does nothing. */
  bookDueItemsOnce(): void;
  /** Books again on `recurring_expenses_imported`; returns the removal of the listener. */
  listenForRecurringExpensesImported(): () => void;
}

export function useRecurringDueProcessor(
  replaceEntries: (entries: Entry[]) => void,
  storage?: BookingStorage,
): RecurringDueProcessor {
  const ran = useRef(false);
  const replace = useRef(replaceEntries);
  replace.current = replaceEntries;
  return useMemo(() => {
    const run = () => processDueRecurring({ storage, replaceEntries: (entries) => replace.current(entries) });
    return {
      bookDueItemsOnce() {
        if (ran.current) return;
        ran.current = true;
        run();
      },
      listenForRecurringExpensesImported: () => onAppEvent('recurring_expenses_imported', () => void run()),
    };
  }, [storage]);
}
