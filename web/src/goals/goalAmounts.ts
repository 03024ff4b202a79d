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

// A group is never changed once made, and a change of the entries makes new groups only for the
// goals it touched: the sum of every other goal is kept.
const sumOfGroup = new WeakMap<readonly unknown[], number>();
let summed = 0;

/** The signed sum of one goal's entries, in list order. */
function sumOf(group: readonly unknown[]): number {
  const kept = sumOfGroup.get(group);
  if (kept !== undefined) return kept;
  let sum = 0;
  for (const e of group) {
    const rec = e as Record<string, unknown>;
    const amount = summableNumber(rec.amount);
    sum += rec.type === 'expense' ? amount : -amount;
  }
  summed += group.length;
  sumOfGroup.set(group, sum);
  return sum;
}

// The benchmarks read from this mark what the recomputes have read so far.
const WALK_MARK = 'kestavo-goal-entries-read';

/** Notes what the recomputes have read: entries to keep the groups up to date, and entries summed. */
function noteWalk(): void {
  try {
    performance.clearMarks(WALK_MARK);
    performance.mark(WALK_MARK, { detail: { ...linkedEntries.work(), summed } });
  } catch {
    // Only the benchmarks miss it.
  }
}

/** The signed sum of the linked entries per goal id (as text). */
export function goalSums(entries: readonly unknown[]): Map<string, number> {
  const sums = new Map<string, number>();
  for (const [key, group] of linkedEntries.groups(entries)) sums.set(key, sumOf(group));
  noteWalk();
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
  const next = goals.map((g) => {
    if (!isRecord(g)) return g;
    const key = goalIdKey(g.id);
    const group = key === null ? undefined : groups.get(key);
    return { ...g, currentAmount: Math.max(0, group ? sumOf(group) : 0) };
  });
  noteWalk();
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
  const amount = Math.max(0, group ? sumOf(group) : 0);
  noteWalk();
  return goals.map((g) => (isRecord(g) && goalIdKey(g.id) === key ? { ...g, currentAmount: amount } : g));
}
