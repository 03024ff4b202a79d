// What a PDF report says: its totals, summary rows, per-rate rows and entry tables, computed
// from the budget's entries and tax entries for one period. Drawing is left to the layout.

import { displayText } from '../foundation/plainValues';
import { MONTH_NAMES_PL, monthOfDate } from '../foundation/dates';
import type { Entry, TaxEntry } from '../foundation/records';
import { signedMoneyText } from '../foundation/signedMoney';
import { foldRelatedEntries, hasParent } from '../ledger/entry';
import { flowTotals, incomeValue } from '../statistics/monthStatistics';
import { rateText, taxFigures, taxToSetAside } from '../taxes/taxEntry';
import { TAX_RATE_PRESETS, isPresetRate } from '../taxes/taxRatePresets';
import { cachedTagReader } from './cachedTagReader';
import { calendarDayOf, isInReportPeriod, type ReportPeriod, type ReportRange } from './reportPeriod';

/** One table line, every cell as printed. */
export interface ReportRow {
  date: string;
  type: string;
  description: string;
  tag: string;
  amount: string;
}

export interface ReportTotals {
  /** Stored entries dated in the period, not folded. */
  periodEntries: Entry[];
  /** Folded over all entries, then those dated in the period. */
  periodFoldedEntries: Entry[];
  /** Empty with the tax option off. */
  periodTaxEntries: TaxEntry[];
  income: number;
  expenses: number;
  balance: number;
  gross: number;
  tax: number;
  net: number;
  grossByRate: Map<number, number>;
  taxByRate: Map<number, number>;
}

export const CHILD_NOTE = ' (uwzględniono w kwocie głównej)';
export const EXTRA_RATES_CATEGORY = 'Dodatkowe';

function inPeriod<T extends { date: unknown }>(list: readonly T[], period: Pick<ReportPeriod, 'firstDay' | 'lastDay'>): T[] {
  // Many entries share a date; read each date text once.
  const memo = new Map<unknown, boolean>();
  return list.filter((item) => {
    let inside = memo.get(item.date);
    if (inside === undefined) {
      inside = isInReportPeriod(item.date, period);
      memo.set(item.date, inside);
    }
    return inside;
  });
}

export function computeReportTotals(
  entries: readonly Entry[],
  taxEntries: readonly TaxEntry[],
  period: Pick<ReportPeriod, 'firstDay' | 'lastDay'>,
  includeTaxes: boolean,
): ReportTotals {
  const periodEntries = inPeriod(entries, period);
  const periodFoldedEntries = inPeriod(foldRelatedEntries(entries), period);
  const periodTaxEntries = includeTaxes ? inPeriod(taxEntries, period) : [];
  const flow = flowTotals(periodFoldedEntries);

  let gross = 0;
  let tax = 0;
  const grossByRate = new Map<number, number>();
  const taxByRate = new Map<number, number>();
  for (const entry of periodTaxEntries) {
    // A tax entry whose gross or rate is no number adds nothing; its row still shows.
    const figures = taxFigures(entry);
    if (!figures) continue;
    const share = taxToSetAside(figures.gross, figures.rate);
    gross += figures.gross;
    tax += share;
    grossByRate.set(figures.rate, (grossByRate.get(figures.rate) ?? 0) + figures.gross);
    taxByRate.set(figures.rate, (taxByRate.get(figures.rate) ?? 0) + share);
  }

  return {
    periodEntries,
    periodFoldedEntries,
    periodTaxEntries,
    income: flow.income,
    expenses: flow.expenses,
    balance: flow.balance,
    gross,
    tax,
    net: gross - tax,
    grossByRate,
    taxByRate,
  };
}

export interface SummaryItem {
  type: string;
  description: string;
  amount: number;
  tag?: string;
}

/** Summary figures print as they are: no "+", a negative value with its own "-". */
export function summaryReportRows(items: readonly SummaryItem[]): ReportRow[] {
  return items.map((item) => ({
    date: '-',
    type: item.type,
    description: item.description,
    tag: item.tag ?? '',
    amount: signedMoneyText(item.amount, 'own'),
  }));
}

export function budgetSummaryItems(totals: ReportTotals, includeTaxes: boolean): SummaryItem[] {
  return [
    { type: 'Przychód', description: includeTaxes ? 'Przychody netto' : 'Przychody', amount: totals.income },
    { type: 'Wydatek', description: 'Wydatki', amount: totals.expenses },
    {
      type: 'Saldo',
      description: includeTaxes ? 'Przychody netto minus wydatki' : 'Przychody minus wydatki',
      amount: totals.balance,
    },
  ];
}

export function taxSummaryItems(totals: ReportTotals): SummaryItem[] {
  return [
    { type: 'Brutto', description: 'Suma brutto', amount: totals.gross },
    { type: 'Podatek', description: 'Kwota do odłożenia', amount: totals.tax },
    { type: 'Netto', description: 'Suma netto', amount: totals.net },
  ];
}

/** Every preset rate in table order, used or not, then the other rates used, ascending. */
export function taxRateItems(taxByRate: ReadonlyMap<number, number>): SummaryItem[] {
  const items: SummaryItem[] = [];
  for (const group of TAX_RATE_PRESETS) {
    for (const option of group.options) {
      items.push({
        type: `${rateText(option.value)}%`,
        description: 'Podatek do odłożenia',
        tag: group.label,
        amount: taxByRate.get(option.value) ?? 0,
      });
    }
  }
  const extra = [...taxByRate.keys()].filter((rate) => !isPresetRate(rate)).sort((a, b) => a - b);
  for (const rate of extra) {
    items.push({
      type: `${rateText(rate)}%`,
      description: 'Podatek do odłożenia',
      tag: EXTRA_RATES_CATEGORY,
      amount: taxByRate.get(rate) ?? 0,
    });
  }
  return items;
}

function textOf(value: unknown): string {
  return displayText(value);
}

/**
 * A copy sorted by the calendar day of each date, latest first; equal days keep their list
 * order, and texts that name no day come last.
 */
export function sortByDayLatestFirst<T extends { date: unknown }>(list: readonly T[]): T[] {
  const days = new Map<unknown, string>();
  const dayOf = (date: unknown) => {
    let day = days.get(date);
    if (day === undefined) {
      day = calendarDayOf(date) ?? '';
      days.set(date, day);
    }
    return day;
  };
  const keyed = list.map((item, index) => ({ item, index, day: dayOf(item.date) }));
  keyed.sort((a, b) => (a.day < b.day ? 1 : a.day > b.day ? -1 : a.index - b.index));
  return keyed.map((k) => k.item);
}

/**
 * Rows of history entries. A parent shows the sum of itself and its related entries of the
 * same list, signed by that sum; each related entry also has its own row with its own amount.
 */
export function historyReportRows(entries: readonly Entry[]): ReportRow[] {
  const tagsOf = cachedTagReader();
  const foldedById = new Map<number, Entry>();
  for (const folded of foldRelatedEntries(entries)) if (!foldedById.has(folded.id)) foldedById.set(folded.id, folded);

  return sortByDayLatestFirst(entries).map((entry) => {
    const child = hasParent(entry);
    const source = child ? entry : (foldedById.get(entry.id) ?? entry);
    const income = source.type === 'income';
    return {
      date: textOf(entry.date),
      type: entry.linkedTransferId ? 'Przelew' : entry.type === 'income' ? 'Przychód' : 'Wydatek',
      description: textOf(entry.desc) + (child ? CHILD_NOTE : ''),
      tag: tagsOf(entry).join(', '),
      amount: signedMoneyText(income ? incomeValue(source) : source.amount, income ? 'plus' : 'minus'),
    };
  });
}

export function taxReportRows(taxEntries: readonly TaxEntry[]): ReportRow[] {
  return sortByDayLatestFirst(taxEntries).map((tax) => ({
    date: textOf(tax.date),
    type: `${rateText(tax.rate)}%`,
    description: textOf(tax.desc),
    tag: 'Podatek',
    amount: signedMoneyText(tax.gross, 'own'),
  }));
}

export interface ReportTable {
  title: string;
  rows: ReportRow[];
}

/**
 * The summary tables and the entry tables in print order; tables without rows are left out.
 * "Rok z miesiącami" splits the entries by the month of their date.
 */
export function reportTables(
  totals: ReportTotals,
  range: ReportRange,
  year: number,
  includeTaxes: boolean,
): ReportTable[] {
  const tables: ReportTable[] = [
    { title: 'Podsumowanie budżetu', rows: summaryReportRows(budgetSummaryItems(totals, includeTaxes)) },
  ];
  if (includeTaxes) {
    tables.push({ title: 'Podsumowanie podatkowe', rows: summaryReportRows(taxSummaryItems(totals)) });
    tables.push({ title: 'Kwoty według stawek podatku', rows: summaryReportRows(taxRateItems(totals.taxByRate)) });
  }

  const entryTables = (suffix: string, entries: readonly Entry[], taxes: readonly TaxEntry[]) => {
    tables.push({ title: `Wpisy historii${suffix}`, rows: historyReportRows(entries) });
    if (includeTaxes) tables.push({ title: `Wpisy podatkowe${suffix}`, rows: taxReportRows(taxes) });
  };

  if (range === 'yearmonths') {
    const monthIndex = (date: unknown) => monthOfDate(date)?.month ?? -1;
    for (let month = 0; month < 12; month++) {
      entryTables(
        ` - ${MONTH_NAMES_PL[month]} ${year}`,
        totals.periodEntries.filter((entry) => monthIndex(entry.date) === month),
        totals.periodTaxEntries.filter((tax) => monthIndex(tax.date) === month),
      );
    }
  } else {
    entryTables('', totals.periodEntries, totals.periodTaxEntries);
  }
  return tables.filter((table) => table.rows.length > 0);
}
