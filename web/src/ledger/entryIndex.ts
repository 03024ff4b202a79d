// Entries grouped by the key of one field (say, the goal an entry pays into), so that work on one
// group reads only its entries. A list's groups are kept per list; a list that follows the last
// one grouped by a small change (records are replaced, never changed in place) takes that one's
// groups with only the changed entries moved; any other list is grouped by one walk.
import { commonEnds } from '../foundation/listChange';

/** The entries of each key, each group in list order. */
export type EntryGroups = ReadonlyMap<string, readonly unknown[]>;

export interface EntryIndex {
  /** The list's entries by key (entries without a key are in no group). */
  groups(list: readonly unknown[]): EntryGroups;
  /** Entries read to group lists so far, and how many lists were grouped whole (for benchmarks). */
  work(): { read: number; whole: number };
}

// More changed entries than this and the list is grouped anew.
const CHANGE_LIMIT = 256;

export function createEntryIndex(keyOf: (entry: unknown) => string | null): EntryIndex {
  const byList = new WeakMap<readonly unknown[], EntryGroups>();
  let latest: { list: readonly unknown[]; groups: EntryGroups } | null = null;
  const work = { read: 0, whole: 0 };

  const groupWhole = (list: readonly unknown[]): EntryGroups => {
    const groups = new Map<string, unknown[]>();
    for (const entry of list) {
      const key = keyOf(entry);
      if (key === null) continue;
      const group = groups.get(key);
      if (group) group.push(entry);
      else groups.set(key, [entry]);
    }
    work.read += list.length;
    work.whole += 1;
    return groups;
  };

  // The groups of `after` from those of `before`, or null when the change cannot be placed cheaply.
  const follow = (before: readonly unknown[], groups: EntryGroups, after: readonly unknown[]): EntryGroups | null => {
    const { head, tail } = commonEnds(before, after);
    const removedEnd = before.length - tail;
    const addedEnd = after.length - tail;
    if (removedEnd - head > CHANGE_LIMIT || addedEnd - head > CHANGE_LIMIT) return null;
    const removed = new Map<string, unknown[]>();
    const added = new Map<string, unknown[]>();
    for (const [from, to, into] of [
      [before, removedEnd, removed],
      [after, addedEnd, added],
    ] as const) {
      for (let i = head; i < to; i++) {
        work.read += 1;
        const key = keyOf(from[i]);
        if (key === null) continue;
        const list = into.get(key);
        if (list) list.push(from[i]);
        else into.set(key, [from[i]]);
      }
    }
    const next = new Map(groups);
    for (const key of new Set([...removed.keys(), ...added.keys()])) {
      const group = groups.get(key) ?? [];
      const gone = removed.get(key) ?? [];
      const come = added.get(key) ?? [];
      work.read += group.length;
      // How many of the group's entries lie before the change.
      let at: number;
      if (gone.length > 0) {
        at = group.indexOf(gone[0]);
        // The same record twice in the list leaves its place unknown.
        if (at < 0 || group.lastIndexOf(gone[0]) !== at) return null;
        for (let j = 0; j < gone.length; j++) if (group[at + j] !== gone[j]) return null;
      } else if (head === 0 || group.length === 0) {
        at = 0;
      } else if (tail === 0) {
        at = group.length;
      } else {
        return null;
      }
      const changed = [...group.slice(0, at), ...come, ...group.slice(at + gone.length)];
      if (changed.length > 0) next.set(key, changed);
      else next.delete(key);
    }
    return next;
  };

  return {
    groups(list) {
      let groups = byList.get(list);
      if (!groups) {
        groups = (latest && follow(latest.list, latest.groups, list)) ?? groupWhole(list);
        byList.set(list, groups);
      }
      latest = { list, groups };
      return groups;
    },
    work: () => ({ ...work }),
  };
}
