// Start-up work of the automatic backups, called from the application's start-up order.
// Stand-ins until backups are built: both re-run whenever the entries, the tax entries or the
// tag list change, and already take those lists.
import type { Cleanup } from '../foundation/effects';
import type { Entry, Tag, TaxEntry } from '../foundation/records';

/** The start-up, daily and monthly restore-point checks. */
export function runRestorePointChecks(_entries: Entry[], _taxEntries: TaxEntry[], _tags: Tag[]): Cleanup {}

/** The on-change restore point, 60 seconds after the last change of the lists. */
export function scheduleOnChangeRestorePoint(_entries: Entry[], _taxEntries: TaxEntry[], _tags: Tag[]): Cleanup {}
