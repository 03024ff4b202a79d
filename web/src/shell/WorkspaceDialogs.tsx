// The workspace's modal dialogs, in their fixed order. The dialog host is always mounted; every
// other dialog only while it is open.
import { TransferDialog } from '../budgets/TransferDialog';
import type { BudgetsState } from '../budgets/useBudgets';
import { DialogHost } from '../foundation/DialogHost';
import { GoalPicker } from '../goals/GoalPicker';
import type { GoalContributionState } from '../goals/useGoalContribution';
import type { GoalList } from '../goals/useGoalList';
import { EntryEditDialog } from '../ledger/EntryEditDialog';
import { PresetDialog } from '../ledger/PresetDialog';
import type { DashboardState } from '../ledger/useDashboardView';
import type { LedgerState } from '../ledger/useLedgerState';
import { AboutDialog } from '../updates/AboutDialog';
import type { AboutDialogState } from '../updates/useAboutDialog';
import { LOGO_URL } from './logo';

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
      <TransferDialog
        transfers={budgets.transfers}
        accounts={budgets.accounts}
        activeAccountId={budgets.activeAccountId}
        entries={ledger.entries}
      />
      {goalContribution.pickerOpen && (
        <GoalPicker
          goals={goalList.goals}
          onPick={goalContribution.contribute}
          onCancel={goalContribution.closePicker}
        />
      )}
      <EntryEditDialog
        dashboard={dashboard}
        tags={ledger.tags}
        taxEntries={ledger.taxEntries}
        categories={ledger.categories}
      />
      <PresetDialog
        state={dashboard.presetDialog}
        onChange={dashboard.updatePresetDialog}
        onSave={dashboard.savePreset}
        onCancel={dashboard.closePresetDialog}
      />
    </>
  );
}
