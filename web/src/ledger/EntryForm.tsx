import { memo, type ReactNode } from 'react';
import { DateInput } from '../foundation/DateInput';
import { TagMultiSelect } from '../tags/TagMultiSelect';
import { QuickDescriptionPicker } from './QuickDescriptionPicker';
import type { DashboardState } from './useDashboardView';
import { type Tag } from '../foundation/records';

// Every prop keeps its identity while what it stands for is unchanged (the callbacks are stable,
// the button element is kept by the budgets), so a month switch, an edit or a deletion leaves
// the form as it is.
export interface EntryFormProps extends Pick<DashboardState, 'form' | 'updateForm' | 'addEntry' | 'quickAdd' | 'editPreset'> {
  tags: readonly Tag[];
  /** The button into the transfer dialog, beside the tag picker (drawn by the budgets). */
  transferButton?: ReactNode;
  /** Opens the goal picker ("Dodaj do celu"); the goals are a layer above the ledger. */
  onAddToGoal?: () => void;
}

const SERIES_HINT =
  'Przed każdą kwotą wpisz + (przychód) lub - (wydatek). Opis, data i pozostałe ustawienia będą wspólne dla serii. Kliknij \u201EDodaj przychód\u201D lub \u201EDodaj wydatek\u201D, aby zapisać ją.';

/** "Dodaj transakcja": one income or expense at a time, or a whole +/- series. */
export const EntryForm = memo(function EntryForm({
  form,
  updateForm,
  addEntry,
  quickAdd,
  editPreset,
  tags,
  transferButton,
  onAddToGoal,
}: EntryFormProps) {
  const series = form.seriesMode;
  return (
    <div className="card p-5 entry-form-card">
      <h2 className="text-lg font-extrabold">Dodaj transakcję</h2>
      <div className="mt-4 grid gap-3 md:grid-cols-3">
        <input
          className="input"
          inputMode={series ? 'text' : 'decimal'}
          aria-label={series ? 'Seria kwot transakcji' : 'Kwota transakcji'}
          placeholder={series ? 'Np. +2-5+1-6' : 'Kwota np. 123.45'}
          value={series ? form.seriesText : form.amountText}
          onChange={(event) =>
            updateForm(series ? { seriesText: event.target.value } : { amountText: event.target.value })
          }
        />
        <QuickDescriptionPicker
          value={form.desc}
          onChange={(desc) => updateForm({ desc })}
          onRequestQuickAdd={quickAdd}
          onEditPreset={editPreset}
        />
        <DateInput ariaLabel="Data" value={form.date} onChange={(change) => updateForm({ date: change.target.value })} />
      </div>
      <div className="mt-3 flex flex-wrap items-center gap-3">
        <label className="batch-mode-toggle flex items-center gap-2 text-sm">
          <input
            type="checkbox"
            checked={series}
            onChange={(event) => updateForm({ seriesMode: event.target.checked })}
          />
          Tryb wielokrotny
        </label>
        <TagMultiSelect
          className="entry-form-tags"
          tags={tags}
          value={form.tags}
          onChange={(names) => updateForm({ tags: names })}
        />
        {transferButton}
      </div>
      {series && <p className="entry-form-hint mt-2 text-xs">{SERIES_HINT}</p>}
      <div className="mt-4 flex flex-wrap gap-3">
        <button type="button" className="btn btn-green btn-transaction-size" onClick={() => addEntry('income')}>
          Dodaj przychód
        </button>
        <button
          type="button"
          className="btn btn-red btn-expense-action btn-transaction-size"
          onClick={() => addEntry('expense')}
        >
          Dodaj wydatek
        </button>
        {onAddToGoal && (
          <button type="button" className="btn btn-ghost btn-add-goal btn-transaction-size" onClick={onAddToGoal}>
            Dodaj do celu
          </button>
        )}
      </div>
    </div>
  );
});

export default EntryForm;
