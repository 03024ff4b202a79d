import { useCallback, useMemo, type Dispatch, type ReactNode, type SetStateAction } from 'react';
import { Pencil, Trash2 } from 'lucide-react';
import { appAlertIfPresent, appConfirmDeleteIfPresent } from '../foundation/dialogs';
import { isIsoDateText } from '../foundation/dates';
import { HistoryFilterBar } from '../foundation/HistoryFilterBar';
import { ShortDateInput } from '../foundation/ShortDateInput';
import { SortMenu } from '../foundation/SortMenu';
import { isInViewedMonth, type ViewedMonth } from '../ledger/viewedMonth';
import { TaxRowBody } from './TaxRowBody';
import type { TaxHistoryState, TaxViewState } from './useTaxViewState';
import { TagMultiSelect } from '../tags/TagMultiSelect';
import { addTaxedIncome, deleteTaxEntry, DELETE_TAX_ENTRY_QUESTION, withTaxedIncome, type TaxForm } from './taxedIncome';
import { rateFieldText } from './taxRatePresets';
import { TaxRatePresetMenu } from './TaxRatePresetMenu';
import {
  CLEAR_FILTERS_LABEL,
  TAX_SEARCH_PLACEHOLDER,
  TAX_SORT_ITEMS,
  TAX_TYPE_OPTIONS,
  indexEntriesById,
  linkedEntryTags,
  monthTaxEntries,
  taxHistoryEmptyState,
  taxRowTexts,
  taxSums,
  taxSumsTexts,
  yearTaxEntries,
  type TaxSortKey,
  type TaxTypeFilter,
} from './taxViewRules';
import { type Entry, type Tag, type TaxEntry } from '../foundation/records';

export const TAX_FORM_TITLE = 'Dodaj przychód (z podatkiem)';
export const TAX_HISTORY_TITLE = 'Historia (podatkowa)';
export const TAX_SUMS_TITLE = 'Podsumowanie roczne';

/** A list setter that takes an update of the current list (React state setters qualify). */
export type ListUpdater<T> = (update: (current: T[]) => T[]) => void;

export interface TaxViewProps {
  entries: readonly Entry[];
  taxEntries: readonly TaxEntry[];
  tags: readonly Tag[];
  viewedMonth: ViewedMonth;
  state: TaxViewState;
  /** The month's income-against-expenses chart, drawn below the year's sums. */
  chart?: ReactNode;
  setEntries: ListUpdater<Entry>;
  setTaxEntries: ListUpdater<TaxEntry>;
  /** Opens the entry edit dialog for a tax entry. */
  onEditTaxEntry?: (tax: TaxEntry) => void;
  /** Takes what undoes this event's change should storage refuse the entries. */
  onEntriesRefused?: (undo: () => void) => void;
}

export function TaxView({
  entries,
  taxEntries,
  tags,
  viewedMonth,
  state,
  chart,
  setEntries,
  setTaxEntries,
  onEditTaxEntry,
  onEntriesRefused,
}: TaxViewProps) {
  const { form, setForm, history, setHistory } = state;

  const addIncome = () => {
    const result = addTaxedIncome(form);
    if (!result.ok) {
      void appAlertIfPresent(result.message);
      return;
    }
    const pair = { entry: result.entry, taxEntry: result.taxEntry };
    setTaxEntries((current) => withTaxedIncome({ entries: [], taxEntries: current }, pair).taxEntries);
    setEntries((current) => withTaxedIncome({ entries: current, taxEntries: [] }, pair).entries);
    setForm(result.form);
    // Storage refusing the income leaves no tax entry without it, and the form as typed.
    onEntriesRefused?.(() => {
      setTaxEntries((current) => deleteTaxEntry({ entries: [], taxEntries: current }, pair.taxEntry.id).taxEntries);
      setForm(form);
    });
  };

  // The lists are read at the moment of deletion, not when the question was asked.
  const removeTaxEntry = useCallback(
    async (id: number) => {
      const confirmed = await appConfirmDeleteIfPresent(DELETE_TAX_ENTRY_QUESTION);
      if (!confirmed) return;
      setTaxEntries((current) => deleteTaxEntry({ entries: [], taxEntries: current }, id).taxEntries);
      setEntries((current) => deleteTaxEntry({ entries: current, taxEntries: [] }, id).entries);
    },
    [setEntries, setTaxEntries],
  );

  return (
    <div className="tax-view grid gap-6 lg:grid-cols-3 h-[calc(100vh-100px)] px-1">
      <div className="lg:col-span-2 flex flex-col gap-6 min-h-0">
        <TaxFormCard form={form} setForm={setForm} tags={tags} onAdd={addIncome} />
        <TaxHistory
          entries={entries}
          taxEntries={taxEntries}
          tags={tags}
          viewedMonth={viewedMonth}
          history={history}
          setHistory={setHistory}
          onEdit={onEditTaxEntry}
          onDelete={removeTaxEntry}
        />
      </div>
      <div className="space-y-6 min-w-0">
        <TaxSumsCard taxEntries={taxEntries} viewedMonth={viewedMonth} />
        {chart}
      </div>
    </div>
  );
}

interface TaxFormCardProps {
  form: TaxForm;
  setForm: Dispatch<SetStateAction<TaxForm>>;
  tags: readonly Tag[];
  onAdd: () => void;
}

function TaxFormCard({ form, setForm, tags, onAdd }: TaxFormCardProps) {
  const set = <K extends keyof TaxForm>(key: K, value: TaxForm[K]) =>
    setForm((current) => ({ ...current, [key]: value }));

  return (
    <section className="card p-4" aria-label={TAX_FORM_TITLE}>
      <h2 className="text-lg font-extrabold mb-3">{TAX_FORM_TITLE}</h2>
      <div className="tax-grid grid gap-3 md:grid-cols-5">
        <input
          className="input"
          placeholder="Kwota"
          aria-label="Kwota"
          inputMode="decimal"
          value={form.amountText}
          onChange={(event) => set('amountText', event.target.value)}
        />
        <input
          className="input"
          placeholder="Stawka (%)"
          aria-label="Stawka (%)"
          inputMode="decimal"
          value={form.rateText}
          onChange={(event) => set('rateText', event.target.value)}
        />
        <TaxRatePresetMenu onPick={(rate) => set('rateText', rateFieldText(rate))} />
        <input
          className="input"
          placeholder="Opis"
          aria-label="Opis"
          value={form.desc}
          onChange={(event) => set('desc', event.target.value)}
        />
        <ShortDateInput
          value={form.date}
          onChange={(event) => {
            // Clearing the picker must not leave the pair without a date.
            if (isIsoDateText(event.target.value)) set('date', event.target.value);
          }}
        />
      </div>
      <div className="mt-3 max-w-[20rem]">
        <TagMultiSelect tags={tags} value={form.tags} onChange={(names) => set('tags', names)} />
      </div>
      <button type="button" className="btn btn-green mt-3" onClick={onAdd}>
        Dodaj przychód
      </button>
    </section>
  );
}

interface TaxHistoryProps {
  entries: readonly Entry[];
  taxEntries: readonly TaxEntry[];
  tags: readonly Tag[];
  viewedMonth: ViewedMonth;
  history: TaxHistoryState;
  setHistory: Dispatch<SetStateAction<TaxHistoryState>>;
  onEdit?: (tax: TaxEntry) => void;
  onDelete: (id: number) => void;
}

const SORT_MENU_ITEMS = TAX_SORT_ITEMS.map((item) => ({ key: item.key, text: item.label }));

function TaxHistory({ entries, taxEntries, tags, viewedMonth, history, setHistory, onEdit, onDelete }: TaxHistoryProps) {
  const entriesById = useMemo(() => indexEntriesById(entries), [entries]);
  const { year, month } = viewedMonth;
  const { sort, query, type } = history;
  const { month: monthList, rows } = useMemo(
    () =>
      monthTaxEntries({
        taxEntries,
        entriesById,
        isInMonth: (date) => isInViewedMonth(date, { year, month }),
        sort,
        query,
        type,
      }),
    [taxEntries, entriesById, year, month, sort, query, type],
  );
  const emptyState = taxHistoryEmptyState(monthList.length, rows.length, query, type);

  return (
    <section className="card p-4 flex flex-col flex-1 min-h-0" aria-label={TAX_HISTORY_TITLE}>
      <div className="history-header flex items-center justify-between">
        <h2 className="text-lg font-extrabold">{TAX_HISTORY_TITLE}</h2>
        <div className="history-controls flex">
          <SortMenu
            label="Sortuj"
            items={SORT_MENU_ITEMS}
            onSelect={(key) => setHistory((current) => ({ ...current, sort: key as TaxSortKey }))}
          />
        </div>
      </div>
      <HistoryFilterBar
        query={query}
        onQueryChange={(next) => setHistory((current) => ({ ...current, query: next }))}
        resultCount={rows.length}
        queryPlaceholder={TAX_SEARCH_PLACEHOLDER}
        type={type}
        typeOptions={TAX_TYPE_OPTIONS}
        onTypeChange={(next) => setHistory((current) => ({ ...current, type: next as TaxTypeFilter }))}
      />
      <div className="history-list space-y-2 mt-3 flex-1 overflow-y-auto overflow-x-hidden pr-2 min-h-0">
        {emptyState ? (
          <div className="history-empty-state flex-col gap-3">
            <div>{emptyState.text}</div>
            {emptyState.showClearFilters && (
              <button
                type="button"
                className="btn btn-ghost"
                onClick={() => setHistory((current) => ({ ...current, query: '', type: 'all' }))}
              >
                {CLEAR_FILTERS_LABEL}
              </button>
            )}
          </div>
        ) : (
          rows.map((tax) => (
            <TaxHistoryRow
              key={tax.id}
              tax={tax}
              tagNames={linkedEntryTags(tax, entriesById)}
              tags={tags}
              onEdit={onEdit}
              onDelete={onDelete}
            />
          ))
        )}
      </div>
    </section>
  );
}

interface TaxHistoryRowProps {
  tax: TaxEntry;
  tagNames: readonly string[];
  tags: readonly Tag[];
  onEdit?: (tax: TaxEntry) => void;
  onDelete: (id: number) => void;
}

function TaxHistoryRow({ tax, tagNames, tags, onEdit, onDelete }: TaxHistoryRowProps) {
  const texts = taxRowTexts(tax);
  const desc = tax.desc ?? '';
  return (
    <div className="history-row flex items-center justify-between rounded-xl border border-white/5 bg-black/10 px-3 py-2">
      <TaxRowBody texts={texts} tagNames={tagNames} tags={tags} headlineClassName="font-bold amount-positive" />
      <div className="flex items-center gap-2 shrink-0">
        <button
          type="button"
          className="btn btn-icon-action btn-icon-edit"
          title="Edytuj wpis podatkowy"
          aria-label={`Edytuj wpis podatkowy ${desc}`}
          onClick={() => onEdit?.(tax)}
        >
          <Pencil size={16} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="btn btn-icon-action btn-icon-delete"
          title="Usuń wpis podatkowy"
          aria-label={`Usuń wpis podatkowy ${desc}`}
          onClick={() => onDelete(tax.id)}
        >
          <Trash2 size={16} aria-hidden="true" />
        </button>
      </div>
    </div>
  );
}

function TaxSumsCard({ taxEntries, viewedMonth }: { taxEntries: readonly TaxEntry[]; viewedMonth: ViewedMonth }) {
  const { year } = viewedMonth;
  // Its heading promises a year: the card covers the viewed month's whole calendar year,
  // unaffected by search and type filter.
  const texts = useMemo(() => taxSumsTexts(taxSums(yearTaxEntries(taxEntries, year))), [taxEntries, year]);
  return (
    <section className="card p-4" aria-label={TAX_SUMS_TITLE}>
      <h2 className="text-lg font-extrabold">{TAX_SUMS_TITLE}</h2>
      <div className="mt-2 text-sm text-[color:var(--muted)]">
        Netto: <span className="amount-positive whitespace-nowrap">{texts.net}</span>
      </div>
      <div className="mt-1 text-sm text-[color:var(--muted)]">
        Podatek: <span className="amount-negative whitespace-nowrap">{texts.tax}</span>
      </div>
      <div className="mt-1 text-sm text-[color:var(--muted)]">
        Brutto: <span className="amount-positive whitespace-nowrap">{texts.gross}</span>
      </div>
    </section>
  );
}

export default TaxView;
