import { Pencil, Plus, Trash2 } from 'lucide-react';
import { displayText } from '../foundation/plainValues';
import { useEffect, useMemo, useRef, useState, type ChangeEvent, type KeyboardEvent, type ReactNode } from 'react';
import { DateTextInput } from '../foundation/DateInput';
import { formatDatePl, todayIso } from '../foundation/dates';
import { appAlertIfPresent, appConfirmDeleteIfPresent } from '../foundation/dialogs';
import { Dropdown } from '../foundation/Dropdown';
import { onAppEvent } from '../foundation/events';
import { HistoryFilterBar } from '../foundation/HistoryFilterBar';
import type { Entry, EntryType, Tag } from '../foundation/records';
import { signedMoneyText } from '../foundation/signedMoney';
import { defaultStorage } from '../foundation/storage';
import { ENTRIES_KEY, RECURRING_ITEMS_KEY, TAGS_KEY } from '../foundation/storageKeys';
import { createStoredList, readStoredArray, type StorageLike } from '../foundation/storedList';
import { useGrowingLimit } from '../foundation/useGrowingLimit';
import { rowKeys } from '../foundation/rowKeys';
import { normalizeTagList, sameTagName } from '../tags/tagModel';
import { TagSelect } from '../tags/TagSelect';
import type { RecurringItem } from './recurringItem';
import {
  createItem,
  DELETE_ITEM_QUESTION,
  editedItem,
  editFormOf,
  EMPTY_EDIT_FORM,
  EMPTY_LIST_TEXT,
  emptyAddForm,
  filterItems,
  IGNORED_AMOUNT_KEYS,
  itemsForRetry,
  itemsForStorage,
  listTitle,
  NOTHING_FOUND_TEXT,
  parsePageItems,
  planBookNow,
  recurringSums,
  REQUIRED_FIELDS_MESSAGE,
  SEARCH_PLACEHOLDER,
  shownAmount,
  TYPE_FILTER_OPTIONS,
  unsignedAmountText,
  type ItemForm,
  type TypeFilter,
} from './recurringPageRules';
import { RecurringSumsChart } from './RecurringSumsChart';

const ACCENT_COLOR = 'var(--accent)';
/** Rows drawn at first (about ten fit on screen); more follow as the list is scrolled. */
const ROWS_PAGE = 12;

export interface RecurringPageProps {
  /** Stores the entry, then the items through `storeItems`; false (nothing stored) when refused. */
  addTransaction: (entry: Entry, storeItems: () => boolean) => boolean;
  updateTransaction: (id: number, name: string, amount: number, type: EntryType, tag: string) => void;
  deleteTransaction: (id: number) => void;
  /** The active budget's storage by default. */
  storage?: StorageLike;
}

function readTagList(storage: StorageLike | undefined): Tag[] {
  const read = readStoredArray(storage, TAGS_KEY);
  return normalizeTagList(read.state === 'ok' ? read.items : undefined);
}

function TypeSelect({ value, onChange }: { value: EntryType; onChange: (type: EntryType) => void }) {
  return (
    <Dropdown
      label="Typ"
      value={value}
      menuWidth="trigger"
      items={[
        { key: 'expense', text: 'Wydatek' },
        { key: 'income', text: 'Przychód' },
      ]}
      onChange={(key) => onChange(key === 'income' ? 'income' : 'expense')}
    />
  );
}

function AmountInput({ value, onChange, placeholder, className }: { value: string; onChange: (text: string) => void; placeholder: string; className: string }) {
  return (
    <input
      type="text"
      inputMode="decimal"
      className={className}
      placeholder={placeholder}
      aria-label="Kwota"
      value={value}
      onKeyDown={(event: KeyboardEvent<HTMLInputElement>) => {
        if (IGNORED_AMOUNT_KEYS.has(event.key)) event.preventDefault();
      }}
      onChange={(event: ChangeEvent<HTMLInputElement>) => onChange(unsignedAmountText(event.target.value))}
    />
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="recurring-field">
      <div className="text-sm mb-1">{label}</div>
      {children}
    </div>
  );
}

/** The budget's recurring items: add, edit, delete, book ahead, search, and the monthly sums. */
export function RecurringPage({ addTransaction, updateTransaction, deleteTransaction, storage: given }: RecurringPageProps) {
  const [storage] = useState(() => given ?? defaultStorage());
  const [list] = useState(() =>
    createStoredList<RecurringItem[]>({ key: RECURRING_ITEMS_KEY, parse: parsePageItems, fallback: () => [], storage }),
  );
  const [items, setItems] = useState<RecurringItem[]>(() => list.load());
  const [tags] = useState(() => readTagList(storage));
  const [query, setQuery] = useState('');
  const [typeFilter, setTypeFilter] = useState<TypeFilter>('all');
  const [form, setForm] = useState<ItemForm>(() => emptyAddForm(todayIso()));
  const [editingId, setEditingId] = useState<number | null>(null);
  const [edit, setEdit] = useState<ItemForm>(EMPTY_EDIT_FORM);

  const write = useRef((next: RecurringItem[]): boolean =>
    // A second try with plain dates; a refusal reaches the user through the write guard.
    list.save(itemsForStorage(next)) || list.save(itemsForRetry(next, todayIso())),
  ).current;

  useEffect(() => {
    write(items);
  }, [items, write]);

  useEffect(
    () =>
      onAppEvent('recurring_expenses_imported', () => {
        const reloaded = list.reload();
        if (reloaded) setItems(reloaded);
      }),
    [list],
  );

  const shown = useMemo(() => filterItems(items, query, typeFilter), [items, query, typeFilter]);
  // Imported items may share an id; their rows may not share a key.
  const shownKeys = useMemo(() => rowKeys(shown.map((item) => item.id)), [shown]);
  const sums = useMemo(() => recurringSums(items), [items]);
  const filtering = query.trim() !== '' || typeFilter !== 'all';
  const { limit, more, listRef, sentinelRef } = useGrowingLimit(shown.length, `${typeFilter}:${query}`, ROWS_PAGE);

  const add = () => {
    const made = createItem(form, { today: todayIso(), now: Date.now() });
    if (!made) {
      void appAlertIfPresent(REQUIRED_FIELDS_MESSAGE);
      return;
    }
    if ('refusal' in made) {
      void appAlertIfPresent(made.refusal);
      return;
    }
    const next = [made.item, ...items];
    // The booked entry is stored first and the item after it; a refusal of either puts both
    // back (the storage-full notice is shown), so no item is ever booked without its entry.
    if (made.booking && !addTransaction(made.booking, () => write(next))) return;
    setItems(next);
    setForm(emptyAddForm(todayIso()));
  };

  const startEdit = (item: RecurringItem) => {
    setEditingId(item.id);
    setEdit(editFormOf(item));
  };

  const cancelEdit = () => {
    setEditingId(null);
    setEdit(EMPTY_EDIT_FORM);
  };

  const saveEdit = (item: RecurringItem) => {
    const edited = editedItem(item, edit);
    if (!edited) return;
    if ('refusal' in edited) {
      void appAlertIfPresent(edited.refusal);
      return;
    }
    const next = edited.item;
    setItems((current) => current.map((x) => (x.id === item.id ? next : x)));
    updateTransaction(item.id, next.name, next.amount, next.type, next.tag ?? '');
    cancelEdit();
  };

  const remove = async (item: RecurringItem) => {
    const confirmed = await appConfirmDeleteIfPresent(DELETE_ITEM_QUESTION);
    if (!confirmed) return;
    deleteTransaction(item.id);
    setItems((current) => current.filter((x) => x.id !== item.id));
  };

  const addToHistoryNow = (item: RecurringItem) => {
    const read = readStoredArray(storage, ENTRIES_KEY);
    const stored = read.state === 'ok' ? read.items : read.state === 'missing' ? [] : null;
    const plan = planBookNow(item, stored, { today: todayIso(), now: Date.now() });
    if (plan.kind === 'book') {
      const next = items.map((x) => (x.id === item.id ? plan.item : x));
      // As when adding: entry first, item after, both or neither.
      if (!addTransaction(plan.entry, () => write(next))) return;
      setItems(next);
    }
    void appAlertIfPresent(plan.message);
  };

  const tagColor = (name: string) => tags.find((t) => sameTagName(t.name, name))?.color ?? ACCENT_COLOR;

  return (
    <div className="recurring-page grid grid-cols-1 lg:grid-cols-4 lg:grid-rows-[minmax(0,1fr)] gap-4 h-[calc(100vh-100px)]">
      <section className="card p-5 recurring-form-card">
        <h2 className="text-lg font-extrabold mb-4">Nowy wydatek</h2>
        <div className="space-y-3">
          <Field label="Nazwa *">
            <input
              className="input w-full"
              placeholder="Wydatek cykliczny"
              aria-label="Nazwa"
              value={form.name}
              onChange={(event) => setForm({ ...form, name: event.target.value })}
            />
          </Field>
          <Field label="Kwota *">
            <AmountInput className="input w-full" placeholder="0.00" value={form.amount} onChange={(amount) => setForm({ ...form, amount })} />
          </Field>
          <Field label="Typ *">
            <TypeSelect value={form.type} onChange={(type) => setForm({ ...form, type })} />
          </Field>
          <Field label="Data *">
            <DateTextInput ariaLabel="Data" value={form.date} onChange={(date) => setForm({ ...form, date })} />
          </Field>
          <Field label="Kategoria">
            <TagSelect tags={tags} value={form.tag} onChange={(tag) => setForm({ ...form, tag })} />
          </Field>
          <button type="button" className="btn btn-green w-full" onClick={add}>
            Dodaj
          </button>
        </div>
        <div className="recurring-sums mt-5 pt-4 border-t">
          <div className="font-bold mb-2">Suma</div>
          <RecurringSumsChart sums={sums} />
          <div className="flex justify-between text-sm">
            <span>Przychody:</span>
            <span className="amount-positive whitespace-nowrap">{signedMoneyText(sums.income, 'plus')}</span>
          </div>
          <div className="flex justify-between text-sm">
            <span>Wydatki:</span>
            <span className="amount-negative whitespace-nowrap">{signedMoneyText(sums.expenses, 'minusAlways')}</span>
          </div>
        </div>
      </section>

      <section className="card p-5 lg:col-span-3 flex flex-col min-h-0 recurring-list-card">
        <h2 className="text-lg font-extrabold">{listTitle(shown.length, items.length)}</h2>
        <HistoryFilterBar
          query={query}
          onQueryChange={setQuery}
          resultCount={shown.length}
          queryPlaceholder={SEARCH_PLACEHOLDER}
          type={typeFilter}
          typeOptions={TYPE_FILTER_OPTIONS}
          onTypeChange={(type) => setTypeFilter(type === 'income' || type === 'expense' ? type : 'all')}
        />
        <div ref={listRef} className="recurring-list mt-4 space-y-2 overflow-y-auto min-h-0 flex-1">
          {shown.length === 0 ? (
            <div className="history-empty-state flex-col gap-3">
              <span>{items.length === 0 ? EMPTY_LIST_TEXT : NOTHING_FOUND_TEXT}</span>
              {items.length > 0 && filtering && (
                <button
                  type="button"
                  className="btn btn-ghost"
                  onClick={() => {
                    setQuery('');
                    setTypeFilter('all');
                  }}
                >
                  Wyczyść filtry
                </button>
              )}
            </div>
          ) : (
            shown.slice(0, limit).map((item, index) =>
              item.id === editingId ? (
                <div key={shownKeys[index]} className="recurring-row is-editing rounded-lg p-3 space-y-2" style={{ border: `2px solid ${ACCENT_COLOR}` }}>
                  <input
                    className="input text-sm w-full"
                    placeholder="Nazwa"
                    aria-label="Nazwa"
                    value={edit.name}
                    onChange={(event) => setEdit({ ...edit, name: event.target.value })}
                  />
                  <AmountInput className="input text-sm w-full" placeholder="Kwota" value={edit.amount} onChange={(amount) => setEdit({ ...edit, amount })} />
                  <TypeSelect value={edit.type} onChange={(type) => setEdit({ ...edit, type })} />
                  <DateTextInput ariaLabel="Data" value={edit.date} onChange={(date) => setEdit({ ...edit, date })} />
                  <TagSelect tags={tags} value={edit.tag} onChange={(tag) => setEdit({ ...edit, tag })} />
                  <div className="flex gap-2">
                    <button type="button" className="btn btn-green" onClick={() => saveEdit(item)}>
                      Zapisz
                    </button>
                    <button type="button" className="btn btn-ghost" onClick={cancelEdit}>
                      Anuluj
                    </button>
                  </div>
                </div>
              ) : (
                <div key={shownKeys[index]} className="recurring-row history-row rounded-lg border px-3 flex items-center justify-between">
                  <div className="min-w-0">
                    <div className="flex flex-wrap items-center gap-x-2 gap-y-1">
                      <span className={`${item.type === 'income' ? 'amount-positive' : 'amount-negative'} font-extrabold whitespace-nowrap`}>
                        {signedMoneyText(shownAmount(item), item.type === 'income' ? 'plus' : 'minusAlways')}
                      </span>
                      <span className="scrollable-text history-description-scroll">{displayText(item.name)}</span>
                      <span className={`text-xs ${item.type === 'income' ? 'amount-positive' : 'amount-negative'}`}>
                        {item.type === 'income' ? '(przychód)' : '(wydatek)'}
                      </span>
                      {typeof item.tag === 'string' && item.tag !== '' && (
                        <span className="text-xs recurring-tag">
                          Kategoria: <span style={{ color: tagColor(item.tag) }}>{item.tag}</span>
                        </span>
                      )}
                    </div>
                    <div className="history-date-line text-xs mt-0.5">
                      {formatDatePl(item.nextDueDate)} ({item.dayOfMonth} dzień miesiąca)
                    </div>
                  </div>
                  <div className="flex items-center gap-2 shrink-0">
                    <button
                      type="button"
                      className="btn btn-icon-action btn-icon-edit"
                      title="Dodaj do historii teraz"
                      aria-label={`Dodaj ${displayText(item.name)} do historii teraz`}
                      onClick={() => addToHistoryNow(item)}
                    >
                      <Plus size={16} strokeWidth={1.8} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      className="btn btn-icon-action btn-icon-edit"
                      title="Edytuj"
                      aria-label={`Edytuj pozycję ${displayText(item.name)}`}
                      onClick={() => startEdit(item)}
                    >
                      <Pencil size={16} strokeWidth={1.8} aria-hidden="true" />
                    </button>
                    <button
                      type="button"
                      className="btn btn-icon-action btn-icon-delete"
                      title="Usuń"
                      aria-label={`Usuń pozycję ${displayText(item.name)}`}
                      onClick={() => void remove(item)}
                    >
                      <Trash2 size={16} strokeWidth={1.8} aria-hidden="true" />
                    </button>
                  </div>
                </div>
              ),
            )
          )}
          {more && <div ref={sentinelRef} className="recurring-more" aria-hidden="true" style={{ height: 1 }} />}
        </div>
      </section>
    </div>
  );
}

export default RecurringPage;
