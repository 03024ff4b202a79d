// The workspace's modal dialogs, in their fixed order. The dialog host is always mounted; every
// other dialog only while it is open, so the start screen neither draws nor fetches them.
import type { BudgetsState } from '../budgets/useBudgets';
import { DialogHost } from '../foundation/DialogHost';
import { lazyComponent } from '../foundation/lazyComponent';
import type { GoalContributionState } from '../goals/useGoalContribution';
import type { GoalList } from '../goals/useGoalList';
import type { DashboardState } from '../ledger/useDashboardView';
import type { LedgerState } from '../ledger/useLedgerState';
import { AboutDialog } from '../updates/AboutDialog';
import type { AboutDialogState } from '../updates/useAboutDialog';
import { LOGO_URL } from './logo';

// Closed at start, so fetched after it (see lazyComponent); the dialog host stays at hand.
const { Component: TransferDialog } = lazyComponent(() => import('../budgets/TransferDialog').then((m) => m.TransferDialog));
const { Component: GoalPicker } = lazyComponent(() => import('../goals/GoalPicker').then((m) => m.GoalPicker));
const { Component: EntryEditDialog } = lazyComponent(() =>
  import('../ledger/EntryEditDialog').then((m) => m.EntryEditDialog),
);
const { Component: PresetDialog } = lazyComponent(() => import('../ledger/PresetDialog').then((m) => m.PresetDialog));

export interface WorkspaceDialogsProps {
  ledger: LedgerState;
  dashboard: DashboardState;
  budgets: BudgetsState;
  goalList: Pick<GoalList, 'goals'>;
  goalContribution: GoalContributionState;
  about: AboutDialogState;
}

export function WorkspaceDialogs({ ledger, dashboard, budgets, goalList, goalContribution, about }: WorkspaceDialogsProps) {
  return (
    <>
      <DialogHost />
      <AboutDialog open={about.open} onClose={about.close} cardRef={about.cardRef} logoUrl={LOGO_URL} />
      {budgets.transfers.dialog.open && (
        <TransferDialog
          transfers={budgets.transfers}
          accounts={budgets.accounts}
          activeAccountId={budgets.activeAccountId}
          entries={ledger.entries}
        />
      )}
      {goalContribution.pickerOpen && (
        <GoalPicker
          goals={goalList.goals}
          onPick={goalContribution.contribute}
          onCancel={goalContribution.closePicker}
        />
      )}
      {dashboard.editState && (
        <EntryEditDialog
          dashboard={dashboard}
          tags={ledger.tags}
          taxEntries={ledger.taxEntries}
          categories={ledger.categories}
        />
      )}
      {dashboard.presetDialog.editedDesc !== null && (
        <PresetDialog
          state={dashboard.presetDialog}
          onChange={dashboard.updatePresetDialog}
          onSave={dashboard.savePreset}
          onCancel={dashboard.closePresetDialog}
        />
      )}
    </>
  );
}
