// The workspace's modal dialogs, in their fixed order. The dialog host is always mounted; every
// other dialog only while it is open.
import { DialogHost } from '../foundation/DialogHost';
import { EntryEditDialog } from '../ledger/EntryEditDialog';
import { PresetDialog } from '../ledger/PresetDialog';
import type { DashboardState } from '../ledger/useDashboardView';
import type { LedgerState } from '../ledger/useLedgerState';

export interface WorkspaceDialogsProps {
  ledger: LedgerState;
  dashboard: DashboardState;
}

export function WorkspaceDialogs({ ledger, dashboard }: WorkspaceDialogsProps) {
  return (
    <>
      <DialogHost />
      {/* The about dialog, the transfer dialog and the goal picker come here, in this order. */}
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
