import { Trash2 } from 'lucide-react';
import { useEffect, useMemo, useRef, type RefObject } from 'react';
import { signedMoneyText } from '../foundation/signedMoney';
import { DateInput } from '../foundation/DateInput';
import { Dropdown } from '../foundation/Dropdown';
import { TagMultiSelect } from '../tags/TagMultiSelect';
import {
  acceptAmountInput,
  canAddRelated,
  canSaveEdit,
  isSeriesParentEdit,
  relatedBalance,
  relatedCount,
  relatedSectionOffered,
  seriesBalance,
  type EntryEditFields,
  type EntryEditState,
  type RelatedDraft,
} from './editDialog';
import { trapEditDialogFocus } from './editDialogFocus';
import { createCategoryMatcher } from './legacyCategory';
import { QuickDescriptionPicker } from './QuickDescriptionPicker';
import type { DashboardState } from './useDashboardView';
import { type EntryType, type LegacyCategory, type Tag, type TaxEntry } from '../foundation/records';

export interface EntryEditDialogProps {
  dashboard: Pick<DashboardState, 'editState' | 'updateEdit' | 'addRelated' | 'addRelatedSeries' | 'saveEdit' | 'cancelEdit'>;
  tags: readonly Tag[];
  taxEntries: readonly TaxEntry[];
  categories: readonly LegacyCategory[];
}

const TYPE_ITEMS = [
  { key: 'income', text: 'Przychód' },
  { key: 'expense', text: 'Wydatek' },
];

function signedBalance(value: number): string {
  return signedMoneyText(value, 'balance');
}

/** The dialog's own effect: the keyboard focus trap, for as long as it is open. */
function useDialogKeyboard(cardRef: RefObject<HTMLDivElement | null>) {
  useEffect(() => {
    const card = cardRef.current;
    if (!card) return;
    return trapEditDialogFocus(card);
  }, [cardRef]);
}

function RelatedRow({
  row,
  index,
  onChange,
  onRemove,
}: {
  row: RelatedDraft;
  index: number;
  onChange: (change: Partial<RelatedDraft>) => void;
  onRemove: () => void;
}) {
  const k = index + 1;
  return (
    <div className="related-row flex items-center gap-2">
      <input
        className="input related-amount"
        inputMode="decimal"
        placeholder="Kwota"
        aria-label={`Kwota powiązanego wpisu ${k}`}
        value={row.amount}
        onChange={(event) => onChange({ amount: event.target.value })}
      />
      <Dropdown
        label="Typ"
        ariaLabel={`Typ powiązanego wpisu ${k}`}
        value={row.type}
        items={TYPE_ITEMS}
        menuWidth="trigger"
        onChange={(key) => onChange({ type: key as EntryType })}
      />
      <input
        className="input related-desc min-w-0 flex-1"
        placeholder="Opis"
        aria-label={`Opis powiązanego wpisu ${k}`}
        value={row.desc}
        onChange={(event) => onChange({ desc: event.target.value })}
      />
      <button
        type="button"
        className="btn btn-icon-action btn-icon-delete"
        title="Usuń powiązany wpis"
        aria-label={`Usuń powiązany wpis ${row.desc || k}`}
        onClick={onRemove}
      >
        <Trash2 size={15} aria-hidden="true" />
      </button>
    </div>
  );
}

function RelatedSection({ state, dashboard }: { state: EntryEditFields; dashboard: EntryEditDialogProps['dashboard'] }) {
  const update = (change: Partial<EntryEditFields>) =>
    dashboard.updateEdit((s) => (s.type === 'tx' ? { ...s, ...change } : s));
  const updateRow = (index: number, change: Partial<RelatedDraft>) =>
    dashboard.updateEdit((s) =>
      s.type === 'tx'
        ? { ...s, relatedTransactions: s.relatedTransactions.map((r, i) => (i === index ? { ...r, ...change } : r)) }
        : s,
    );
  const removeRow = (index: number) =>
    dashboard.updateEdit((s) =>
      s.type === 'tx' ? { ...s, relatedTransactions: s.relatedTransactions.filter((_, i) => i !== index) } : s,
    );
  return (
    <details className="related-section mt-3 rounded-lg border p-3">
      <summary className="cursor-pointer font-semibold">
        Powiązane wpisy ({relatedCount(state)}){' '}
        <span className="related-balance text-sm">Wpływ na saldo: {signedBalance(relatedBalance(state))}</span>
      </summary>
      <p className="related-note mt-2 text-xs">
        Powiązane transakcje wpływają na saldo. Możesz je edytować lub usunąć tutaj.
      </p>
      <div className="related-transactions-scroll mt-2 space-y-2">
        {state.relatedTransactions.map((row, index) => (
          <RelatedRow
            key={row.id}
            row={row}
            index={index}
            onChange={(change) => updateRow(index, change)}
            onRemove={() => removeRow(index)}
          />
        ))}
      </div>
      <div className="mt-3 text-sm font-semibold">Dodaj kolejny wpis</div>
      <div className="mt-1 flex flex-wrap items-center gap-2">
        <input
          className="input related-amount related-new-amount"
          inputMode="decimal"
          placeholder="Kwota, np. 10"
          aria-label="Kwota powiązanego wpisu"
          value={state.relatedAmount}
          onChange={(event) => update({ relatedAmount: event.target.value })}
        />
        <Dropdown
          label="Typ"
          ariaLabel="Typ powiązanego wpisu"
          value={state.relatedType}
          items={TYPE_ITEMS}
          menuWidth="trigger"
          onChange={(key) => update({ relatedType: key as EntryType })}
        />
        <input
          className="input related-desc related-new-desc min-w-0"
          placeholder="Opis, np. Zwrot — opcjonalnie"
          aria-label="Opis powiązanego wpisu"
          value={state.relatedDesc}
          onChange={(event) => update({ relatedDesc: event.target.value })}
        />
        <button type="button" className="btn btn-green" disabled={!canAddRelated(state)} onClick={dashboard.addRelated}>
          Dodaj
        </button>
      </div>
      <div className="mt-3 text-sm font-semibold">Dodaj serię wpisów</div>
      <div className="mt-1 flex items-center gap-2">
        <input
          className="input min-w-0 flex-1"
          placeholder="Np. +2-5+1-6"
          aria-label="Seria kwot powiązanych wpisów"
          value={state.relatedBatch}
          onChange={(event) => update({ relatedBatch: event.target.value })}
        />
        <button type="button" className="btn btn-ghost" onClick={dashboard.addRelatedSeries}>
          Dodaj serię
        </button>
      </div>
      <p className="related-note mt-1 text-xs">Przed każdą kwotą wpisz + (przychód) lub - (wydatek), np. +2-5+1-6.</p>
    </details>
  );
}

function DialogBody({ state, ...props }: EntryEditDialogProps & { state: EntryEditState }) {
  const { dashboard, tags, taxEntries, categories } = props;
  const cardRef = useRef<HTMLDivElement>(null);
  useDialogKeyboard(cardRef);
  const matcher = useMemo(() => createCategoryMatcher(categories), [categories]);
  const set = (change: Partial<EntryEditFields> | Partial<EntryEditState>) =>
    dashboard.updateEdit((s) => ({ ...s, ...change }) as EntryEditState);

  const isTx = state.type === 'tx';
  const offerRelated = isTx && relatedSectionOffered(state.item, matcher, taxEntries);

  return (
    <div className="edit-dialog-backdrop fixed inset-0 flex items-center justify-center bg-black/60">
      <div
        ref={cardRef}
        className="card edit-transaction-modal p-5"
        role="dialog"
        aria-modal="true"
        aria-labelledby="edit-entry-dialog-title"
        tabIndex={-1}
      >
        <h2 id="edit-entry-dialog-title" className="text-lg font-extrabold">
          Edytuj wpis
        </h2>
        <div className="edit-transaction-modal-fields mt-3 space-y-3">
          {isTx && isSeriesParentEdit(state) && (
            <label className="block text-sm">
              Saldo serii
              <input className="input mt-1 w-full" readOnly value={signedBalance(seriesBalance(state))} />
            </label>
          )}
          {isTx && !isSeriesParentEdit(state) && (
            <input
              className="input w-full"
              inputMode="decimal"
              placeholder="Kwota"
              aria-label="Kwota"
              value={state.amount}
              onChange={(event) => {
                const text = event.target.value;
                dashboard.updateEdit((s) => (s.type === 'tx' ? { ...s, amount: acceptAmountInput(s, text) } : s));
              }}
            />
          )}
          {state.type === 'tax' && (
            <input
              className="input w-full"
              inputMode="decimal"
              placeholder="Kwota (brutto)"
              aria-label="Kwota (brutto)"
              value={state.gross}
              onChange={(event) => set({ gross: event.target.value })}
            />
          )}
          {(state.type === 'tax' || state.rate !== undefined) && (
            <input
              className="input w-full"
              inputMode="decimal"
              placeholder="Stawka (%)"
              aria-label="Stawka (%)"
              value={state.rate ?? ''}
              onChange={(event) => set({ rate: event.target.value })}
            />
          )}
          <QuickDescriptionPicker
            value={state.desc}
            onChange={(desc) => set({ desc })}
            onEditPreset={(desc) => set({ desc })}
          />
          <TagMultiSelect tags={tags} value={state.tags} onChange={(names) => set({ tags: names })} />
          <DateInput ariaLabel="Data" value={state.date} onChange={(change) => set({ date: change.target.value })} />
        </div>
        {offerRelated && state.type === 'tx' && <RelatedSection state={state} dashboard={dashboard} />}
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn btn-ghost" onClick={dashboard.cancelEdit}>
            Anuluj
          </button>
          <button type="button" className="btn btn-green" disabled={!canSaveEdit(state)} onClick={dashboard.saveEdit}>
            Zapisz
          </button>
        </div>
      </div>
    </div>
  );
}

/** "Edytuj wpis": a history entry with its related entries, or a tax entry. */
export function EntryEditDialog(props: EntryEditDialogProps) {
  const state = props.dashboard.editState;
  if (!state) return null;
  // A new identity per opened record starts the dialog afresh (focus, closed sections).
  const key = `${state.type}:${state.item.id}`;
  return <DialogBody key={key} state={state} {...props} />;
}

export default EntryEditDialog;
