import type { ReactNode } from 'react';
import { EntryForm } from './EntryForm';
import { HistoryCard, type HistoryActions } from './HistoryCard';
import type { BudgetView as BudgetViewState } from './useBudgetView';
import type { LedgerState } from './useLedgerState';

export interface BudgetViewProps extends Partial<Pick<HistoryActions, 'onTransferEdit' | 'onTransferUndo'>> {
  ledger: Pick<LedgerState, 'tags' | 'deleteEntry'>;
  budget: BudgetViewState;
  /** The month statistics column. */
  statistics?: ReactNode;
}

/** The "budget" view: entry form and month history on the left, statistics on the right. */
export function BudgetView({ ledger, budget, statistics, onTransferEdit, onTransferUndo }: BudgetViewProps) {
  return (
    <div className="grid gap-6 lg:grid-cols-3 h-[calc(100vh-100px)] px-1">
      <div className="lg:col-span-2 flex flex-col gap-6 min-h-0">
        <EntryForm budget={budget} tags={ledger.tags} />
        <HistoryCard
          budget={budget}
          tags={ledger.tags}
          onEdit={budget.openEntryEdit}
          onDelete={ledger.deleteEntry}
          onTransferEdit={onTransferEdit}
          onTransferUndo={onTransferUndo}
        />
      </div>
      <div className="space-y-6">{statistics}</div>
    </div>
  );
}

export default BudgetView;
