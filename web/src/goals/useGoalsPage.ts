// State of the goals page while it is shown: its own copy of the goals and saved colours, the
// add and edit forms, funding, search and the statistics' choice, with the writes and events
// that keep storage and the ledger in step.
import { displayText } from '../foundation/plainValues';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { appAlertIfPresent, appConfirmDeleteIfPresent } from '../foundation/dialogs';
import { normalizeDate, todayIso } from '../foundation/dates';
import { useSystemColorPicker } from '../foundation/ColorChooser';
import { emitAppEvent, onAppEvent } from '../foundation/events';
import { GOALS_KEY } from '../foundation/storageKeys';
import { useSyncedStoredList } from '../foundation/useSyncedStoredList';
import { addSavedColor, deleteSavedColorQuestion, removeSavedColor } from '../tags/tagPageRules';
import { defaultStorage, type StorageLike } from '../foundation/storage';
import type { SavedColor } from '../foundation/records';
import { DEFAULT_GOAL_COLOR, GOAL_COLORS, type Goal } from './goal';
import { normalizeGoalColors, normalizeHexColor } from './goalColors';
import {
  chosenGoals,
  defaultDeadline,
  editedGoal,
  newGoal,
  readGoalForm,
  searchGoals,
  type GoalFormFields,
  type StatisticsChoice,
} from './goalsPageRules';
import {
  addToGoal as addToGoalOperation,
  createGoalColorsList,
  createGoalsList,
  DELETE_GOAL_QUESTION,
  deleteGoal as deleteGoalOperation,
  goalsAtOpening,
  goalsForStorage,
  logGoals,
  recomputeStoredGoals,
  type GoalsPageContext,
} from './goalsStore';
import { createGoalsSyncSender } from './goalsSync';

/** Which form a colour chosen in the system picker goes to: the add form, or the goal being edited. */
export type GoalColorTarget = 'new' | number;

export interface GoalEditFields extends GoalFormFields {
  id: number;
}

export interface GoalsPageOptions {
  storage?: StorageLike;
  /** Clock of the page (tests pin it). */
  now?: () => Date;
}

function alert(message: string): void {
  void appAlertIfPresent(message);
}

function sameColor(a: string, b: string): boolean {
  return a.toLowerCase() === b.toLowerCase();
}

export function useGoalsPage(options: GoalsPageOptions = {}) {
  const [storage] = useState(() => options.storage ?? defaultStorage());
  const clock = options.now ?? (() => new Date());
  const [goalsList] = useState(() => createGoalsList(storage));
  const [sync] = useState(() => createGoalsSyncSender());

  const [goals, setGoals] = useState<Goal[]>(() => goalsAtOpening(goalsList, storage));
  const [savedColors, setSavedColors] = useSyncedStoredList(
    () => createGoalColorsList(storage),
    'goal_custom_colors_sync',
    normalizeGoalColors,
  );
  const [query, setQuery] = useState('');
  const [choice, setChoice] = useState<StatisticsChoice>('all');
  const [form, setForm] = useState<GoalFormFields>(() => {
    const now = clock();
    return { name: '', target: '', deadline: defaultDeadline(now), startDate: todayIso(now), color: DEFAULT_GOAL_COLOR };
  });
  const [editing, setEditing] = useState<GoalEditFields | null>(null);
  const [funding, setFunding] = useState<{ id: number; text: string } | null>(null);
  const [pendingColor, setPendingColor] = useState<string | null>(null);

  const latest = useRef(goals);
  latest.current = goals;

  // Every change of the list, the first showing included, is stored and announced.
  useEffect(() => {
    logGoals(
      '[GoalsPage] effect [goals] writing to LS:',
      goals.map((g) => ({ id: g.id, deadline: g.deadline })),
    );
    goalsList.save(goalsForStorage(goals));
    sync.emit();
  }, [goals, goalsList, sync]);

  useEffect(() => {
    const offGoals = onAppEvent('goals_sync', () => {
      if (sync.isOwnSend()) {
        logGoals('[GoalsPage] goals_sync ignored (local emit)');
        return;
      }
      try {
        logGoals('[GoalsPage] goals_sync handler reading LS raw:', storage?.getItem(GOALS_KEY) ?? null);
      } catch {
        // Only the log line needs the raw text.
      }
      // Unreadable text leaves the list as it is; the next change sets that text aside first.
      const reloaded = goalsList.reload();
      if (reloaded) setGoals(reloaded);
    });
    const offBudget = onAppEvent('budget_sync', () => {
      try {
        const next = recomputeStoredGoals(goalsList, storage);
        if (next) setGoals(next);
      } catch (error) {
        console.error('[GoalsPage] budget_sync handler error', error);
      }
    });
    return () => {
      offGoals();
      offBudget();
    };
  }, [goalsList, storage, sync]);

  const statistics = useMemo(() => chosenGoals(goals, choice), [goals, choice]);
  useEffect(() => {
    if (statistics.choice !== choice) setChoice(statistics.choice);
  }, [statistics.choice, choice]);

  const shownGoals = useMemo(() => searchGoals(goals, query), [goals, query]);

  const context = (): GoalsPageContext => ({
    storage,
    goalsList,
    goals: latest.current,
    setGoals: (next) => {
      latest.current = next;
      setGoals(next);
    },
    emitGoalsSync: () => sync.emit(),
    emitBudgetSync: () => emitAppEvent('budget_sync'),
    now: clock().getTime(),
    today: todayIso(clock()),
  });

  const addGoal = () => {
    const read = readGoalForm(form);
    if (!read.ok) return alert(read.message);
    const now = clock();
    setGoals((list) => [newGoal(read.fields, now.getTime(), todayIso(now)), ...list]);
    setForm({ name: '', target: '', deadline: '', startDate: '', color: DEFAULT_GOAL_COLOR });
  };

  const startEdit = (goal: Goal) => {
    logGoals('[GoalsPage] startEditGoal', goal);
    setEditing({
      id: goal.id,
      name: displayText(goal.name),
      target: displayText(goal.targetAmount),
      deadline: normalizeDate(goal.deadline),
      startDate: normalizeDate(goal.startDate),
      color: displayText(goal.color, DEFAULT_GOAL_COLOR),
    });
  };

  const saveEdit = () => {
    if (!editing) return;
    logGoals('[GoalsPage] saveEditGoal before', {
      goalId: editing.id,
      editName: editing.name,
      editTarget: editing.target,
      editDeadline: editing.deadline,
      editStartDate: editing.startDate,
      editColor: editing.color,
    });
    const read = readGoalForm(editing);
    if (!read.ok) return alert(read.message);
    const next = latest.current.map((g) => (g.id === editing.id ? editedGoal(g, read.fields) : g));
    const stored = goalsForStorage(next);
    if (goalsList.save(stored)) {
      logGoals(
        '[GoalsPage] saveEditGoal wrote to LS:',
        stored.map((g) => ({ id: g.id, deadline: g.deadline, startDate: g.startDate })),
      );
    } else {
      console.error('[GoalsPage] saveEditGoal write LS error', new Error('the storage refused the goals'));
    }
    sync.emit();
    latest.current = next;
    setGoals(next);
    logGoals('[GoalsPage] saveEditGoal after setGoals', next);
    setEditing(null);
  };

  const cancelEdit = () => setEditing(null);

  const openFunding = (id: number) => setFunding({ id, text: '' });
  const closeFunding = () => setFunding(null);

  const fund = () => {
    if (!funding) return;
    const result = addToGoalOperation(context(), funding.id, funding.text);
    if (result.status === 'badAmount') return alert(result.message);
    setFunding(null);
  };

  const removeGoal = async (id: number) => {
    const confirmed = await appConfirmDeleteIfPresent(DELETE_GOAL_QUESTION);
    if (!confirmed) return;
    deleteGoalOperation(context(), id);
  };

  // A colour the system picker chose goes to the form it was opened for, and waits to be saved;
  // once the picker reports its final choice, later input events go nowhere.
  const pickerTarget = useRef<GoalColorTarget | null>(null);
  const openSystemPicker = useSystemColorPicker((picked, done) => {
    const target = pickerTarget.current;
    if (target === null) return;
    const color = normalizeHexColor(picked);
    setPendingColor(color);
    if (target === 'new') setForm((f) => ({ ...f, color }));
    else setEditing((e) => (e && e.id === target ? { ...e, color } : e));
    if (done) pickerTarget.current = null;
  });
  const openColorPicker = (target: GoalColorTarget, anchor: HTMLElement, current: string) => {
    pickerTarget.current = target;
    openSystemPicker(anchor, current || '#000000');
  };

  const addPendingColor = (target: GoalColorTarget) => {
    if (!pendingColor) return;
    logGoals('[GoalsPage] addPendingColor', pendingColor, 'forEdit=', target);
    const color = pendingColor;
    setSavedColors((list) => addSavedColor(list, color));
    if (target === 'new') setForm((f) => ({ ...f, color }));
    else setEditing((e) => (e ? { ...e, color } : e));
    setPendingColor(null);
  };

  const deleteSavedColor = async (color: SavedColor) => {
    const confirmed = await appConfirmDeleteIfPresent(deleteSavedColorQuestion(color));
    if (!confirmed) return;
    setSavedColors((list) => removeSavedColor(list, color.value));
    const fallback = GOAL_COLORS[0].value;
    setForm((f) => (sameColor(f.color, color.value) ? { ...f, color: fallback } : f));
    setEditing((e) => (e && sameColor(e.color, color.value) ? { ...e, color: fallback } : e));
  };

  return {
    goals,
    shownGoals,
    savedColors,
    query,
    setQuery: useCallback((q: string) => setQuery(q), []),
    choice: statistics.choice,
    setChoice,
    statisticsGoals: statistics.goals,
    form,
    updateForm: (change: Partial<GoalFormFields>) => setForm((f) => ({ ...f, ...change })),
    addGoal,
    editing,
    updateEdit: (change: Partial<GoalFormFields>) => setEditing((e) => (e ? { ...e, ...change } : e)),
    startEdit,
    saveEdit,
    cancelEdit,
    funding,
    openFunding,
    closeFunding,
    setFundingText: (text: string) => setFunding((f) => (f ? { ...f, text } : f)),
    fund,
    removeGoal,
    pendingColor,
    openColorPicker,
    addPendingColor,
    deleteSavedColor,
    now: clock,
  };
}

export type GoalsPageState = ReturnType<typeof useGoalsPage>;
