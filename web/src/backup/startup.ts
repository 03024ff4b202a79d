// Start-up work of the automatic backups, called from the application's start-up order: the
// startup, daily and monthly checks and the on-change timer, both re-run whenever the entries,
// the tax entries or the tag list change, and the on-change point that follows a replaced list
// of older categories, goals or saved descriptions.
import { onAppEvent } from '../foundation/events';
import type { Cleanup } from '../foundation/effects';
import type { Entry, Tag, TaxEntry } from '../foundation/records';
import { accountKeyPrefix, getActiveAccountId } from '../foundation/storage';
import { CATEGORIES_KEY, GOALS_KEY } from '../foundation/storageKeys';
import { parseSharedStoredText } from '../foundation/storedList';
import { automaticPoints as triggers, pageStore } from './backupService';

/** The start-up, daily and monthly restore-point checks, once the change has been drawn. */
export function runRestorePointChecks(entries: Entry[], taxEntries: TaxEntry[], _tags: Tag[]): Cleanup {
  return triggers.scheduleChecks({ txs: entries, taxTxs: taxEntries });
}

/** The on-change restore point, 60 seconds after the last change of the lists. */
export function scheduleOnChangeRestorePoint(entries: Entry[], taxEntries: TaxEntry[], _tags: Tag[]): Cleanup {
  return triggers.restartOnChangeTimer({ txs: entries, taxTxs: taxEntries });
}

/**
 * Whether a budget list can be read again (missing counts as readable: it reads as empty). The
 * lists that sent the event have just parsed the same text.
 */
function readable(key: string): boolean {
  try {
    const text = pageStore.get(accountKeyPrefix(getActiveAccountId()) + key);
    if (text === null) return true;
    return Array.isArray(parseSharedStoredText(key, text));
  } catch {
    return false;
  }
}

/** Older categories, goals or saved descriptions replaced elsewhere: an on-change point of the stored lists. */
export function listenForReplacedLists(): Cleanup {
  const offs = [
    onAppEvent('categories_sync', () => {
      if (readable(CATEGORIES_KEY)) triggers.requestImmediateOnChange();
    }),
    onAppEvent('goals_sync', () => {
      if (readable(GOALS_KEY)) triggers.requestImmediateOnChange();
    }),
    onAppEvent('desc_presets_sync', (list) => {
      if (Array.isArray(list)) triggers.requestImmediateOnChange();
    }),
  ];
  return () => {
    for (const off of offs) off();
    triggers.dispose();
  };
}
