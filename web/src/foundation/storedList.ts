// A list kept as JSON under one storage key, read tolerantly and written through the write guard.
// Text that cannot be read is never overwritten by a routine write-back: it stays in place until
// the user changes the list, and is first copied to "<key>.unreadable".
import { afterPaint } from './afterPaint';
import { beforeStorageAccess, deferWrite } from './pendingWrites';
import { UNREADABLE_SUFFIX } from './storageKeys';
import { defaultStorage, type StorageLike, type WriteScope } from './storage';
import { guardedWrite, guardedWriteIn } from './writeGuard';
import { storedJsonText } from './storedJson';

export type { StorageLike };

export type StoredArrayRead =
  | { state: 'missing' }
  | { state: 'unreadable'; text: string | null }
  | { state: 'ok'; items: unknown[]; text: string };

// One change announced with budget_sync has the ledger and the goals page read the same long
// entries text; the last parse of a key is kept, so the second reader does not parse it again.
// A shared value is never changed in place by its readers.
const lastParse = new Map<string, { text: string; value: unknown }>();

// Development and test builds freeze what is shared, so a reader that changes it in place fails
// at once instead of changing what the other readers hold.
const FREEZE_SHARED = import.meta.env.DEV || import.meta.env.MODE === 'test';

function deepFreeze(value: unknown): void {
  if (typeof value !== 'object' || value === null || Object.isFrozen(value)) return;
  Object.freeze(value);
  for (const key of Object.keys(value)) deepFreeze((value as Record<string, unknown>)[key]);
}

function keepShared(key: string, text: string, value: unknown): void {
  if (FREEZE_SHARED) deepFreeze(value);
  lastParse.set(key, { text, value });
}

/** JSON.parse of a stored text, shared with the previous reader of the same key and text. */
export function parseSharedStoredText(key: string, text: string): unknown {
  const last = lastParse.get(key);
  if (last && last.text === text) return last.value;
  const value: unknown = JSON.parse(text);
  keepShared(key, text, value);
  return value;
}

/**
 * Makes `value` what the next reader of `text` under `key` gets, as if it had parsed the text. The
 * caller vouches that parsing the text gives exactly this value (see readsBackAsItself); the
 * value is never changed in place afterwards. A writer that has the list in hand spares the next
 * readers a parse of the whole text, and they get the very records it holds.
 */
export function shareStoredValue(key: string, text: string, value: unknown): void {
  keepShared(key, text, value);
}

/** Reads the key as a JSON array; a text that is not JSON or not an array is "unreadable". */
export function readStoredArray(storage: StorageLike | undefined, key: string, shared = false): StoredArrayRead {
  let text: string | null;
  try {
    if (!storage) return { state: 'unreadable', text: null };
    text = storage.getItem(key);
  } catch {
    return { state: 'unreadable', text: null };
  }
  if (text === null) return { state: 'missing' };
  try {
    const value: unknown = shared ? parseSharedStoredText(key, text) : JSON.parse(text);
    return Array.isArray(value) ? { state: 'ok', items: value, text } : { state: 'unreadable', text };
  } catch {
    return { state: 'unreadable', text };
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Keeps only elements that are records; null, numbers, texts and arrays are not data. */
export function recordsOnly<T>(items: readonly unknown[]): T[] {
  return items.filter(isRecord) as T[];
}

export interface StoredList<T> {
  readonly key: string;
  /** Reads the list; missing or unreadable text gives the fallback. */
  load(): T;
  /** Re-reads after another writer changed the key; null when it cannot be read. */
  reload(): T | null;
  /** Writes the list; false when refused (or when unreadable text could not be set aside). */
  save(value: T): boolean;
  /**
   * Writes the list once the frame that shows it has been drawn, or earlier when anything could
   * see the key (pendingWrites.ts). When that write is refused, `refused` gets the list that
   * storage holds then, as read at that moment (not called when that text cannot be read); so
   * does the `refused` of every waiting write this one replaced. While unreadable text is kept in
   * place the write is made at once.
   */
  saveAfterFrame(value: T, refused: (stored: T) => void): void;
  /**
   * Writes the list as `save` does, for a change that belongs with other writes: the scope of
   * that operation can put back whatever this wrote. False when refused.
   */
  saveIn(scope: WriteScope, value: T): boolean;
  /** True while stored text that could not be read is being kept in place. */
  isHoldingUnreadable(): boolean;
  /** True when the last save was refused, so the list should be written again. */
  needsRetry(): boolean;
}

export interface StoredListOptions<T> {
  key: string;
  /** Turns the parsed array (or undefined for a missing key) into the list. */
  parse: (items: unknown[] | undefined) => T;
  /** The list shown when the stored text cannot be read. */
  fallback: () => T;
  storage?: StorageLike;
  /** The stored text of the list; storedJsonText by default. */
  stringify?: (value: T) => string;
  /** Shares the parse with other readers of the key (`parse` must not change the items in place). */
  sharedParse?: boolean;
  /**
   * `stringify` keeps what it built for the next write (see createRecordListWriter): when a
   * write-back is skipped, it is run on the list once the frame has been drawn, so the next
   * change does not build the whole text.
   */
  stringifyAhead?: boolean;
  /**
   * With `sharedParse`: true when the text `stringify` built last parses into exactly the list it
   * was built from. A list so written is handed to the key's next readers instead of a parse.
   */
  readsBack?: () => boolean;
}

/** True when `value` is an array of exactly the parsed items, each the very same element. */
function keepsEveryItem(value: unknown, items: readonly unknown[]): boolean {
  return Array.isArray(value) && value.length === items.length && value.every((item, i) => item === items[i]);
}

function holdsText(storage: StorageLike | undefined, key: string, text: string): boolean {
  try {
    return storage !== undefined && storage.getItem(key) === text;
  } catch {
    return false;
  }
}

export function createStoredList<T>(options: StoredListOptions<T>): StoredList<T> {
  const { key, parse, fallback } = options;
  const stringify = options.stringify ?? storedJsonText;
  const storage = options.storage ?? defaultStorage();
  // The unreadable text still in storage, and the text a write-back of the untouched fallback
  // would produce (null: every save is a real change).
  let held: { text: string | null; untouchedText: string | null } | null = null;
  let failed = false;
  // The list as last read when `parse` kept every parsed element as it was, with the text it was
  // read from and its elements as read: while storage still holds that text and the list still
  // has those elements, storage holds exactly this list. The elements are kept apart so that a
  // list changed in place (a push on the very array read) is still written.
  let asRead: { value: T; items: readonly unknown[]; text: string } | null = null;
  let cancelAhead: (() => void) | null = null;
  // The list storage holds as far as this list knows: the one last read or written.
  let stored: { value: T } | null = null;

  const shareWritten = (text: string, value: T) => {
    // A copy: the list's holder may still change its own array.
    if (options.sharedParse && Array.isArray(value) && options.readsBack?.()) shareStoredValue(key, text, value.slice());
  };

  // The list of a readable text (missing counts as readable).
  const read = (reading: Exclude<StoredArrayRead, { state: 'unreadable' }>): T => {
    held = null;
    const value = parse(reading.state === 'ok' ? reading.items : undefined);
    stored = { value };
    asRead =
      reading.state === 'ok' && keepsEveryItem(value, reading.items)
        ? { value, items: reading.items.slice(), text: reading.text }
        : null;
    return value;
  };

  // Inside an operation's scope, a write notes how its key goes back.
  const write = (target: string, text: string, scope: WriteScope | undefined): boolean =>
    scope ? guardedWriteIn(scope, target, text, storage) : guardedWrite(target, text, storage);

  const save = (value: T, scope?: WriteScope): boolean => {
    // A write of this list still waiting for the frame lands first.
    beforeStorageAccess(null);
    if (
      asRead !== null &&
      value === asRead.value &&
      keepsEveryItem(value, asRead.items) &&
      holdsText(storage, key, asRead.text)
    ) {
      // Writing back the list just read (each mount and re-read does) would change nothing:
      // skipped without building its text.
      if (options.stringifyAhead) {
        cancelAhead?.();
        cancelAhead = afterPaint(() => {
          cancelAhead = null;
          stringify(value);
        });
      }
      failed = false;
      return true;
    }
    // Building this text is building ahead too.
    cancelAhead?.();
    cancelAhead = null;
    const text = stringify(value);
    if (held) {
      if (held.untouchedText !== null && text === held.untouchedText) {
        failed = false;
        return true;
      }
      if (held.text !== null && !write(key + UNREADABLE_SUFFIX, held.text, scope)) {
        failed = true;
        return false;
      }
      held = null;
    }
    if (holdsText(storage, key, text)) {
      // Rewriting the text just read (each mount writes its lists back) only costs time.
      failed = false;
      stored = { value };
      shareWritten(text, value);
      return true;
    }
    failed = !write(key, text, scope);
    if (!failed) {
      stored = { value };
      shareWritten(text, value);
    }
    return !failed;
  };

  // After a refused write: the list storage holds now, read afresh, since other parts write the
  // key on their own path (a transfer, a booking). Text that cannot be read leaves the in-memory
  // list as it is (`refused` is not called) and is set aside before the next write.
  const putBackStored = (refused: (storedValue: T) => void): void => {
    const reading = readStoredArray(storage, key, options.sharedParse);
    if (reading.state !== 'unreadable') {
      refused(read(reading));
      return;
    }
    asRead = null;
    stored = null;
    held = { text: reading.text, untouchedText: null };
  };

  const saveAfterFrame = (value: T, refused: (storedValue: T) => void): void => {
    if (held || stored === null || (asRead !== null && value === asRead.value)) {
      // Unreadable text to set aside, a list just read (whose write-back is skipped) or nothing
      // known of storage: written the ordinary way.
      if (!save(value)) putBackStored(refused);
      return;
    }
    // A write of this list still waiting is replaced: this list holds all it would have written.
    // Its text is built with the write, after the frame too: a long list's text takes as long to
    // build as the frame takes to draw. Records are never changed in place, so it is the text of
    // the list as it is now.
    cancelAhead?.();
    cancelAhead = null;
    deferWrite(
      key,
      () => {
        const text = stringify(value);
        if (holdsText(storage, key, text) || guardedWrite(key, text, storage)) {
          failed = false;
          stored = { value };
          shareWritten(text, value);
          return true;
        }
        failed = true;
        return false;
      },
      () => putBackStored(refused),
    );
  };

  return {
    key,
    load() {
      beforeStorageAccess(key);
      const reading = readStoredArray(storage, key, options.sharedParse);
      if (reading.state !== 'unreadable') return read(reading);
      asRead = null;
      stored = null;
      const value = fallback();
      held = { text: reading.text, untouchedText: stringify(value) };
      return value;
    },
    reload() {
      beforeStorageAccess(key);
      const reading = readStoredArray(storage, key, options.sharedParse);
      if (reading.state !== 'unreadable') return read(reading);
      // The in-memory list stays; the next change still sets the text aside first.
      asRead = null;
      stored = null;
      held = { text: reading.text, untouchedText: null };
      return null;
    },
    save: (value) => save(value),
    saveAfterFrame,
    saveIn(scope, value) {
      const state = { held, failed, stored };
      scope.onRollBack(() => void ({ held, failed, stored } = state));
      return save(value, scope);
    },
    isHoldingUnreadable() {
      return held !== null;
    },
    needsRetry() {
      return failed;
    },
  };
}
