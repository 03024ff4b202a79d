// The one place where a refused storage write is caught and made known to the user.
import { appAlertIfPresent } from './dialogs';
import { DISK_FULL_MESSAGE, DiskFullError, isDiskFullError, isDiskRoomLow } from './diskRoom';
import { defaultStorage, holdsKeptRestorePoints, isQuotaError, writeMakingRoom, type UndoableStorage, type WriteScope } from './storage';

export const WRITE_REFUSED_MESSAGE = 'Nie udało się zapisać zmian: brak miejsca na dane aplikacji.';
/** Added when restore points that no write may remove (the user's own) take room. */
export const FREE_ROOM_HINT = ' Usuń kopie zapasowe w widoku „Kopie zapasowe”, aby zwolnić miejsce.';

/** What the user is told of a refused write of their changes. */
export function writeRefusedMessage(error: unknown): string {
  if (isDiskFullError(error)) return DISK_FULL_MESSAGE;
  return isQuotaError(error) && holdsKeptRestorePoints() ? WRITE_REFUSED_MESSAGE + FREE_ROOM_HINT : WRITE_REFUSED_MESSAGE;
}

export type StorageWriter = Pick<Storage, 'setItem'>;
export type WriteRefusedListener = (message: string, key: string, error: unknown) => void;

const listeners = new Set<WriteRefusedListener>();
let burstOpen = false;
let burstTimer: ReturnType<typeof setTimeout> | undefined;

/**
 * Registers the UI's notifier (the app wires it to appAlert). Returns the unsubscribe function.
 */
export function onWriteRefused(listener: WriteRefusedListener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Tells the user of every refused write through the application's alert; returns the removal. */
export function alertRefusedWrites(): () => void {
  return onWriteRefused((message) => void appAlertIfPresent(message));
}

/**
 * Refusals within one task (one user change writes several keys) form a burst and are
 * announced once; the next task starts a new burst.
 */
function announceRefusal(key: string, error: unknown): void {
  if (burstOpen) return;
  burstOpen = true;
  const message = writeRefusedMessage(error);
  burstTimer = setTimeout(() => {
    burstOpen = false;
    burstTimer = undefined;
  }, 0);
  for (const listener of [...listeners]) {
    try {
      listener(message, key, error);
    } catch {
      // A failing notifier must not turn a handled refusal into a crash.
    }
  }
}

/**
 * At start: a disk without the room the engine needs is told at once, with the message a refused
 * write gives, though the stored data is only shown.
 */
export function announceLowDiskRoom(): void {
  if (isDiskRoomLow()) announceRefusal('', new DiskFullError());
}

/**
 * Writes `text` under `key`, making room from restore points when storage is full; false (and
 * one notice per burst) when the storage still refuses it.
 */
export function guardedWrite(key: string, text: string, storage: StorageWriter | undefined = defaultStorage()): boolean {
  try {
    if (!storage) throw new Error('storage unavailable');
    writeMakingRoom(() => storage.setItem(key, text));
    return true;
  } catch (error) {
    announceRefusal(key, error);
    return false;
  }
}

/**
 * `guardedWrite` as one write of an all-or-nothing operation: the scope can put the key back to
 * what it held (`held`, when the caller has just read it; otherwise it is read here).
 */
export function guardedWriteIn(
  scope: WriteScope,
  key: string,
  text: string,
  storage: UndoableStorage | undefined = defaultStorage(),
  held?: string | null,
): boolean {
  let before: string | null;
  try {
    if (!storage) throw new Error('storage unavailable');
    before = held === undefined ? storage.getItem(key) : held;
  } catch (error) {
    // What the key held is unknown, so the write could not be taken back: it is not made.
    announceRefusal(key, error);
    return false;
  }
  if (!guardedWrite(key, text, storage)) return false;
  scope.onRollBack(() => (before === null ? storage.removeItem?.(key) : storage.setItem(key, before)));
  return true;
}

/** For tests: forget the current burst and every listener. */
export function resetWriteGuard(): void {
  if (burstTimer !== undefined) clearTimeout(burstTimer);
  burstTimer = undefined;
  burstOpen = false;
  listeners.clear();
}
