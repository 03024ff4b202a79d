// A small host for component tests: the ledger, the budget view and its dialogs, as the
// application wires them, plus a switch to the tag page.
import { useState } from 'react';
import { TagManager } from '../tags/TagManager';
import { BudgetView } from './BudgetView';
import { EntryEditDialog } from './EntryEditDialog';
import { MonthNavigation } from './MonthNavigation';
import { PresetDialog } from './PresetDialog';
import { useBudgetView } from './useBudgetView';
import { useLedgerEffects, useLedgerState, type LedgerState } from './useLedgerState';

export interface LedgerTestAppProps {
  onLedger?: (ledger: LedgerState) => void;
}

export function LedgerTestApp({ onLedger }: LedgerTestAppProps) {
  const ledger = useLedgerState();
  useLedgerEffects(ledger);
  const budget = useBudgetView(ledger);
  const [view, setView] = useState<'budget' | 'tags'>('budget');
  onLedger?.(ledger);
  return (
    <div>
      <button type="button" onClick={() => setView(view === 'budget' ? 'tags' : 'budget')}>
        przełącz widok
      </button>
      <EntryEditDialog budget={budget} tags={ledger.tags} taxEntries={ledger.taxEntries} categories={ledger.categories} />
      <PresetDialog
        state={budget.presetDialog}
        onChange={budget.updatePresetDialog}
        onSave={budget.savePreset}
        onCancel={budget.closePresetDialog}
      />
      <MonthNavigation viewedMonth={budget.viewedMonth} onStep={budget.stepMonth} />
      {view === 'budget' ? (
        <BudgetView ledger={ledger} budget={budget} />
      ) : (
        <TagManager
          tags={ledger.tags}
          txs={ledger.entries}
          onTagsChange={ledger.setTags}
          onTagEdit={ledger.renameTag}
          onTagDelete={ledger.deleteTag}
        />
      )}
    </div>
  );
}
