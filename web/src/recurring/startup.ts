// Start-up work of the recurring items, called from the application's start-up order.
// Stand-ins until recurring items are built: each already takes what its real effect will
// need (the ledger's entries setter, through which bookings reach the history).
import type { Dispatch, SetStateAction } from 'react';
import type { Cleanup } from '../foundation/effects';
import type { Entry } from '../foundation/records';

export type SetEntries = Dispatch<SetStateAction<Entry[]>>;

/** Books the due recurring items, once per mounted application. */
export function bookDueRecurringItems(_setEntries: SetEntries): Cleanup {}

/** Books again when restored or imported recurring items arrive. */
export function listenForRecurringExpensesImported(_setEntries: SetEntries): Cleanup {}
