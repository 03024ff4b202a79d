// The goals page's stored lists and the operations that change a goal's money from that page:
// recomputing every goal from the entries, funding a goal ("Zasil cel") and deleting a goal.
import { normalizeDate } from '../foundation/dates';
import { ENTRIES_KEY, GOAL_CUSTOM_COLORS_KEY, GOALS_KEY } from '../foundation/storageKeys';
import { defaultStorage } from '../foundation/storage';
import {
  createStoredList,
  parseSharedStoredText,
  readStoredArray,
  shareStoredValue,
  type StorageLike,
  type StoredList,
} from '../foundation/storedList';
import { guardedWrite } from '../foundation/writeGuard';
import { readsBackAsItself } from '../foundation/jsonExact';
import type { SavedColor } from '../foundation/records';
import { goalIdKey, mapKeepingSame, parseStoredGoals, withNormalizedDeadlines, type Goal } from './goal';
import { goalSums, recomputeGoalAmounts, withGoalAmountFromEntries } from './goalAmounts';
import { buildGoalEntry, fundingDescription, goalEntryDate, INVALID_AMOUNT_MESSAGE, readFundingAmount } from './goalEntry';
import { normalizeGoalColors } from './goalColors';
import { storedJsonText } from '../foundation/storedJson';

export function logGoals(...args: unknown[]): void {
  console.log(...args);
}

/**
 * The page's copy of `kstv.goals`; unreadable text stays in place until the user changes the list.
 * Its parse is shared with the application's copy, which re-reads the list as the page opens.
 */
export function createGoalsList(storage?: StorageLike): StoredList<Goal[]> {
  return createStoredList({
    key: GOALS_KEY,
    parse: (items) => withNormalizedDeadlines(parseStoredGoals(items)),
    fallback: () => [],
    storage,
    sharedParse: true,
  });
}

/** The saved goal colours; unreadable text stays in place until the user changes the list. */
export function createGoalColorsList(storage?: StorageLike): StoredList<SavedColor[]> {
  return createStoredList({
    key: GOAL_CUSTOM_COLORS_KEY,
    parse: (items) => normalizeGoalColors(items ?? []),
    fallback: () => [],
    storage,
  });
}

/**
 * The list the page stores: every deadline and start date in YYYY-MM-DD. The list itself when
 * every date is so already.
 */
export function goalsForStorage(goals: readonly Goal[]): Goal[] {
  return mapKeepingSame(goals, (g) => {
    const deadline = normalizeDate(g.deadline);
    const startDate = g.startDate === undefined ? undefined : normalizeDate(g.startDate);
    if (deadline === g.deadline && startDate === g.startDate) return g;
    const stored: Goal = { ...g, deadline };
    if (startDate !== undefined) stored.startDate = startDate;
    return stored;
  });
}

type EntriesRead = { state: 'unparsable' } | { state: 'ok'; value: unknown };

/** The stored entries as JSON (missing reads as an empty list). */
function readEntriesJson(storage: StorageLike | undefined): EntriesRead {
  try {
    if (!storage) return { state: 'unparsable' };
    const text = storage.getItem(ENTRIES_KEY);
    // the ledger has parsed this same text on the same budget_sync
    return { state: 'ok', value: text === null ? [] : parseSharedStoredText(ENTRIES_KEY, text) };
  } catch {
    return { state: 'unparsable' };
  }
}

/**
 * Sets every stored goal's saved amount from the stored entries and stores the list. Null (nothing
 * changed) when the goals cannot be read or the entries are not JSON; entries that are JSON but no
 * list leave every goal at 0.
 */
export function recomputeStoredGoals(
  goalsList: StoredList<Goal[]>,
  storage: StorageLike | undefined = defaultStorage(),
): Goal[] | null {
  const goalsRead = readStoredArray(storage, GOALS_KEY);
  if (goalsRead.state === 'unreadable') return null;
  const entries = readEntriesJson(storage);
  if (entries.state === 'unparsable') {
    console.error('[GoalsPage] budget_sync handler error', new Error(`${ENTRIES_KEY} cannot be read`));
    return null;
  }
  const goals = parseStoredGoals(goalsRead.state === 'ok' ? goalsRead.items : undefined);
  const next = withNormalizedDeadlines(recomputeGoalAmounts(goals, entries.value));
  logGoals('[GoalsPage] budget_sync sums:', Array.isArray(entries.value) ? Object.fromEntries(goalSums(entries.value)) : {});
  logGoals('[GoalsPage] budget_sync updated goals:', next);
  goalsList.save(goalsForStorage(next));
  return next;
}

/**
 * The goals as the page opens: the stored list with every saved amount set from the stored
 * entries, so an amount that drifted from its entries is put right. Entries that are no JSON
 * leave the stored amounts as they are.
 */
export function goalsAtOpening(
  goalsList: StoredList<Goal[]>,
  storage: StorageLike | undefined = defaultStorage(),
): Goal[] {
  // The list reads with its deadlines normalised already.
  const goals = goalsList.load();
  const entries = readEntriesJson(storage);
  if (entries.state === 'unparsable') return goals;
  return recomputeGoalAmounts(goals, entries.value);
}

export interface GoalsPageContext {
  storage: StorageLike | undefined;
  goalsList: StoredList<Goal[]>;
  /** The page's list as last drawn. */
  goals: readonly Goal[];
  setGoals(goals: Goal[]): void;
  emitGoalsSync(): void;
  emitBudgetSync(): void;
  now: number;
  today: string;
}

export type AddToGoalResult =
  | { status: 'badAmount'; message: string }
  /** Nothing was stored: the entries could not be read, or their write was refused. */
  | { status: 'notStored' }
  | { status: 'done' };

/**
 * "Zasil cel": books a contribution (or, for a negative amount, a withdrawal) into the stored
 * entries, then sets the goal's amount from the entries. The entries go first, so a refused write leaves the goal
 * as it was; `budget_sync` then has every holder re-read, the page recomputing every goal.
 */
export function addToGoal(ctx: GoalsPageContext, goalId: number, amountText: string): AddToGoalResult {
  const value = readFundingAmount(amountText);
  if (value === null) return { status: 'badAmount', message: INVALID_AMOUNT_MESSAGE };
  logGoals('[GoalsPage] addToGoal start', goalId, value);

  // The records the ledger and the goals hold already, so only the new entry is new to them.
  const stored = readStoredArray(ctx.storage, ENTRIES_KEY, true);
  if (stored.state === 'unreadable') {
    // Writing now would replace entries that cannot be read.
    console.error('[GoalsPage] addToGoal error', new Error(`${ENTRIES_KEY} cannot be read`));
    return { status: 'notStored' };
  }
  const key = goalIdKey(goalId);
  const storedGoals = readStoredArray(ctx.storage, GOALS_KEY);
  const goal =
    (storedGoals.state === 'ok' ? parseStoredGoals(storedGoals.items) : []).find((g) => goalIdKey(g.id) === key) ??
    ctx.goals.find((g) => goalIdKey(g.id) === key);
  const entry = buildGoalEntry({
    id: ctx.now,
    goalId,
    signedValue: value,
    desc: fundingDescription(goal, value < 0),
    date: goalEntryDate(ctx.today, goal, ctx.today),
    today: ctx.today,
  });
  const entries = [entry, ...(stored.state === 'ok' ? stored.items : [])];
  const text = storedJsonText(entries);
  if (!guardedWrite(ENTRIES_KEY, text, ctx.storage)) return { status: 'notStored' };
  // The rest is the stored list as read, so the whole list is what its text reads as.
  if (readsBackAsItself(entry)) shareStoredValue(ENTRIES_KEY, text, entries);

  const moved = withGoalAmountFromEntries(ctx.goals, goalId, entries);
  ctx.goalsList.save(goalsForStorage(moved));
  ctx.emitGoalsSync();
  ctx.setGoals(moved);
  logGoals('[GoalsPage] goals updated (local)', moved);

  // The page's own handler recomputes every goal from the entries right here.
  ctx.emitBudgetSync();
  if (!ctx.goalsList.needsRetry()) {
    const reread = readStoredArray(ctx.storage, GOALS_KEY);
    if (reread.state === 'ok') ctx.setGoals(withNormalizedDeadlines(parseStoredGoals(reread.items)));
  }
  return { status: 'done' };
}

export const DELETE_GOAL_QUESTION = 'Czy na pewno chcesz usunąć ten cel?';

/**
 * Deletes a goal (the user has confirmed) and then every entry linked to it. When the goals cannot
 * be stored, the entries stay too: a goal without its entries would lose its money for good.
 */
export function deleteGoal(ctx: GoalsPageContext, goalId: number): boolean {
  const key = goalIdKey(goalId);
  const storedGoals = readStoredArray(ctx.storage, GOALS_KEY);
  const source = storedGoals.state === 'ok' ? parseStoredGoals(storedGoals.items) : ctx.goals;
  const rest = withNormalizedDeadlines(source.filter((g) => goalIdKey(g.id) !== key));
  if (!ctx.goalsList.save(goalsForStorage(rest))) return false;
  ctx.setGoals(rest);
  ctx.emitGoalsSync();

  const stored = readStoredArray(ctx.storage, ENTRIES_KEY, true);
  if (stored.state === 'unreadable') {
    console.error('[GoalsPage] deleteGoal entries error', new Error(`${ENTRIES_KEY} cannot be read`));
    return true;
  }
  if (stored.state === 'missing') return true;
  const kept = stored.items.filter(
    (e) => !(typeof e === 'object' && e !== null && goalIdKey((e as { linkedGoalId?: unknown }).linkedGoalId) === key),
  );
  const text = storedJsonText(kept);
  if (guardedWrite(ENTRIES_KEY, text, ctx.storage)) {
    shareStoredValue(ENTRIES_KEY, text, kept);
    ctx.emitBudgetSync();
  }
  return true;
}
