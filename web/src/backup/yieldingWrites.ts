// Restore points give way to the user's data: when storage is full, the oldest automatic restore
// points (any kind but manual, any budget) are removed one by one until the write fits.
import { isQuotaError } from '../foundation/storage';
import { applyAllOrNothing, type ChangeResult, type RawStore, type StoreChange } from './rawStore';
import { automaticPointsOldestFirst, RESTORE_POINT_PREFIX } from './restorePointKeys';

/**
 * Removes the oldest automatic restore point that is not spared; its key, or null when none is
 * left.
 */
export function removeOldestAutomaticPoint(store: RawStore, spared: ReadonlySet<string>): string | null {
  const [oldest] = automaticPointsOldestFirst(store.keys(), spared);
  if (oldest === undefined) return null;
  store.remove(oldest);
  return oldest;
}

/**
 * Writes the text; a refusal for lack of space removes the oldest automatic restore point and
 * tries again, until the write fits (the removed keys are returned) or none is left (the
 * storage's error is raised). Other errors are raised at once.
 */
export function setMakingRoom(store: RawStore, key: string, value: string, spared: ReadonlySet<string> = new Set()): string[] {
  const removed: string[] = [];
  const keep = new Set(spared).add(key);
  for (;;) {
    try {
      store.set(key, value);
      return removed;
    } catch (error) {
      if (!isQuotaError(error)) throw error;
      const gone = removeOldestAutomaticPoint(store, keep);
      if (gone === null) throw error;
      removed.push(gone);
    }
  }
}

/** A store whose writes make room at the cost of automatic restore points. */
export function makingRoom(store: RawStore, spared: ReadonlySet<string> = new Set()): RawStore & { removedPoints: string[] } {
  const removedPoints: string[] = [];
  return {
    removedPoints,
    keys: () => store.keys(),
    get: (key) => store.get(key),
    remove: (key) => store.remove(key),
    set: (key, value) => {
      removedPoints.push(...setMakingRoom(store, key, value, spared));
    },
  };
}

/**
 * Applies the changes all or nothing, making room from automatic restore points as needed.
 * Points removed to make room stay removed when the changes are put back: they were copies.
 */
export function applyMakingRoom(store: RawStore, changes: readonly StoreChange[], spared: ReadonlySet<string> = new Set()): ChangeResult {
  return applyAllOrNothing(makingRoom(store, spared), changes);
}

/** Room the user's data keeps free beside the restore points: 512 KiB. */
export const FREE_ROOM_PROBE_CHARS = 262_144;
export const FREE_ROOM_PROBE_KEY = `${RESTORE_POINT_PREFIX}free-room-probe`;
// One character outside Latin-1 makes the storage count two bytes for every character.
const PROBE_TEXT = 'ą' + 'x'.repeat(FREE_ROOM_PROBE_CHARS - 1);

/** Whether the probe fits; it is removed again at once. */
export function hasFreeRoom(store: RawStore): boolean {
  try {
    store.set(FREE_ROOM_PROBE_KEY, PROBE_TEXT);
  } catch (error) {
    if (isQuotaError(error)) return false;
    throw error;
  }
  store.remove(FREE_ROOM_PROBE_KEY);
  return true;
}

/**
 * Removes the oldest automatic restore points (the spared ones last of all are kept) until the
 * probe fits; the removed keys. When none is left to remove, the spared `lastResort` point goes
 * too, so the user's data keeps its room.
 */
export function keepFreeRoom(store: RawStore, spared: ReadonlySet<string>, lastResort: string | null): string[] {
  const removed: string[] = [];
  while (!hasFreeRoom(store)) {
    const gone = removeOldestAutomaticPoint(store, spared);
    if (gone !== null) {
      removed.push(gone);
      continue;
    }
    if (lastResort !== null && store.get(lastResort) !== null) {
      store.remove(lastResort);
      removed.push(lastResort);
      continue;
    }
    break;
  }
  return removed;
}
