// What one change did to a list whose items are replaced, never changed in place: the items
// between the longest common head and tail (compared by identity). A cheap walk of references,
// so work that follows a change can touch only what changed.

export interface ListChange<T> {
  removed: T[];
  added: T[];
}

/** How many items the two lists share at the head and, after that, at the tail. */
export function commonEnds<T>(before: readonly T[], after: readonly T[]): { head: number; tail: number } {
  const shorter = Math.min(before.length, after.length);
  let head = 0;
  while (head < shorter && before[head] === after[head]) head += 1;
  let tail = 0;
  while (tail < shorter - head && before[before.length - 1 - tail] === after[after.length - 1 - tail]) tail += 1;
  return { head, tail };
}

/** The change from `before` to `after`; null when more than `limit` items changed on a side. */
export function listChange<T>(before: readonly T[], after: readonly T[], limit: number): ListChange<T> | null {
  const { head, tail } = commonEnds(before, after);
  const removedCount = before.length - head - tail;
  const addedCount = after.length - head - tail;
  if (removedCount > limit || addedCount > limit) return null;
  return { removed: before.slice(head, head + removedCount), added: after.slice(head, head + addedCount) };
}
