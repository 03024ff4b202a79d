// A goal's saved amount follows from its linked entries: contributions (expenses) add,
// withdrawals (any other type) subtract, and only the whole sum is floored at 0, so a withdrawal
// beyond the saved amount is made up by later contributions first.
import { summableNumber } from '../foundation/storedNumber';
import { isRecord } from '../foundation/storedList';
import { createEntryIndex } from '../ledger/entryIndex';
import { goalIdKey, type Goal } from './goal';

// The entries of each goal: a recompute reads only the entries linked to a goal, and a change of
// the entries moves only the entries it changed.
const linkedEntries = createEntryIndex((e) => (isRecord(e) ? goalIdKey(e.linkedGoalId) : null));

// The benchmarks read from this mark what the recomputes have read so far.
const WALK_MARK = 'kestavo-goal-entries-read';
let summedSoFar = 0;

/** Notes what a recompute read: entries to keep the groups up to date, and entries summed. */
function noteWalk(summed: number): void {
  summedSoFar += summed;
  try {
    performance.clearMarks(WALK_MARK);
    performance.mark(WALK_MARK, { detail: { ...linkedEntries.work(), summed: summedSoFar } });
  } catch {
    // Only the benchmarks miss it.
  }
}

/** The signed sum of one goal's entries, in list order. */
function sumOf(group: readonly unknown[]): number {
  let sum = 0;
  for (const e of group) {
    const rec = e as Record<string, unknown>;
    const amount = summableNumber(rec.amount);
    sum += rec.type === 'expense' ? amount : -amount;
  }
  return sum;
}

/** The signed sum of the linked entries per goal id (as text). */
export function goalSums(entries: readonly unknown[]): Map<string, number> {
  const sums = new Map<string, number>();
  let summed = 0;
  for (const [key, group] of linkedEntries.groups(entries)) {
    sums.set(key, sumOf(group));
    summed += group.length;
  }
  noteWalk(summed);
  return sums;
}

/**
 * Every goal with `currentAmount` set to the larger of 0 and the sum of its entries; nothing else
 * of a goal changes. Entries that are not a list leave every goal at 0.
 */
export function recomputeGoalAmounts<G extends Pick<Goal, 'id' | 'currentAmount'>>(
  goals: readonly G[],
  entries: unknown,
): G[] {
  const groups = Array.isArray(entries) ? linkedEntries.groups(entries) : new Map<string, readonly unknown[]>();
  let summed = 0;
  const next = goals.map((g) => {
    if (!isRecord(g)) return g;
    const key = goalIdKey(g.id);
    const group = key === null ? undefined : groups.get(key);
    summed += group?.length ?? 0;
    return { ...g, currentAmount: Math.max(0, group ? sumOf(group) : 0) };
  });
  noteWalk(summed);
  return next;
}

/**
 * The list with one goal's saved amount set from the entries (the floored sum of those linked to
 * it), as after a contribution or withdrawal; the other goals stay the same records. Reads only
 * that goal's entries.
 */
export function withGoalAmountFromEntries<G extends Pick<Goal, 'id' | 'currentAmount'>>(
  goals: readonly G[],
  goalId: number,
  entries: readonly unknown[],
): G[] {
  const key = goalIdKey(goalId);
  if (key === null) return [...goals];
  const group = linkedEntries.groups(entries).get(key);
  noteWalk(group?.length ?? 0);
  const amount = Math.max(0, group ? sumOf(group) : 0);
  return goals.map((g) => (isRecord(g) && goalIdKey(g.id) === key ? { ...g, currentAmount: amount } : g));
}
