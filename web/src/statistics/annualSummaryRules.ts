// The annual report's model: the years with data, one year's figures and tax entries, the
// year-button window and the tax to set aside per rate.

import { isInYear, monthOfDate } from '../foundation/dates';
import { rateText, taxFigures, taxToSetAside } from '../taxes/taxEntry';
import { TAX_RATE_PRESETS, isPresetRate } from '../taxes/taxRatePresets';
import { flowTotals, type FlowTotals } from './monthStatistics';
import { isNonNegativeMoney, signedMoneyText } from '../foundation/signedMoney';
import { type Entry, type TaxEntry } from '../foundation/records';

export const EXTRA_RATES_LABEL = 'Dodatkowe';
export const NO_YEAR_DATA_TEXT = 'Brak danych dla tego roku';
export const YEAR_WINDOW_SIZE = 3;

/** Calendar year of a date text; null for a text that is no date. */
export function yearOfDate(date: unknown): number | null {
  return monthOfDate(date)?.year ?? null;
}

/**
 * Years of the stored (not folded) entries' and tax entries' dates, newest first; the current
 * year alone when there are none.
 */
export function summaryYears(
  entries: readonly Pick<Entry, 'date'>[],
  taxEntries: readonly Pick<TaxEntry, 'date'>[],
  currentYear: number = new Date().getFullYear(),
): number[] {
  const years = new Set<number>();
  for (const entry of entries) {
    const year = yearOfDate(entry.date);
    if (year !== null) years.add(year);
  }
  for (const tax of taxEntries) {
    const year = yearOfDate(tax.date);
    if (year !== null) years.add(year);
  }
  if (years.size === 0) return [currentYear];
  return [...years].sort((a, b) => b - a);
}

/** How many dated records each year holds; kept across changes by `retallyYears`. */
export type YearTally = ReadonlyMap<number, number>;

export function tallyYears(list: readonly Pick<Entry, 'date'>[]): YearTally {
  const tally = new Map<number, number>();
  for (const item of list) {
    const year = yearOfDate(item.date);
    if (year !== null) tally.set(year, (tally.get(year) ?? 0) + 1);
  }
  return tally;
}

/** The tally after a change, from the one before it: only what changed is read. */
export function retallyYears(
  previous: YearTally,
  change: { removed: readonly Pick<Entry, 'date'>[]; added: readonly Pick<Entry, 'date'>[] },
): YearTally {
  if (change.removed.length === 0 && change.added.length === 0) return previous;
  const tally = new Map(previous);
  for (const [list, step] of [[change.removed, -1], [change.added, 1]] as const) {
    for (const item of list) {
      const year = yearOfDate(item.date);
      if (year === null) continue;
      const count = (tally.get(year) ?? 0) + step;
      if (count > 0) tally.set(year, count);
      else tally.delete(year);
    }
  }
  return tally;
}

/** `summaryYears` from the tallies of the entries and of the tax entries. */
export function yearsOfTallies(tallies: readonly YearTally[], currentYear: number = new Date().getFullYear()): number[] {
  const years = new Set<number>();
  for (const tally of tallies) for (const year of tally.keys()) years.add(year);
  if (years.size === 0) return [currentYear];
  return [...years].sort((a, b) => b - a);
}

export interface YearFigures extends FlowTotals {
  /** Tax to set aside over the year's tax entries. */
  tax: number;
}

/**
 * Figures of one year over the folded entries, so a related entry counts in its parent's
 * year. Tax entries with broken figures are left out of the tax sum.
 */
export function yearFigures(
  foldedEntries: readonly Entry[],
  taxEntriesOfYear: readonly TaxEntry[],
  year: number,
): YearFigures {
  const flow = flowTotals(foldedEntries.filter((entry) => isInYear(entry.date, year)));
  let tax = 0;
  for (const entry of taxEntriesOfYear) {
    const figures = taxFigures(entry);
    if (figures) tax += taxToSetAside(figures.gross, figures.rate);
  }
  return { ...flow, tax };
}

export interface YearFigureTexts {
  income: string;
  expenses: string;
  balance: string;
  balanceNonNegative: boolean;
  tax: string;
}

/** Shared by "Podsumowanie roczne" and "Szybkie podsumowanie". */
export function yearFigureTexts(figures: YearFigures): YearFigureTexts {
  return {
    income: signedMoneyText(figures.income, 'plus'),
    expenses: signedMoneyText(figures.expenses, 'minusAlways'),
    balance: signedMoneyText(figures.balance, 'balance'),
    balanceNonNegative: isNonNegativeMoney(figures.balance),
    tax: signedMoneyText(figures.tax, 'minusAlways'),
  };
}

/** Tax to set aside per rate; tax entries with broken figures are left out. */
export function taxByRate(taxEntriesOfYear: readonly TaxEntry[]): Map<number, number> {
  const byRate = new Map<number, number>();
  for (const tax of taxEntriesOfYear) {
    const figures = taxFigures(tax);
    if (!figures) continue;
    const { gross, rate } = figures;
    byRate.set(rate, (byRate.get(rate) ?? 0) + taxToSetAside(gross, rate));
  }
  return byRate;
}

export interface TaxRateRow {
  rate: number;
  /** "23%", "7.5%" */
  rateLabel: string;
  amount: number;
  /** "-230.00 zł" */
  amountText: string;
}

export interface TaxRateRowGroup {
  label: string;
  rows: TaxRateRow[];
}

function rateRow(rate: number, amount: number): TaxRateRow {
  return {
    rate,
    rateLabel: `${rateText(rate)}%`,
    amount,
    amountText: signedMoneyText(amount, 'minusAlways'),
  };
}

/**
 * Every preset rate in table order, used or not, then the rates off the list in ascending
 * order under "Dodatkowe" (a group that is left out when there are none).
 */
export function taxRateRowGroups(byRate: ReadonlyMap<number, number>): TaxRateRowGroup[] {
  const groups: TaxRateRowGroup[] = TAX_RATE_PRESETS.map((group) => ({
    label: group.label,
    rows: group.options.map((option) => rateRow(option.value, byRate.get(option.value) ?? 0)),
  }));
  const extra = [...byRate.keys()].filter((rate) => !isPresetRate(rate)).sort((a, b) => a - b);
  if (extra.length > 0) {
    groups.push({
      label: EXTRA_RATES_LABEL,
      rows: extra.map((rate) => rateRow(rate, byRate.get(rate) ?? 0)),
    });
  }
  return groups;
}

/**
 * +1 moves to the next older year, -1 to the next newer one, clamped to the list; a year
 * missing from the list steps from before the first position, so both land on the newest.
 */
export function stepSummaryYear(years: readonly number[], selectedYear: number, step: number): number {
  if (years.length === 0) return selectedYear;
  const index = years.indexOf(selectedYear);
  const next = Math.min(Math.max(index + step, 0), years.length - 1);
  return years[next];
}

function lastWindowStart(count: number): number {
  return Math.max(0, count - YEAR_WINDOW_SIZE);
}

export interface YearSelection {
  selectedYear: number;
  windowStart: number;
}

/**
 * Keeps the selection inside the list (else the newest year) and centres the window on it
 * where possible. Runs after every change of the years or the selection.
 */
export function settleYearSelection(years: readonly number[], selectedYear: number): YearSelection {
  let index = years.indexOf(selectedYear);
  if (index < 0) {
    if (years.length === 0) return { selectedYear, windowStart: 0 };
    selectedYear = years[0];
    index = 0;
  }
  return { selectedYear, windowStart: Math.min(Math.max(index - 1, 0), lastWindowStart(years.length)) };
}

export interface YearWindow {
  years: number[];
  /** "Poprzednie lata" (shows newer years) is disabled at the start. */
  canShowNewer: boolean;
  /** "Następne lata" (shows older years) is disabled at the last start. */
  canShowOlder: boolean;
}

export function yearWindow(years: readonly number[], windowStart: number): YearWindow {
  return {
    years: years.slice(windowStart, windowStart + YEAR_WINDOW_SIZE),
    canShowNewer: windowStart > 0,
    canShowOlder: windowStart < lastWindowStart(years.length),
  };
}

/** "Poprzednie lata": newer years, the list running newest first. */
export function showNewerYears(windowStart: number): number {
  return Math.max(0, windowStart - 1);
}

/** "Następne lata": older years. */
export function showOlderYears(years: readonly number[], windowStart: number): number {
  return Math.min(lastWindowStart(years.length), windowStart + 1);
}
