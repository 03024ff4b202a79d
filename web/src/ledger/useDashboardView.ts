// State of the budget view that lives as long as the application: the viewed month, the
// history's sort and filters, the entry form, the entry edit dialog and the description dialog.
import { useCallback, useMemo, useRef, useState } from 'react';
import { appAlertIfPresent } from '../foundation/dialogs';
import { addMonths, todayIso } from '../foundation/dates';
import { emitAppEvent } from '../foundation/events';
import {
  addRelatedEntry,
  addRelatedSeries,
  openEntryEdit as openEntryEditState,
  openTaxEntryEdit as openTaxEntryEditState,
  saveEntryEdit,
  saveTaxEntryEdit,
  type EntryEditState,
  type SaveEditResult,
} from './editDialog';
import { buildSeriesFromForm, buildSingleEntry, prependEntries } from './entryFormRules';
import { freshEntryId } from './series';
import {
  buildHistoryView,
  buildMonthLists,
  clearHistoryFilters,
  INITIAL_HISTORY_FILTERS,
  toggleTagFilter as toggleFilterName,
  type HistoryFilters,
  type HistorySort,
  type HistoryTypeFilter,
  type HistoryView,
  type MonthLists,
} from './history';
import {
  buildQuickAddEntry,
  CLOSED_PRESET_DIALOG,
  createDescriptionPresetStore,
  presetDialogForEdit,
  presetDialogForNewDescription,
  rememberPresetAmount,
  savePresetDialog,
  type DescriptionPreset,
  type PresetDialogState,
} from './quickDescriptions';
import { buildMonthIndex, type MonthIndex } from './monthIndex';
import type { LedgerState } from './useLedgerState';
import { currentViewedMonth, isInViewedMonth, type ViewedMonth } from './viewedMonth';
import { type Entry, type EntryType, type TaxEntry } from '../foundation/records';

export interface EntryFormState {
  amountText: string;
  seriesText: string;
  seriesMode: boolean;
  desc: string;
  date: string;
  tags: string[];
}

export interface DashboardState {
  viewedMonth: ViewedMonth;
  stepMonth(step: 1 | -1): void;
  isInViewedMonth(date: unknown): boolean;
  monthLists: MonthLists;
  filters: HistoryFilters;
  setSort(sort: HistorySort): void;
  setQuery(query: string): void;
  setType(type: HistoryTypeFilter): void;
  toggleTagFilter(name: string): void;
  clearFilters(): void;
  history: HistoryView;

  form: EntryFormState;
  updateForm(change: Partial<EntryFormState>): void;
  addEntry(type: EntryType): void;
  quickAdd(desc: string, lastAmount?: number, lastType?: EntryType): void;
  editPreset(desc: string, lastAmount?: number, lastType?: EntryType): void;
  presetDialog: PresetDialogState;
  updatePresetDialog(change: Partial<PresetDialogState>): void;
  savePreset(): void;
  closePresetDialog(): void;

  editState: EntryEditState | null;
  openEntryEdit(entry: Entry): void;
  openTaxEntryEdit(tax: TaxEntry): void;
  updateEdit(update: (state: EntryEditState) => EntryEditState): void;
  addRelated(): void;
  addRelatedSeries(): void;
  saveEdit(): void;
  cancelEdit(): void;
}

function alert(message: string): void {
  void appAlertIfPresent(message);
}

/** Reads, changes and stores the saved descriptions, then tells every picker. */
function updateStoredPresets(change: (list: DescriptionPreset[]) => DescriptionPreset[]): void {
  const presetStore = createDescriptionPresetStore();
  const next = change(presetStore.load());
  presetStore.save(next);
  emitAppEvent('desc_presets_sync', next);
}

export interface DashboardOptions {
  /** Transfer sides whose partner is gone; the history offers them the ordinary delete. */
  orphanTransferLinks?: ReadonlySet<string>;
}

export function useDashboardView(ledger: LedgerState, options: DashboardOptions = {}): DashboardState {
  const { orphanTransferLinks } = options;
  const [viewedMonth, setViewedMonth] = useState<ViewedMonth>(() => currentViewedMonth());
  const [filters, setFilters] = useState<HistoryFilters>(INITIAL_HISTORY_FILTERS);
  const [form, setForm] = useState<EntryFormState>(() => ({
    amountText: '',
    seriesText: '',
    seriesMode: false,
    desc: '',
    date: todayIso(),
    tags: [],
  }));
  const [presetDialog, setPresetDialog] = useState<PresetDialogState>(CLOSED_PRESET_DIALOG);
  const [editState, setEditState] = useState<EntryEditState | null>(null);

  // Handlers read the latest values without being rebuilt on every keystroke.
  const latest = useRef({ ledger, form, presetDialog, editState });
  latest.current = { ledger, form, presetDialog, editState };

  const { entries, folded, taxById, categories, setEntries, setTaxEntries } = ledger;
  // The index of the entries before this change, which an add, edit or delete patches.
  const lastMonthIndex = useRef<{ entries: Entry[]; index: MonthIndex } | undefined>(undefined);
  const monthIndex = useMemo(() => buildMonthIndex(entries, lastMonthIndex.current), [entries]);
  lastMonthIndex.current = { entries, index: monthIndex };
  const monthLists = useMemo(() => buildMonthLists(monthIndex, folded, viewedMonth), [monthIndex, folded, viewedMonth]);
  const history = useMemo(
    () =>
      buildHistoryView({
        monthEntries: monthLists.monthEntries,
        foldedById: monthLists.foldedMonthById,
        taxById,
        categories,
        filters,
        orphanTransferLinks,
      }),
    [monthLists, taxById, categories, filters, orphanTransferLinks],
  );

  const updateForm = useCallback((change: Partial<EntryFormState>) => setForm((f) => ({ ...f, ...change })), []);

  const addEntry = useCallback(
    (type: EntryType) => {
      const { form: f, ledger: l } = latest.current;
      const base = { desc: f.desc, date: f.date, tags: f.tags, now: Date.now(), today: todayIso() };
      // Storage refusing the new entries gives the form back what was typed, to try again.
      const keepTyped = (typed: Partial<EntryFormState>) =>
        l.onEntriesRefused(() => setForm((x) => ({ ...x, ...typed })));
      if (f.seriesMode) {
        const result = buildSeriesFromForm({ ...base, seriesText: f.seriesText, entries: l.entries });
        if (!result.ok) return alert(result.message);
        setEntries((list) => prependEntries(list, result.value));
        setForm((x) => ({ ...x, seriesText: '', desc: '', tags: [] }));
        keepTyped({ seriesText: f.seriesText, desc: f.desc, tags: f.tags });
        return;
      }
      const result = buildSingleEntry({ ...base, now: freshEntryId(base.now, l.entries), amountText: f.amountText, type });
      if (!result.ok) return alert(result.message);
      setEntries((list) => prependEntries(list, [result.value]));
      setForm((x) => ({ ...x, amountText: '', desc: '', tags: [] }));
      keepTyped({ amountText: f.amountText, desc: f.desc, tags: f.tags });
    },
    [setEntries],
  );

  const quickAdd = useCallback(
    (desc: string, lastAmount?: number, lastType?: EntryType) => {
      if (lastAmount === undefined || lastAmount === 0 || lastType === undefined) {
        setPresetDialog(presetDialogForNewDescription(desc));
        return;
      }
      const { form: f, ledger: l } = latest.current;
      const result = buildQuickAddEntry({
        desc,
        lastAmount,
        lastType,
        date: f.date,
        tags: f.tags,
        now: freshEntryId(Date.now(), l.entries),
        today: todayIso(),
      });
      if (!result.ok) return alert(result.message);
      setEntries((list) => prependEntries(list, [result.entry]));
      try {
        updateStoredPresets((list) => rememberPresetAmount(list, desc, lastAmount, lastType));
      } catch {
        // The entry is in; remembering its amount is a convenience.
      }
      setForm((x) => ({ ...x, desc: '', amountText: '', tags: [] }));
      alert(result.message);
    },
    [setEntries],
  );

  const editPreset = useCallback((desc: string, lastAmount?: number, lastType?: EntryType) => {
    setPresetDialog(presetDialogForEdit(desc, lastAmount, lastType));
  }, []);

  const updatePresetDialog = useCallback(
    (change: Partial<PresetDialogState>) => setPresetDialog((d) => ({ ...d, ...change })),
    [],
  );

  const savePreset = useCallback(() => {
    const dialog = latest.current.presetDialog;
    if (dialog.editedDesc === null) return;
    let newDesc = dialog.descText.trim() || dialog.editedDesc;
    try {
      updateStoredPresets((list) => {
        const saved = savePresetDialog(list, dialog);
        newDesc = saved.newDesc;
        return saved.presets;
      });
    } catch (error) {
      console.error('[saveQuickAdd] preset save error', error);
    }
    setForm((x) => ({ ...x, desc: newDesc }));
    setPresetDialog(CLOSED_PRESET_DIALOG);
  }, []);

  const closePresetDialog = useCallback(() => setPresetDialog(CLOSED_PRESET_DIALOG), []);

  const openEntryEdit = useCallback((entry: Entry) => {
    const l = latest.current.ledger;
    setEditState(openEntryEditState(entry, l.entries, l.taxEntries));
  }, []);

  const openTaxEntryEdit = useCallback((tax: TaxEntry) => {
    setEditState(openTaxEntryEditState(tax, latest.current.ledger.entries));
  }, []);

  const updateEdit = useCallback(
    (update: (state: EntryEditState) => EntryEditState) => setEditState((s) => (s ? update(s) : s)),
    [],
  );

  const editContext = () => {
    const l = latest.current.ledger;
    return { entries: l.entries, taxEntries: l.taxEntries, now: Date.now(), today: todayIso() };
  };

  const addRelated = useCallback(() => {
    const state = latest.current.editState;
    if (!state || state.type !== 'tx') return;
    const result = addRelatedEntry(state, editContext());
    if (!result.ok) {
      if (result.message) alert(result.message);
      return;
    }
    setEntries((list) => [...list, result.entry]);
    setEditState(result.state);
  }, [setEntries]);

  const addSeries = useCallback(() => {
    const state = latest.current.editState;
    if (!state || state.type !== 'tx') return;
    const result = addRelatedSeries(state, editContext());
    if (!result.ok) {
      if (result.message) alert(result.message);
      return;
    }
    setEditState(result.state);
  }, []);

  const saveEdit = useCallback(() => {
    const state = latest.current.editState;
    if (!state) return;
    const result: SaveEditResult =
      state.type === 'tx' ? saveEntryEdit(state, editContext()) : saveTaxEntryEdit(state, editContext());
    if (!result.ok) {
      if (result.close) setEditState(null);
      if (result.message) alert(result.message);
      return;
    }
    setEntries(result.entries);
    setTaxEntries(result.taxEntries);
    setEditState(null);
    alert(result.message);
  }, [setEntries, setTaxEntries]);

  const cancelEdit = useCallback(() => setEditState(null), []);

  return {
    viewedMonth,
    stepMonth: useCallback((step: 1 | -1) => setViewedMonth((m) => addMonths(m, step)), []),
    isInViewedMonth: useCallback((date: unknown) => isInViewedMonth(date, viewedMonth), [viewedMonth]),
    monthLists,
    filters,
    setSort: useCallback((sort: HistorySort) => setFilters((f) => ({ ...f, sort })), []),
    setQuery: useCallback((query: string) => setFilters((f) => ({ ...f, query })), []),
    setType: useCallback((type: HistoryTypeFilter) => setFilters((f) => ({ ...f, type })), []),
    toggleTagFilter: useCallback(
      (name: string) => setFilters((f) => ({ ...f, tagFilters: toggleFilterName(f.tagFilters, name) })),
      [],
    ),
    clearFilters: useCallback(() => setFilters((f) => clearHistoryFilters(f)), []),
    history,
    form,
    updateForm,
    addEntry,
    quickAdd,
    editPreset,
    presetDialog,
    updatePresetDialog,
    savePreset,
    closePresetDialog,
    editState,
    openEntryEdit,
    openTaxEntryEdit,
    updateEdit,
    addRelated,
    addRelatedSeries: addSeries,
    saveEdit,
    cancelEdit,
  };
}
