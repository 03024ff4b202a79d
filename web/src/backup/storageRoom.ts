// What a write costs the web view's storage, to tell a file that cannot fit at all from one that
// would fit once restore points make room.
import { storedTextBytes } from '../foundation/storedJson';
import type { StoreChange } from './rawStore';

/** The web view's storage for the application: 5 MiB, fixed. */
export const STORAGE_QUOTA_BYTES = 5 * 1024 * 1024;

/**
 * What the written keys and texts of the changes take in storage, each value as the engine counts
 * it (removals take nothing). The changes carry the texts as the writer stores them.
 */
export function writtenBytes(changes: readonly StoreChange[]): number {
  let bytes = 0;
  for (const [key, text] of changes) if (text !== null) bytes += storedTextBytes(key) + storedTextBytes(text);
  return bytes;
}
