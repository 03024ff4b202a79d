// The month history as a view model: sorting, filters, related entries under their parent,
// groups of older category records and what each row shows and offers.
import { displayText, storedText } from '../foundation/plainValues';
import { calendarDayKey, formatDatePl, isIsoDateText } from '../foundation/dates';
import { readTags } from '../tags/tagModel';
import { listChange } from '../foundation/listChange';
import { hasParent, indexRelatedEntries, updateRelatedIndex, type RelatedIndex } from './entry';
import { categoryBalance, createCategoryMatcher } from './legacyCategory';
import { linkedTaxRate, type LedgerTaxEntry, type TaxIndex } from './normalizeLedger';
import { comparePolishBase, polishLower } from '../foundation/polishText';
import { type MonthIndex } from './monthIndex';
import { entriesInMonth, type ViewedMonth } from './viewedMonth';
import { type Entry, type EntryType, type LegacyCategory } from '../foundation/records';

export type HistorySort = 'date' | 'addedDate' | 'desc';
export type HistoryTypeFilter = 'all' | EntryType;

export interface HistoryFilters {
  sort: HistorySort;
  query: string;
  type: HistoryTypeFilter;
  tagFilters: readonly string[];
}

export const INITIAL_HISTORY_FILTERS: HistoryFilters = { sort: 'date', query: '', type: 'all', tagFilters: [] };

export const HISTORY_SORT_OPTIONS: readonly { value: HistorySort; label: string }[] = [
  { value: 'date', label: 'Data wpisu' },
  { value: 'addedDate', label: 'Data dodania' },
  { value: 'desc', label: 'Opis' },
];

export const HISTORY_TYPE_OPTIONS: readonly { value: HistoryTypeFilter; label: string }[] = [
  { value: 'all', label: 'Wszystkie typy' },
  { value: 'income', label: 'Przychody' },
  { value: 'expense', label: 'Wydatki' },
];

export const EMPTY_MONTH_TEXT = 'Brak wpisów w tym miesiącu';
export const NO_MATCHES_TEXT = 'Nie znaleziono pasujących wpisów';
export const CHILD_ROW_NOTE = 'Uwzględniono w kwocie głównej';
export const RECURRING_MARKER = '(Wydatek Cykliczny)';
export const TRANSFER_MARKER = '(Przelew między budżetami)';
/** Descriptions this long scroll sideways in one line. */
export const LONG_DESCRIPTION_LENGTH = 64;

/**
 * The most characters of a description a row draws; a longer one is cut there and ends in "…"
 * (the entry keeps it whole, and the edit dialog shows all of it). The engine lays a row's text
 * out whole: two million characters on one line hold every start up for over a second.
 */
export const SHOWN_DESCRIPTION_LENGTH = 2000;

/** A description as a row draws it: whole up to `SHOWN_DESCRIPTION_LENGTH`, else its start and "…". */
export function shownDescription(text: string): string {
  if (text.length <= SHOWN_DESCRIPTION_LENGTH) return text;
  // Never half of a surrogate pair at the cut.
  const lastKept = text.charCodeAt(SHOWN_DESCRIPTION_LENGTH - 1);
  const end = lastKept >= 0xd800 && lastKept <= 0xdbff ? SHOWN_DESCRIPTION_LENGTH - 1 : SHOWN_DESCRIPTION_LENGTH;
  return `${text.slice(0, end)}…`;
}

/** A missing description counts as the empty text everywhere in the history. */
export function descriptionText(entry: Pick<Entry, 'desc'>): string {
  return storedText(entry.desc);
}

/**
 * Folded view of the ledger. Only the related entries are indexed on a change; the folded
 * whole list and its id lookup are built when first read (the annual and tax views), while the
 * budget view folds just its month.
 */
export interface FoldedLedger {
  readonly folded: Entry[];
  readonly foldedById: ReadonlyMap<number, Entry>;
  /** The entries of `list` (a part of the ledger) as the folded whole would list them. */
  foldPart(list: readonly Entry[]): Entry[];
  readonly related: RelatedIndex;
}

/** Above this many changed entries the index is built anew rather than compared. */
const CHANGE_LIMIT = 256;

/**
 * `previous`: the folded view of the ledger before this change, whose index is kept when the
 * change leaves it as it was.
 */
export function buildFoldedLedger(
  entries: readonly Entry[],
  previous?: { entries: readonly Entry[]; folded: FoldedLedger },
): FoldedLedger {
  const index = previous
    ? updateRelatedIndex(previous.folded.related, listChange(previous.entries, entries, CHANGE_LIMIT), entries)
    : indexRelatedEntries(entries);
  let folded: Entry[] | undefined;
  let foldedById: Map<number, Entry> | undefined;
  return {
    related: index,
    get folded() {
      return (folded ??= index.fold(entries));
    },
    get foldedById() {
      return (foldedById ??= firstById(this.folded));
    },
    foldPart: (list) => index.fold(list),
  };
}

function firstById(list: readonly Entry[]): Map<number, Entry> {
  const byId = new Map<number, Entry>();
  for (const e of list) if (!byId.has(e.id)) byId.set(e.id, e);
  return byId;
}

export interface MonthLists {
  /** Stored entries of the month, related ones included, in ledger order. */
  monthEntries: readonly Entry[];
  /** Folded entries of the month (a folded parent's own date decides). */
  foldedMonthEntries: Entry[];
  /** The month's folded entries by id (the first of equal ids). */
  foldedMonthById: ReadonlyMap<number, Entry>;
}

/** `entries`: the ledger's entries, or their index by month (which finds the month without a walk). */
export function buildMonthLists(
  entries: readonly Entry[] | MonthIndex,
  folded: FoldedLedger,
  viewed: ViewedMonth,
): MonthLists {
  const monthEntries = 'entriesOf' in entries ? entries.entriesOf(viewed) : entriesInMonth(entries, viewed);
  // A folded parent keeps its own date, so folding the month's entries is the month of the fold.
  const foldedMonthEntries = folded.foldPart(monthEntries);
  return { monthEntries, foldedMonthEntries, foldedMonthById: firstById(foldedMonthEntries) };
}

function compareText(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

/**
 * Newest calendar day first, the day read as the month test reads it, so "2026-12-5" sorts as the
 * 5th and the same day written two ways ties; a date that names no day comes last.
 */
function sortByDayNewestFirst<T extends Entry>(entries: T[]): T[] {
  const keyOfDate = new Map<unknown, number>();
  const keyOf = (entry: T): number => {
    let key = keyOfDate.get(entry.date);
    if (key === undefined) {
      key = calendarDayKey(entry.date) ?? Number.NEGATIVE_INFINITY;
      keyOfDate.set(entry.date, key);
    }
    return key;
  };
  return entries.sort((a, b) => {
    const ka = keyOf(a);
    const kb = keyOf(b);
    return ka === kb ? 0 : kb > ka ? 1 : -1;
  });
}

/** A sorted copy; the sort is stable, so equal keys keep their ledger order. */
export function sortHistoryEntries<T extends Entry>(entries: readonly T[], sort: HistorySort): T[] {
  const copy = [...entries];
  switch (sort) {
    case 'date':
      return sortByDayNewestFirst(copy);
    case 'addedDate':
      return copy.sort((a, b) => compareText(displayText(b.addedDate), displayText(a.addedDate)));
    case 'desc':
      return copy.sort((a, b) => comparePolishBase(descriptionText(a), descriptionText(b)));
  }
}

/** Builds the filter test once for the current filters. */
export function createHistoryFilter(filters: Pick<HistoryFilters, 'query' | 'type' | 'tagFilters'>) {
  const query = polishLower(filters.query.trim());
  const tagKeys = new Set(filters.tagFilters.map((name) => polishLower(name)));
  // Without filters every entry passes; its tags need not be read.
  if (filters.type === 'all' && tagKeys.size === 0 && query === '') return (): boolean => true;
  return (entry: Entry): boolean => {
    if (filters.type !== 'all' && entry.type !== filters.type) return false;
    const tags = readTags(entry);
    if (tagKeys.size > 0 && !tags.some((name) => tagKeys.has(polishLower(name)))) return false;
    if (query === '') return true;
    const haystack = polishLower(`${descriptionText(entry)} ${displayText(entry.date)} ${tags.join(' ')}`);
    return haystack.includes(query);
  };
}

/** Entries that pass, plus the related entries of those that pass, in sorted order. */
export function visibleHistoryEntries<T extends Entry>(
  sorted: readonly T[],
  filters: Pick<HistoryFilters, 'query' | 'type' | 'tagFilters'>,
): T[] {
  const passes = createHistoryFilter(filters);
  const passed = new Set<T>();
  const passedIds = new Set<number>();
  for (const e of sorted) {
    if (passes(e)) {
      passed.add(e);
      passedIds.add(e.id);
    }
  }
  return sorted.filter((e) => passed.has(e) || (hasParent(e) && passedIds.has(e.parentTxId as number)));
}

/** Removes every filter equal to the name (Polish lower-casing), or appends the name as written. */
export function toggleTagFilter(tagFilters: readonly string[], name: string): string[] {
  const key = polishLower(name);
  if (tagFilters.some((f) => polishLower(f) === key)) return tagFilters.filter((f) => polishLower(f) !== key);
  return [...tagFilters, name];
}

export function isTagFiltered(tagFilters: readonly string[], name: string): boolean {
  const key = polishLower(name);
  return tagFilters.some((f) => polishLower(f) === key);
}

export function hasActiveFilters(filters: Pick<HistoryFilters, 'query' | 'type' | 'tagFilters'>): boolean {
  return filters.query !== '' || filters.type !== 'all' || filters.tagFilters.length > 0;
}

/** "Wyczyść filtry": query, type and tag filters reset; the sort order stays. */
export function clearHistoryFilters(filters: HistoryFilters): HistoryFilters {
  return { ...filters, query: '', type: 'all', tagFilters: [] };
}

/** What a top-level row offers. */
export type RowActions = 'transferEditUndo' | 'none' | 'delete' | 'editDelete';

/**
 * `orphanTransferLinks`: links of transfer sides whose partner no budget holds any more; such a
 * side cannot be changed as a pair, so it is deleted like any entry.
 */
export function rowActions(entry: Entry, orphanTransferLinks?: ReadonlySet<string>): RowActions {
  if (entry.linkedTransferId !== undefined && entry.linkedTransferId !== null) {
    if (orphanTransferLinks?.has(entry.linkedTransferId)) return 'delete';
    return entry.type === 'expense' ? 'transferEditUndo' : 'none';
  }
  if (entry.linkedRecurringExpenseId !== undefined && entry.linkedRecurringExpenseId !== null) return 'none';
  if (entry.linkedGoalId !== undefined && entry.linkedGoalId !== null) return 'delete';
  return 'editDelete';
}

/** " (dodano DD.MM.YYYY)" is shown only for an addedDate of the YYYY-MM-DD form. */
export function addedDateDisplay(entry: Pick<Entry, 'addedDate'>): string | null {
  return isIsoDateText(entry.addedDate) ? formatDatePl(entry.addedDate) : null;
}

export interface HistoryRow {
  /** The stored entry (what edit and delete act on). */
  entry: Entry;
  /** Shown amount and type: the folded form for a top-level row, the entry itself for a child. */
  amount: number;
  type: EntryType;
  /** Linked tax rate shown as " · <rate>%" after an income amount. */
  rateSuffix: number | null;
  /** " · podatek do odłożenia: …" after the date, for a taxed entry that is itself an income. */
  taxToSetAside: number | null;
  description: string;
  scrollDescription: boolean;
  tags: string[];
  recurring: boolean;
  transfer: boolean;
  addedDateText: string | null;
  actions: RowActions;
  children: HistoryRow[];
}

export interface CategoryGroupRow {
  entry: Entry;
  description: string;
  tags: string[];
  addedDateText: string | null;
}

export interface CategoryGroup {
  name: string;
  category: LegacyCategory;
  /** The entry that carries the category's income ("Usuń kategorię" deletes it). */
  income: CategoryGroupRow | null;
  expenses: CategoryGroupRow[];
  balance: number;
}

export type HistoryEmptyState = 'noEntries' | 'noMatches' | null;

export interface HistoryView {
  groups: CategoryGroup[];
  /** Every top-level row; built when first read. */
  readonly rows: HistoryRow[];
  /** How many top-level rows there are. */
  rowCount: number;
  /**
   * The first `count` top-level rows, the same row objects on every call: a month of hundreds of
   * entries builds only the rows it draws.
   */
  rowsUpTo(count: number): HistoryRow[];
  /** The filter bar's count: every visible entry, related and grouped ones included. */
  resultCount: number;
  empty: HistoryEmptyState;
  showClearFilters: boolean;
}

export interface HistoryViewInput<T extends LedgerTaxEntry> {
  monthEntries: readonly Entry[];
  foldedById: ReadonlyMap<number, Entry>;
  taxById: TaxIndex<T>;
  categories: readonly LegacyCategory[];
  filters: HistoryFilters;
  /** Transfer sides whose partner is gone (see rowActions). */
  orphanTransferLinks?: ReadonlySet<string>;
}

function buildRow<T extends LedgerTaxEntry>(
  entry: Entry,
  shown: Entry,
  taxById: TaxIndex<T>,
  isChild: boolean,
  orphanTransferLinks?: ReadonlySet<string>,
): HistoryRow {
  const rate = linkedTaxRate(entry, taxById);
  const description = descriptionText(entry) || (entry.type === 'income' ? 'Przychód' : 'Wydatek');
  return {
    entry,
    amount: shown.amount,
    type: shown.type,
    rateSuffix: rate !== undefined && shown.type === 'income' ? rate : null,
    taxToSetAside: rate !== undefined && entry.type === 'income' ? (entry.amount * rate) / 100 : null,
    description,
    scrollDescription: description.length >= LONG_DESCRIPTION_LENGTH,
    tags: readTags(entry),
    recurring: entry.linkedRecurringExpenseId !== undefined && entry.linkedRecurringExpenseId !== null,
    transfer: entry.linkedTransferId !== undefined && entry.linkedTransferId !== null,
    addedDateText: addedDateDisplay(entry),
    actions: isChild ? 'none' : rowActions(entry, orphanTransferLinks),
    children: [],
  };
}

function groupRow(entry: Entry): CategoryGroupRow {
  return {
    entry,
    description: descriptionText(entry),
    tags: readTags(entry),
    addedDateText: addedDateDisplay(entry),
  };
}

export function buildHistoryView<T extends LedgerTaxEntry>(input: HistoryViewInput<T>): HistoryView {
  const { monthEntries, foldedById, taxById, categories, filters, orphanTransferLinks } = input;
  const sorted = sortHistoryEntries(monthEntries, filters.sort);
  const visible = visibleHistoryEntries(sorted, filters);
  const visibleIds = new Set<number>();
  for (const e of visible) visibleIds.add(e.id);

  const matcher = categories.length > 0 ? createCategoryMatcher(categories) : null;
  const grouped = new Map<string, Entry[]>();
  const topLevel: Entry[] = [];
  const childrenOf = new Map<number, Entry[]>();
  for (const e of visible) {
    if (hasParent(e) && e.parentTxId !== e.id && visibleIds.has(e.parentTxId as number)) {
      const list = childrenOf.get(e.parentTxId as number);
      if (list) list.push(e);
      else childrenOf.set(e.parentTxId as number, [e]);
      continue;
    }
    const category = matcher?.categoryOf(e);
    if (category) {
      const list = grouped.get(category.name);
      if (list) list.push(e);
      else grouped.set(category.name, [e]);
      continue;
    }
    topLevel.push(e);
  }

  const groups: CategoryGroup[] = [];
  for (const [name, members] of grouped) {
    const category = matcher?.byExactName(name);
    if (!category) continue;
    const income = members.find((e) => e.type === 'income' && descriptionText(e) === name) ?? null;
    const expenses = members.filter((e) => e.type === 'expense' || descriptionText(e) !== name);
    groups.push({
      name,
      category,
      income: income ? groupRow(income) : null,
      expenses: expenses.map(groupRow),
      balance: categoryBalance(category),
    });
  }

  const built: HistoryRow[] = [];
  const rowsUpTo = (count: number): HistoryRow[] => {
    const end = Math.min(count, topLevel.length);
    for (let i = built.length; i < end; i++) {
      const e = topLevel[i];
      const row = buildRow(e, foldedById.get(e.id) ?? e, taxById, false, orphanTransferLinks);
      row.children = (childrenOf.get(e.id) ?? []).map((child) => buildRow(child, child, taxById, true));
      built.push(row);
    }
    return built.slice(0, end);
  };

  const empty: HistoryEmptyState = visible.length > 0 ? null : monthEntries.length === 0 ? 'noEntries' : 'noMatches';
  return {
    groups,
    get rows() {
      return rowsUpTo(topLevel.length);
    },
    rowCount: topLevel.length,
    rowsUpTo,
    resultCount: visible.length,
    empty,
    showClearFilters: empty === 'noMatches' && hasActiveFilters(filters),
  };
}
