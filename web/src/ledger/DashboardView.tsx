import type { ReactNode } from 'react';
import { EntryForm } from './EntryForm';
import { HistoryCard, type HistoryActions } from './HistoryCard';
import type { DashboardState } from './useDashboardView';
import type { LedgerState } from './useLedgerState';

export interface DashboardViewProps extends Partial<Pick<HistoryActions, 'onTransferEdit' | 'onTransferUndo'>> {
  ledger: Pick<LedgerState, 'tags' | 'deleteEntry'>;
  dashboard: DashboardState;
  /** The month statistics column. */
  statistics?: ReactNode;
  /** The entry form's button into the transfer dialog. */
  transferButton?: ReactNode;
  /** The entry form's "Dodaj do celu". */
  onAddToGoal?: () => void;
}

/** The dashboard (view id "budget"): entry form and month history on the left, statistics on the right. */
export function DashboardView({
  ledger,
  dashboard,
  statistics,
  transferButton,
  onAddToGoal,
  onTransferEdit,
  onTransferUndo,
}: DashboardViewProps) {
  return (
    <div className="grid gap-6 lg:grid-cols-3 h-[calc(100vh-100px)] px-1">
      <div className="lg:col-span-2 flex flex-col gap-6 min-h-0">
        <EntryForm
          form={dashboard.form}
          updateForm={dashboard.updateForm}
          addEntry={dashboard.addEntry}
          quickAdd={dashboard.quickAdd}
          editPreset={dashboard.editPreset}
          tags={ledger.tags}
          transferButton={transferButton}
          onAddToGoal={onAddToGoal}
        />
        <HistoryCard
          dashboard={dashboard}
          tags={ledger.tags}
          onEdit={dashboard.openEntryEdit}
          onDelete={ledger.deleteEntry}
          onTransferEdit={onTransferEdit}
          onTransferUndo={onTransferUndo}
        />
      </div>
      <div className="space-y-6">{statistics}</div>
    </div>
  );
}

export default DashboardView;
