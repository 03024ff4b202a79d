// The application's copy of the active budget's goals, for the entry form's goal picker: read at
// mount, re-read on `goals_sync`, and the two changes made outside the goals page (a contribution
// from the entry form, and the recomputation after a goal entry was deleted in the history).
import { useMemo, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { onAppEvent } from '../foundation/events';
import type { Entry } from '../foundation/records';
import { defaultStorage, type StorageLike } from '../foundation/storage';
import { GOALS_KEY } from '../foundation/storageKeys';
import { createStoredList, readStoredArray, type StoredList } from '../foundation/storedList';
import { guardedWrite } from '../foundation/writeGuard';
import { parseStoredGoals, type Goal } from './goal';
import { recomputeGoalAmounts } from './goalAmounts';
import { storedJsonText } from '../foundation/storedJson';

export interface GoalList {
  goals: Goal[];
  setGoals: Dispatch<SetStateAction<Goal[]>>;
  /** The `goals_sync` listener of the start-up order; returns its removal. */
  listenForGoalsSync(): () => void;
  /** Stores the list (false when refused); unreadable stored goals are set aside first. */
  saveGoals(goals: Goal[]): boolean;
  /**
   * After a goal entry was deleted in the history: every stored goal's saved amount from the
   * entries left, stored. True when stored (the caller then announces `goals_sync`).
   */
  recomputeAfterEntryDeleted(entriesLeft: readonly Entry[]): boolean;
}

/** The application's copy of `kstv.goals`; its parse is shared with the goals page's copy. */
export function createAppGoalsList(storage?: StorageLike): StoredList<Goal[]> {
  return createStoredList({
    key: GOALS_KEY,
    parse: (items) => parseStoredGoals(items),
    fallback: () => [],
    storage,
    sharedParse: true,
  });
}

/** True when both lists hold the very same records in the same order. */
function sameRecords(a: readonly Goal[], b: readonly Goal[]): boolean {
  return a.length === b.length && a.every((goal, i) => goal === b[i]);
}

/** True when both lists store as the same text. */
function sameGoals(a: readonly Goal[], b: readonly Goal[]): boolean {
  return sameRecords(a, b) || JSON.stringify(a) === JSON.stringify(b);
}

/**
 * The goals with the amounts the entries give them; null (nothing written) when the stored goals
 * cannot be read. No other field of a goal changes.
 */
export function recomputeGoalsAfterDeletion(
  entriesLeft: readonly Entry[],
  storage: StorageLike | undefined = defaultStorage(),
): { goals: Goal[]; stored: boolean } | null {
  const read = readStoredArray(storage, GOALS_KEY);
  if (read.state === 'unreadable') {
    console.error('[delTx] recompute goals error', new Error(`${GOALS_KEY} cannot be read`));
    return null;
  }
  const goals = recomputeGoalAmounts(parseStoredGoals(read.state === 'ok' ? read.items : undefined), entriesLeft);
  return { goals, stored: guardedWrite(GOALS_KEY, storedJsonText(goals), storage) };
}

export interface GoalListOptions {
  storage?: StorageLike;
  /** Called after the goals were re-read on `goals_sync`. */
  onReloaded?: () => void;
}

export function useGoalList(options: GoalListOptions = {}): GoalList {
  const [storage] = useState(() => options.storage ?? defaultStorage());
  const [list] = useState(() => createAppGoalsList(storage));
  const [goals, setGoals] = useState<Goal[]>(() => list.load());
  const onReloaded = useRef(options.onReloaded);
  onReloaded.current = options.onReloaded;

  // Stable across renders, so the start-up step subscribes once.
  const operations = useMemo(
    () => ({
      listenForGoalsSync: () =>
        onAppEvent('goals_sync', () => {
          const reloaded = list.reload();
          if (!reloaded) return;
          // The goals page announces every write, the first showing's included; an unchanged list
          // need not redraw the application. A text the page did not rewrite gives the records
          // this list holds already (the parse is shared), so thousands of goals are not compared
          // as text.
          setGoals((current) => (sameGoals(current, reloaded) ? current : reloaded));
          onReloaded.current?.();
        }),
      saveGoals: (next: Goal[]) => list.save(next),
      recomputeAfterEntryDeleted: (entriesLeft: readonly Entry[]) =>
        recomputeGoalsAfterDeletion(entriesLeft, storage)?.stored ?? false,
    }),
    [list, storage],
  );
  return { goals, setGoals, ...operations };
}
