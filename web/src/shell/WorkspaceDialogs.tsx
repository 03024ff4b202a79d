// The workspace's modal dialogs, in their fixed order. The dialog host is always mounted; every
// other dialog only while it is open.
import { TransferDialog } from '../budgets/TransferDialog';
import type { BudgetsState } from '../budgets/useBudgets';
import { DialogHost } from '../foundation/DialogHost';
import { EntryEditDialog } from '../ledger/EntryEditDialog';
import { PresetDialog } from '../ledger/PresetDialog';
import type { DashboardState } from '../ledger/useDashboardView';
import type { LedgerState } from '../ledger/useLedgerState';

export interface WorkspaceDialogsProps {
  ledger: LedgerState;
  dashboard: DashboardState;
  budgets: BudgetsState;
}

export function WorkspaceDialogs({ ledger, dashboard, budgets }: WorkspaceDialogsProps) {
  return (
    <>
      <DialogHost />
      {/* The about dialog comes here. */}
      <TransferDialog
        transfers={budgets.transfers}
        accounts={budgets.accounts}
        activeAccountId={budgets.activeAccountId}
        entries={ledger.entries}
      />
      {/* The goal picker comes here. */}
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
