// A budget's stored lists read straight from the unscoped storage. Kept apart from the data
// operations, which the start-up's automatic restore points do not need.
import { accountKeyPrefix } from '../foundation/storage';
import { ENTRIES_KEY, TAX_ENTRIES_KEY } from '../foundation/storageKeys';
import type { RawStore } from './rawStore';

/** A stored list; the empty list when the key is absent, null when it does not hold one. */
export function parseList(text: string | null): unknown[] | null {
  if (text === null) return [];
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value) ? value : null;
  } catch {
    return null;
  }
}

/** A budget's stored entries and tax entries; null when either cannot be read. */
export function readStoredLists(store: RawStore, accountId: string): { txs: unknown[]; taxTxs: unknown[] } | null {
  const prefix = accountKeyPrefix(accountId);
  const txs = parseList(store.get(prefix + ENTRIES_KEY));
  const taxTxs = parseList(store.get(prefix + TAX_ENTRIES_KEY));
  return txs && taxTxs ? { txs, taxTxs } : null;
}
