import { useRef } from 'react';
import { evaluateAmountExpression } from '../foundation/amounts';
import { ExpressionResultHint } from '../foundation/ExpressionResultHint';
import { useModalFocus } from '../foundation/useModalFocus';
import { canSavePresetDialog, type PresetDialogState } from './quickDescriptions';

export interface PresetDialogProps {
  state: PresetDialogState;
  onChange: (change: Partial<PresetDialogState>) => void;
  onSave: () => void;
  onCancel: () => void;
}

/** "Nowa transakcja": saves a description, optionally with the amount a later click adds. */
export function PresetDialog({ state, onChange, onSave, onCancel }: PresetDialogProps) {
  const backdropRef = useRef<HTMLDivElement>(null);
  const amountRef = useRef<HTMLInputElement>(null);
  // The amount field first; while it is disabled ("Bez kwoty") the first field.
  useModalFocus(backdropRef, { open: state.editedDesc !== null, initialFocus: () => amountRef.current });
  if (state.editedDesc === null) return null;
  const noAmount = state.type === 'none';
  return (
    <div ref={backdropRef} className="preset-dialog-backdrop fixed inset-0 z-50 flex items-center justify-center bg-black/60">
      <div className="card preset-dialog p-5" role="dialog" aria-modal="true" aria-labelledby="preset-dialog-title">
        <h2 id="preset-dialog-title" className="text-lg font-extrabold">
          Nowa transakcja
        </h2>
        <label className="mt-3 block text-sm">
          Opis:
          <input
            className="input mt-1 w-full"
            placeholder={state.editedDesc}
            value={state.descText || state.editedDesc}
            onChange={(event) => onChange({ descText: event.target.value })}
          />
        </label>
        <input
          className="input mt-3 w-full"
          ref={amountRef}
          inputMode="decimal"
          aria-label="Kwota opisu"
          placeholder={noAmount ? 'Bez kwoty' : 'Kwota (opcjonalnie, np. 123.45)'}
          disabled={noAmount}
          value={state.amountText}
          onChange={(event) => onChange({ amountText: event.target.value })}
        />
        {!noAmount && <ExpressionResultHint evaluation={evaluateAmountExpression(state.amountText)} />}
        <div className="mt-3 flex gap-2">
          <button
            type="button"
            className={`btn ${state.type === 'expense' ? 'btn-red' : 'btn-ghost'}`}
            onClick={() => onChange({ type: 'expense' })}
          >
            Wydatek
          </button>
          <button
            type="button"
            className={`btn ${state.type === 'income' ? 'btn-green' : 'btn-ghost'}`}
            onClick={() => onChange({ type: 'income' })}
          >
            Przychód
          </button>
          <button
            type="button"
            className={`btn ${noAmount ? 'btn-green' : 'btn-ghost'}`}
            onClick={() => onChange({ type: 'none', amountText: '' })}
          >
            Bez kwoty
          </button>
        </div>
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={onCancel}>
            Anuluj
          </button>
          <button type="button" className="btn btn-green" disabled={!canSavePresetDialog(state)} onClick={onSave}>
            Zapisz opis
          </button>
        </div>
      </div>
    </div>
  );
}

export default PresetDialog;
