// The entry form's "Dodaj do celu": whether the goal picker is open, and paying the form's amount
// into the goal picked.
import { useCallback, useState } from 'react';
import { todayIso } from '../foundation/dates';
import { appAlertIfPresent } from '../foundation/dialogs';
import { emitAppEvent } from '../foundation/events';
import type { DashboardState } from '../ledger/useDashboardView';
import type { LedgerState } from '../ledger/useLedgerState';
import { addGoalContribution } from './goalContribution';
import type { GoalList } from './useGoalList';

export interface GoalContributionState {
  pickerOpen: boolean;
  openPicker(): void;
  closePicker(): void;
  /** Books the form's amount into the goal; the picker stays open when nothing was booked. */
  contribute(goalId: number): void;
}

export function useGoalContribution(
  ledger: Pick<LedgerState, 'entries' | 'setEntries' | 'store'>,
  dashboard: Pick<DashboardState, 'form' | 'updateForm'>,
  goalList: Pick<GoalList, 'goals' | 'setGoals' | 'saveGoals'>,
  clock: () => Date = () => new Date(),
): GoalContributionState {
  const [pickerOpen, setPickerOpen] = useState(false);

  const contribute = (goalId: number) => {
    const now = clock();
    const result = addGoalContribution({
      goalId,
      amountText: dashboard.form.amountText,
      desc: dashboard.form.desc,
      date: dashboard.form.date,
      entries: ledger.entries,
      goals: goalList.goals,
      now: now.getTime(),
      today: todayIso(now),
      saveEntriesWith: (list, alongside) => ledger.store.saveEntriesWith(list, alongside),
      saveGoals: goalList.saveGoals,
    });
    if (result.status === 'refused') {
      void appAlertIfPresent(result.message);
      return;
    }
    // A refused write was already announced; nothing changed.
    if (result.status === 'notStored') return;
    ledger.setEntries(result.entries);
    emitAppEvent('goals_sync');
    goalList.setGoals(result.goals);
    dashboard.updateForm({ amountText: '', desc: '' });
    setPickerOpen(false);
    void appAlertIfPresent(result.message);
  };

  return {
    pickerOpen,
    // The same functions in every render, so the entry form that holds "Dodaj do celu" is not
    // drawn again for them.
    openPicker: useCallback(() => setPickerOpen(true), []),
    closePicker: useCallback(() => setPickerOpen(false), []),
    contribute,
  };
}
