// Restore points give way to the user's data: when storage is full, the oldest automatic restore
// points (any kind but manual, any budget) are removed one by one until the write fits. When it
// does not fit even then, the removed points are written back: they fitted before, and giving
// them up would buy nothing.
import { isQuotaError } from '../foundation/storage';
import { applyAllOrNothing, type ChangeResult, type RawStore, type StoreChange } from './rawStore';
import { automaticPointsOldestFirst, RESTORE_POINT_PREFIX } from './restorePointKeys';

/** A restore point removed to make room, with its text for writing it back. */
export interface RemovedPoint {
  key: string;
  text: string | null;
}

/**
 * Removes the oldest automatic restore point that is not spared; the removed point, or null when
 * none is left.
 */
export function removeOldestAutomaticPoint(store: RawStore, spared: ReadonlySet<string>): RemovedPoint | null {
  const [oldest] = automaticPointsOldestFirst(store.keys(), spared);
  if (oldest === undefined) return null;
  const text = store.get(oldest);
  store.remove(oldest);
  return { key: oldest, text };
}

/**
 * Writes removed points back, the last removed first. Called once the storage holds no more than
 * it did when they were removed, so they fit again; one that is refused all the same is skipped.
 */
export function putBack(store: RawStore, removed: readonly RemovedPoint[]): void {
  for (let i = removed.length - 1; i >= 0; i--) {
    const { key, text } = removed[i];
    if (text === null) continue;
    try {
      store.set(key, text);
    } catch {
      // nothing better is left to do with it
    }
  }
}

/**
 * Writes the text; a refusal for lack of space removes the oldest automatic restore point and
 * tries again, until the write fits (the removed points are returned) or none is left: then the
 * removed points are written back and the storage's error is raised. Other errors are raised at
 * once, likewise with the removed points back.
 */
export function setMakingRoom(store: RawStore, key: string, value: string, spared: ReadonlySet<string> = new Set()): RemovedPoint[] {
  const removed: RemovedPoint[] = [];
  const keep = new Set(spared).add(key);
  for (;;) {
    try {
      store.set(key, value);
      return removed;
    } catch (error) {
      const gone = isQuotaError(error) ? removeOldestAutomaticPoint(store, keep) : null;
      if (gone === null) {
        putBack(store, removed);
        throw error;
      }
      removed.push(gone);
    }
  }
}

/** A store whose writes make room at the cost of automatic restore points. */
export function makingRoom(store: RawStore, spared: ReadonlySet<string> = new Set()): RawStore & { removedPoints: RemovedPoint[] } {
  const removedPoints: RemovedPoint[] = [];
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
 * Applies the changes all or nothing, making room from automatic restore points as needed. When
 * the changes are put back, so are the points removed to make room for them.
 */
export function applyMakingRoom(store: RawStore, changes: readonly StoreChange[], spared: ReadonlySet<string> = new Set()): ChangeResult {
  const writer = makingRoom(store, spared);
  const result = applyAllOrNothing(writer, changes);
  if (!result.ok) putBack(store, writer.removedPoints);
  return result;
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
 * Removes the oldest automatic restore points that are not spared until the probe fits; the
 * removed points, and whether the probe fits in the end.
 */
export function keepFreeRoom(store: RawStore, spared: ReadonlySet<string>): { removed: RemovedPoint[]; fits: boolean } {
  const removed: RemovedPoint[] = [];
  while (!hasFreeRoom(store)) {
    const gone = removeOldestAutomaticPoint(store, spared);
    if (gone === null) return { removed, fits: false };
    removed.push(gone);
  }
  return { removed, fits: true };
}
