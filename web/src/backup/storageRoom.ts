// What a write costs the web view's storage, to tell a file that cannot fit at all from one that
// would fit once restore points make room.
import type { StoreChange } from './rawStore';

/** The web view's storage for the application: 5 MiB, fixed. */
export const STORAGE_QUOTA_BYTES = 5 * 1024 * 1024;

/** A text costs one byte a character while it holds only Latin-1, two for every character otherwise. */
export function textBytes(text: string): number {
  for (let i = 0; i < text.length; i++) if (text.charCodeAt(i) > 0xff) return 2 * text.length;
  return text.length;
}

/** What the written keys and texts of the changes take in storage (removals take nothing). */
export function writtenBytes(changes: readonly StoreChange[]): number {
  let bytes = 0;
  for (const [key, text] of changes) if (text !== null) bytes += textBytes(key) + textBytes(text);
  return bytes;
}
