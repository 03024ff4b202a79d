// The tax view's model: the viewed month's tax entries sorted and searched, the sums card and
// the texts of one history row.

import { readTags } from '../tags/tagModel';
import { formatDatePl, isInYear, isIsoDateText } from '../foundation/dates';
import { signedMoneyText } from '../foundation/signedMoney';
import { readStoredNumber } from '../foundation/storedNumber';
import { rateText, taxFigures, taxToSetAside } from './taxEntry';
import { type Entry, type TaxEntry } from '../foundation/records';

export type TaxSortKey = 'date' | 'addedDate' | 'desc';
export type TaxTypeFilter = 'all' | 'income';

export const TAX_SORT_ITEMS: readonly { key: TaxSortKey; label: string }[] = [
  { key: 'date', label: 'Data wpisu' },
  { key: 'addedDate', label: 'Data dodania' },
  { key: 'desc', label: 'Opis' },
];

export const TAX_TYPE_OPTIONS: readonly { value: TaxTypeFilter; label: string }[] = [
  { value: 'all', label: 'Wszystkie typy' },
  { value: 'income', label: 'Przychody' },
];

export const TAX_SEARCH_PLACEHOLDER = 'Szukaj po opisie, dacie, kategorii lub tagu';
export const TAX_EMPTY_MONTH_TEXT = 'Brak wpisów w tym miesiącu';
export const TAX_NO_MATCH_TEXT = 'Nie znaleziono pasujących wpisów';
export const CLEAR_FILTERS_LABEL = 'Wyczyść filtry';

/** Shown descriptions this long scroll sideways in their row. */
export const LONG_DESCRIPTION_LENGTH = 64;

const plCollator = new Intl.Collator('pl', { sensitivity: 'base' });

/** One lookup table for every row's linked entry instead of a scan per tax entry. */
export function indexEntriesById(entries: readonly Entry[]): Map<number, Entry> {
  const byId = new Map<number, Entry>();
  for (const entry of entries) {
    if (!byId.has(entry.id)) byId.set(entry.id, entry);
  }
  return byId;
}

/** The tags of a tax entry are those of its linked income entry (none when it is gone). */
export function linkedEntryTags(tax: TaxEntry, entriesById: ReadonlyMap<number, Entry>): string[] {
  const linked = entriesById.get(tax.linkedTxId);
  return linked ? readTags(linked) : [];
}

function dateTime(date: string): number {
  const time = Date.parse(date);
  return Number.isNaN(time) ? Number.NEGATIVE_INFINITY : time;
}

/** Stable sort: equal keys keep the stored order. */
export function sortTaxEntries(list: readonly TaxEntry[], key: TaxSortKey): TaxEntry[] {
  const copy = [...list];
  switch (key) {
    case 'date':
      return copy.sort((a, b) => {
        const ta = dateTime(a.date);
        const tb = dateTime(b.date);
        return ta === tb ? 0 : ta < tb ? 1 : -1;
      });
    case 'addedDate':
      return copy.sort((a, b) => {
        const da = a.addedDate ?? '';
        const db = b.addedDate ?? '';
        return da === db ? 0 : da < db ? 1 : -1;
      });
    case 'desc':
      return copy.sort((a, b) => plCollator.compare(a.desc ?? '', b.desc ?? ''));
  }
}

export function taxSearchText(tax: TaxEntry, entriesById: ReadonlyMap<number, Entry>): string {
  const tags = linkedEntryTags(tax, entriesById).join(' ');
  return `${tax.desc ?? ''} ${tax.date} ${tags}`.toLocaleLowerCase('pl');
}

export function normalizeTaxQuery(query: string): string {
  return query.trim().toLocaleLowerCase('pl');
}

export interface TaxHistoryQuery {
  taxEntries: readonly TaxEntry[];
  entriesById: ReadonlyMap<number, Entry>;
  /** The viewed month's test of a date text. */
  isInMonth: (date: string) => boolean;
  sort: TaxSortKey;
  query: string;
  /** Every tax entry is an income, so both filters keep all of them. */
  type: TaxTypeFilter;
}

export interface TaxHistory {
  /** The month's tax entries in stored order (the sums card covers these). */
  month: TaxEntry[];
  /** Sorted and searched rows. */
  rows: TaxEntry[];
}

export function monthTaxEntries(q: TaxHistoryQuery): TaxHistory {
  const month = q.taxEntries.filter((tax) => q.isInMonth(tax.date));
  const needle = normalizeTaxQuery(q.query);
  const sorted = sortTaxEntries(month, q.sort);
  const rows =
    needle === ''
      ? sorted
      : sorted.filter((tax) => taxSearchText(tax, q.entriesById).includes(needle));
  return { month, rows };
}

export interface TaxEmptyState {
  text: string;
  showClearFilters: boolean;
}

/** Null while rows are shown. */
export function taxHistoryEmptyState(
  monthCount: number,
  rowCount: number,
  query: string,
  type: TaxTypeFilter,
): TaxEmptyState | null {
  if (rowCount > 0) return null;
  if (monthCount === 0) return { text: TAX_EMPTY_MONTH_TEXT, showClearFilters: false };
  return { text: TAX_NO_MATCH_TEXT, showClearFilters: query !== '' || type !== 'all' };
}

export interface TaxSums {
  net: number;
  tax: number;
  gross: number;
}

/** Sums of the given tax entries; entries with broken figures are left out. */
export function taxSums(list: readonly TaxEntry[]): TaxSums {
  const sums: TaxSums = { net: 0, tax: 0, gross: 0 };
  for (const tax of list) {
    const figures = taxFigures(tax);
    if (!figures) continue;
    const { gross, rate } = figures;
    sums.net += gross * (1 - rate / 100);
    sums.tax += taxToSetAside(gross, rate);
    sums.gross += gross;
  }
  return sums;
}

export interface TaxSumsTexts {
  net: string;
  tax: string;
  gross: string;
}

export function taxSumsTexts(sums: TaxSums): TaxSumsTexts {
  return {
    net: signedMoneyText(sums.net, 'plus'),
    tax: signedMoneyText(sums.tax, 'minusAlways'),
    gross: signedMoneyText(sums.gross, 'plus'),
  };
}

export interface TaxRowTexts {
  /** "+1000.00 zł · 23%" */
  headline: string;
  /** The description, or "-" when empty. */
  description: string;
  descriptionScrolls: boolean;
  /** "2026-03-05 (dodano 07.03.2026) · podatek do odłożenia: " */
  dateLine: string;
  /** "-230.00 zł" */
  taxText: string;
}

/**
 * Texts of one tax row. The annual report's rows leave out the "(dodano …)" part.
 */
export function taxRowTexts(tax: TaxEntry, options: { withAddedDate?: boolean } = {}): TaxRowTexts {
  const withAddedDate = options.withAddedDate ?? true;
  const description = tax.desc ? tax.desc : '-';
  const added =
    withAddedDate && isIsoDateText(tax.addedDate)
      ? ` (dodano ${formatDatePl(tax.addedDate)})`
      : '';
  // Broken figures from imported data read as 0 rather than "NaN", and such a row sets aside
  // nothing, as the sums count it.
  const figures = taxFigures(tax);
  return {
    headline: `${signedMoneyText(readStoredNumber(tax.gross), 'plus')} · ${rateText(tax.rate)}%`,
    description,
    descriptionScrolls: description.length >= LONG_DESCRIPTION_LENGTH,
    dateLine: `${tax.date}${added} · podatek do odłożenia: `,
    taxText: signedMoneyText(figures ? taxToSetAside(figures.gross, figures.rate) : 0, 'minusAlways'),
  };
}

/** The year's tax entries, in stored order. */
export function yearTaxEntries(taxEntries: readonly TaxEntry[], year: number): TaxEntry[] {
  return taxEntries.filter((tax) => isInYear(tax.date, year));
}
