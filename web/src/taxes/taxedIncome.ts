// Creating and deleting a taxed income: a tax entry (id T) and its income entry (id T + 1).

import { todayIso } from '../foundation/dates';
import { netOfTax } from './taxEntry';
import { type Entry, type TaxEntry } from '../foundation/records';

export const TAX_VALUES_INVALID_MESSAGE = 'Podaj poprawne wartości (podatek do odłożenia i stawka).';
export const TAX_VALUES_NOT_POSITIVE_MESSAGE = 'Kwota i stawka muszą być dodatnie.';
export const TAXED_INCOME_DEFAULT_DESC = 'Przychód (z podatkiem)';
export const DELETE_TAX_ENTRY_QUESTION = 'Czy na pewno chcesz usunąć ten wpis podatkowy?';

/** The tax form's fields as typed. */
export interface TaxForm {
  amountText: string;
  rateText: string;
  desc: string;
  date: string;
  tags: readonly string[];
}

export interface TaxLists {
  entries: readonly Entry[];
  taxEntries: readonly TaxEntry[];
}

export type AddTaxedIncomeResult =
  | { ok: false; message: string }
  | { ok: true; taxEntry: TaxEntry; entry: Entry; form: TaxForm };

/**
 * Reads an amount or rate field: the first comma becomes a point, then the whole text must be a
 * number ("" is 0, "1e3" is 1000, "12 000" is NaN).
 */
export function readTaxFormNumber(text: string): number {
  return Number(text.replace(',', '.').trim());
}

/**
 * Builds the linked pair from the form. On success the form comes back with the amount,
 * description and tags cleared (rate and date stay); on refusal the message to show and the
 * form stays as typed.
 */
export function addTaxedIncome(
  form: TaxForm,
  options: { now?: number; today?: string } = {},
): AddTaxedIncomeResult {
  const amount = readTaxFormNumber(form.amountText);
  const rate = readTaxFormNumber(form.rateText);
  if (!Number.isFinite(amount) || !Number.isFinite(rate)) {
    return { ok: false, message: TAX_VALUES_INVALID_MESSAGE };
  }
  if (amount <= 0 || rate <= 0) {
    return { ok: false, message: TAX_VALUES_NOT_POSITIVE_MESSAGE };
  }

  const now = options.now ?? Date.now();
  const today = options.today ?? todayIso();

  // Field order is the stored order.
  const entry: Entry = {
    id: now + 1,
    amount,
    netAmount: netOfTax(amount, rate),
    desc: form.desc === '' ? TAXED_INCOME_DEFAULT_DESC : form.desc,
    date: form.date,
    addedDate: today,
    type: 'income',
    linkedTaxId: now,
  };
  if (form.tags.length > 0) entry.tags = [...form.tags];

  const taxEntry: TaxEntry = {
    id: now,
    gross: amount,
    rate,
    desc: form.desc,
    date: form.date,
    addedDate: today,
    linkedTxId: now + 1,
  };

  return { ok: true, taxEntry, entry, form: { ...form, amountText: '', desc: '', tags: [] } };
}

/** New records go to the head of their lists. */
export function withTaxedIncome(
  lists: TaxLists,
  pair: { taxEntry: TaxEntry; entry: Entry },
): { entries: Entry[]; taxEntries: TaxEntry[] } {
  return {
    entries: [pair.entry, ...lists.entries],
    taxEntries: [pair.taxEntry, ...lists.taxEntries],
  };
}

/**
 * Removes the tax entry and every entry that points to it by `linkedTaxId`; the tax entry's
 * own `linkedTxId` is not trusted, so a stale link still clears the right entries.
 * Asking the user first (DELETE_TAX_ENTRY_QUESTION) is the caller's part.
 */
export function deleteTaxEntry(
  lists: TaxLists,
  taxId: number,
): { entries: Entry[]; taxEntries: TaxEntry[] } {
  return {
    entries: lists.entries.filter((entry) => entry.linkedTaxId !== taxId),
    taxEntries: lists.taxEntries.filter((tax) => tax.id !== taxId),
  };
}
