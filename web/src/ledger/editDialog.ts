// Rules of the dialog that edits a history entry (with its related entries) or a tax entry.
import { parsePlainAmount, isUsableAmount } from '../foundation/amounts';
import { readTags } from '../tags/tagModel';
import { findListedEntry, hasParent } from './entry';
import { INVALID_DATE_MESSAGE, isUsableDateText } from '../foundation/dates';
import { descriptionText } from './history';
import type { CategoryMatcher } from './legacyCategory';
import { hasTaxLink } from './normalizeLedger';
import {
  createIdAllocator,
  parseSignedSeries,
  RELATED_SERIES_ITEM_MESSAGE,
  relatedDescription,
} from './series';
import { type Entry, type EntryType, type TaxEntry } from '../foundation/records';

export const SAVED_MESSAGE = 'Zapisano zmiany.';
export const INVALID_RATE_MESSAGE = 'Podaj poprawną (dodatnią) stawkę procentową.';
export const NEGATIVE_GROSS_MESSAGE = 'Kwota podatkowa nie może być ujemna.';
export const NOT_POSITIVE_TAX_MESSAGE = 'Kwota i stawka muszą być dodatnie.';

export interface RelatedDraft {
  id: number;
  amount: string;
  type: EntryType;
  desc: string;
  addedDate: string;
}

export interface EntryEditFields {
  type: 'tx';
  item: Entry;
  amount: string;
  /** Present only for a taxed income whose tax entry exists. */
  rate?: string;
  date: string;
  desc: string;
  tags: string[];
  relatedTransactions: RelatedDraft[];
  relatedAmount: string;
  relatedType: EntryType;
  relatedDesc: string;
  relatedBatch: string;
}

export interface TaxEditFields {
  type: 'tax';
  item: TaxEntry;
  gross: string;
  rate: string;
  date: string;
  desc: string;
  tags: string[];
}

export type EntryEditState = EntryEditFields | TaxEditFields;

function findTax(taxEntries: readonly TaxEntry[], id: number | undefined): TaxEntry | undefined {
  if (id === undefined || id === null) return undefined;
  return taxEntries.find((t) => t.id === id);
}

export function openEntryEdit(
  entry: Entry,
  entries: readonly Entry[],
  taxEntries: readonly TaxEntry[],
): EntryEditFields {
  const tax = findTax(taxEntries, entry.linkedTaxId);
  const state: EntryEditFields = {
    type: 'tx',
    item: entry,
    amount: entry.type === 'expense' ? `-${entry.amount}` : String(entry.amount),
    date: entry.date,
    desc: descriptionText(entry),
    tags: readTags(entry),
    relatedTransactions: entries
      .filter((e) => hasParent(e) && e.parentTxId === entry.id && e.id !== entry.id)
      .map((e) => ({
        id: e.id,
        amount: String(e.amount),
        type: e.type,
        desc: descriptionText(e),
        addedDate: e.addedDate ?? '',
      })),
    relatedAmount: '',
    relatedType: entry.type === 'expense' ? 'income' : 'expense',
    relatedDesc: '',
    relatedBatch: '',
  };
  if (tax) state.rate = String(tax.rate);
  return state;
}

export function openTaxEntryEdit(tax: TaxEntry, entries: readonly Entry[]): TaxEditFields {
  const linked = entries.find((e) => e.id === tax.linkedTxId);
  return {
    type: 'tax',
    item: tax,
    gross: String(tax.gross),
    rate: String(tax.rate),
    date: tax.date,
    desc: tax.desc ?? '',
    tags: linked ? readTags(linked) : [],
  };
}

/** A taxed income (with an existing tax entry) never shows a leading minus in its amount. */
export function isTaxedIncomeEdit(state: EntryEditFields): boolean {
  return hasTaxLink(state.item) && state.rate !== undefined;
}

/** The amount field's text as typed; every "-" at the very start is dropped for a taxed income. */
export function acceptAmountInput(state: EntryEditFields, text: string): string {
  return isTaxedIncomeEdit(state) ? text.replace(/^-+/, '') : text;
}

/** The stored amount is 0 only for a series parent, whose amount is read-only ("Saldo serii"). */
export function isSeriesParentEdit(state: EntryEditFields): boolean {
  return state.item.amount === 0;
}

function linked(value: unknown): boolean {
  return value !== undefined && value !== null;
}

/**
 * Related entries can be managed only for a plain top-level entry: not related itself, not linked
 * to a goal, recurring item, transfer or (existing) tax entry, and in no older category.
 */
export function relatedSectionOffered(
  entry: Entry,
  categories: CategoryMatcher,
  taxEntries: readonly TaxEntry[],
): boolean {
  if (hasParent(entry)) return false;
  if (linked(entry.linkedGoalId) || linked(entry.linkedRecurringExpenseId) || linked(entry.linkedTransferId)) {
    return false;
  }
  if (hasTaxLink(entry) && findTax(taxEntries, entry.linkedTaxId)) return false;
  const desc = descriptionText(entry);
  if (categories.byExactName(desc) || categories.byExpenseId(entry.id)) return false;
  return true;
}

function readableValue(text: string): number | null {
  const evaluation = parsePlainAmount(text);
  return evaluation.valid ? evaluation.value : null;
}

function signedByType(value: number, type: EntryType): number {
  return type === 'income' ? Math.abs(value) : -Math.abs(value);
}

/** "Wpływ na saldo": the readable rows plus the readable pending amount, signed by type. */
export function relatedBalance(state: EntryEditFields): number {
  let balance = 0;
  for (const row of state.relatedTransactions) {
    const value = readableValue(row.amount);
    if (value !== null) balance += signedByType(value, row.type);
  }
  if (state.relatedAmount.trim() !== '') {
    const pending = readableValue(state.relatedAmount);
    if (pending !== null) balance += signedByType(pending, state.relatedType);
  }
  return balance;
}

/** The number in "Powiązane wpisy (<n>)". */
export function relatedCount(state: EntryEditFields): number {
  return state.relatedTransactions.length + (state.relatedAmount.trim() !== '' ? 1 : 0);
}

/** "Saldo serii" of a series parent: its own amount text plus the related balance. */
export function seriesBalance(state: EntryEditFields): number {
  return (readableValue(state.amount) ?? 0) + relatedBalance(state);
}

export function canAddRelated(state: EntryEditFields): boolean {
  return isUsableAmount(parsePlainAmount(state.relatedAmount));
}

export function canSaveEdit(state: EntryEditState): boolean {
  if (state.type === 'tax') return true;
  if (!isUsableAmount(parsePlainAmount(state.amount)) && state.item.amount !== 0) return false;
  if (hasParent(state.item)) return true;
  if (state.relatedAmount.trim() !== '' && !canAddRelated(state)) return false;
  return state.relatedTransactions.every((row) => isUsableAmount(parsePlainAmount(row.amount)));
}

/** Default description of a related entry: "Zwrot: …" / "Korekta: …". */
export function defaultRelatedDescription(state: EntryEditFields, type: EntryType): string {
  return relatedDescription(type, state.desc.trim() || descriptionText(state.item));
}

export interface EditContext {
  entries: readonly Entry[];
  taxEntries: readonly TaxEntry[];
  /** Clock time in milliseconds. */
  now: number;
  /** Today's local date, YYYY-MM-DD. */
  today: string;
}

function idAllocator(state: EntryEditFields, ctx: EditContext) {
  const taken = ctx.entries.map((e) => e.id);
  for (const row of state.relatedTransactions) taken.push(row.id);
  return createIdAllocator(ctx.now, taken);
}

function relatedEntry(state: EntryEditFields, row: RelatedDraft, amount: number): Entry {
  return {
    id: row.id,
    parentTxId: state.item.id,
    amount: Math.abs(amount),
    desc: row.desc.trim() || defaultRelatedDescription(state, row.type),
    date: state.date,
    type: row.type,
    addedDate: row.addedDate,
  };
}

export type AddRelatedResult =
  | { ok: true; state: EntryEditFields; entry: Entry }
  | { ok: false; message: string | null };

/** "Dodaj": the related entry goes to the end of the ledger at once and becomes a row. */
export function addRelatedEntry(state: EntryEditFields, ctx: EditContext): AddRelatedResult {
  if (hasParent(state.item)) return { ok: false, message: null };
  const evaluation = parsePlainAmount(state.relatedAmount);
  if (!evaluation.valid || evaluation.value === 0) return { ok: false, message: null };
  if (!isUsableDateText(state.date)) return { ok: false, message: INVALID_DATE_MESSAGE };
  const amount = Math.abs(evaluation.value);
  const row: RelatedDraft = {
    id: idAllocator(state, ctx)(),
    amount: String(amount),
    type: state.relatedType,
    desc: state.relatedDesc.trim() || defaultRelatedDescription(state, state.relatedType),
    addedDate: ctx.today,
  };
  return {
    ok: true,
    entry: relatedEntry(state, row, amount),
    state: { ...state, relatedTransactions: [...state.relatedTransactions, row], relatedAmount: '', relatedDesc: '' },
  };
}

export type AddSeriesResult = { ok: true; state: EntryEditFields } | { ok: false; message: string | null };

/** "Dodaj serię": rows only; nothing reaches the ledger before "Zapisz". */
export function addRelatedSeries(state: EntryEditFields, ctx: EditContext): AddSeriesResult {
  if (hasParent(state.item)) return { ok: false, message: null };
  const parsed = parseSignedSeries(state.relatedBatch, RELATED_SERIES_ITEM_MESSAGE);
  if (!parsed.ok) return parsed;
  const nextId = idAllocator(state, ctx);
  const rows = parsed.items.map(
    (item): RelatedDraft => ({
      id: nextId(),
      amount: String(item.amount),
      type: item.type,
      desc: defaultRelatedDescription(state, item.type),
      addedDate: ctx.today,
    }),
  );
  return { ok: true, state: { ...state, relatedTransactions: [...state.relatedTransactions, ...rows], relatedBatch: '' } };
}

export type SaveEditResult =
  | { ok: true; entries: Entry[]; taxEntries: TaxEntry[]; message: string }
  /** `close`: the dialog closes (discarding the edits) before the message is shown. */
  | { ok: false; message: string | null; close: boolean };

function withChosenTags(entry: Entry, tags: readonly string[]): Entry {
  const copy = { ...entry };
  if (tags.length > 0) copy.tags = [...tags];
  else delete copy.tags;
  delete copy.tag;
  return copy;
}

const LEADING_SIGN = /^\s*[+-]/;

export function saveEntryEdit(state: EntryEditFields, ctx: EditContext): SaveEditResult {
  if (!canSaveEdit(state)) return { ok: false, message: null, close: false };
  if (!isUsableDateText(state.date)) return { ok: false, message: INVALID_DATE_MESSAGE, close: false };
  const e = state.item;

  const rows = [...state.relatedTransactions];
  if (state.relatedAmount.trim() !== '') {
    const pending = readableValue(state.relatedAmount) ?? 0;
    rows.push({
      id: idAllocator(state, ctx)(),
      amount: String(Math.abs(pending)),
      type: state.relatedType,
      desc: state.relatedDesc.trim() || defaultRelatedDescription(state, state.relatedType),
      addedDate: ctx.today,
    });
  }
  const related = rows.map((row) => relatedEntry(state, row, readableValue(row.amount) ?? 0));

  const value = readableValue(state.amount) ?? 0;
  const type: EntryType = LEADING_SIGN.test(state.amount) ? (value < 0 ? 'expense' : 'income') : e.type;
  const amount = Math.abs(value);
  const updated = withChosenTags({ ...e, type, amount, desc: state.desc ?? '', date: state.date }, state.tags);

  // The very list when no tax entry changes: nothing that hangs on it is redone or written again.
  let taxEntries = ctx.taxEntries as TaxEntry[];
  const tax = hasTaxLink(e) ? findTax(ctx.taxEntries, e.linkedTaxId) : undefined;
  if (tax) {
    if (type === 'expense') {
      taxEntries = taxEntries.filter((t) => t.id !== tax.id);
      delete updated.linkedTaxId;
      delete updated.netAmount;
    } else {
      const rate = Number((state.rate ?? '').replace(',', '.'));
      // "Infinity" or "1e999" would be stored as null.
      if (!Number.isFinite(rate) || rate <= 0) return { ok: false, message: INVALID_RATE_MESSAGE, close: true };
      taxEntries = taxEntries.map((t) =>
        t.id === tax.id ? { ...t, gross: amount, rate, date: state.date, desc: updated.desc ?? '' } : t,
      );
      updated.netAmount = amount - (amount * rate) / 100;
    }
  } else {
    // A tax link whose tax entry is gone no longer means anything: edit it as a plain entry.
    if (e.linkedTaxId !== undefined) delete updated.linkedTaxId;
    if (type === 'expense') delete updated.netAmount;
    else updated.netAmount = amount;
  }

  // Only the edited record is replaced, never another entry that happens to share its id.
  const target = findListedEntry(ctx.entries, e.id, e);
  const entries: Entry[] = [];
  for (const entry of ctx.entries) {
    if (entry !== target && hasParent(entry) && entry.parentTxId === e.id && entry.id !== e.id) continue;
    entries.push(entry === target ? updated : entry);
  }
  entries.push(...related);
  return { ok: true, entries, taxEntries, message: SAVED_MESSAGE };
}

export function saveTaxEntryEdit(state: TaxEditFields, ctx: Pick<EditContext, 'entries' | 'taxEntries'>): SaveEditResult {
  if (!isUsableDateText(state.date)) return { ok: false, message: INVALID_DATE_MESSAGE, close: false };
  const grossText = state.gross.replace(',', '.');
  if (grossText.startsWith('-')) return { ok: false, message: NEGATIVE_GROSS_MESSAGE, close: true };
  const gross = Number(grossText);
  const rate = Number(state.rate.replace(',', '.'));
  if (!Number.isFinite(gross) || !Number.isFinite(rate) || gross <= 0 || rate <= 0) {
    return { ok: false, message: NOT_POSITIVE_TAX_MESSAGE, close: true };
  }
  const t = state.item;
  const desc = state.desc ?? '';
  const taxEntries = ctx.taxEntries.map((x) => (x.id === t.id ? { ...x, gross, rate, date: state.date, desc } : x));
  const linkedId = t.linkedTxId;
  const hasLinked = linkedId !== undefined && linkedId !== null && ctx.entries.some((e) => e.id === linkedId);
  const entries = hasLinked
    ? ctx.entries.map((e) =>
        e.id === linkedId
          ? withChosenTags({ ...e, amount: gross, netAmount: gross - (gross * rate) / 100, date: state.date, desc }, state.tags)
          : e,
      )
    : [...ctx.entries];
  return { ok: true, entries, taxEntries, message: SAVED_MESSAGE };
}
