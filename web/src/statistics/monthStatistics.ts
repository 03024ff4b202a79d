// The viewed month's balance and income/expense totals, read from the folded entries.

import { foldRelatedEntries } from '../ledger/entry';
import { roundMoney } from '../foundation/amounts';
import { isNonNegativeMoney, signedMoneyText } from '../foundation/signedMoney';
import { summableNumber } from '../foundation/storedNumber';
import { type Entry } from '../foundation/records';

export const BALANCE_TITLE = 'Saldo';
export const MONTH_PIES_TITLE = 'Struktura miesiąca';

/** What an entry adds to income: its net amount when set, else its amount. */
export function incomeValue(entry: Pick<Entry, 'amount' | 'netAmount'>): number {
  return entry.netAmount !== undefined && entry.netAmount !== null ? entry.netAmount : entry.amount;
}

export interface FlowTotals {
  /** Unrounded sum of incomes. */
  income: number;
  /** Unrounded sum of expenses. */
  expenses: number;
  /** Rounded to the grosz before any sign test. */
  balance: number;
}

/**
 * Income, expenses and balance of folded entries (transfers count like any entry). An amount
 * that is no number (a foreign or hand-edited record) adds nothing rather than turning the
 * whole sum into NaN; numeric text counts as its number.
 */
export function flowTotals(folded: readonly Entry[]): FlowTotals {
  let income = 0;
  let expenses = 0;
  let signed = 0;
  for (const entry of folded) {
    if (entry.type === 'income') {
      const value = summableNumber(incomeValue(entry));
      income += value;
      signed += value;
    } else {
      const value = summableNumber(entry.amount);
      if (entry.type === 'expense') expenses += value;
      signed -= value;
    }
  }
  return { income, expenses, balance: roundMoney(signed) };
}

export interface MonthTotals extends FlowTotals {
  barIncome: number;
  barExpenses: number;
  axisMax: number;
}

export const AXIS_STEP = 1000;
/** More ticks than this make the chart slow to lay out (and unreadable). */
export const MAX_AXIS_TICKS = 100;

/** The bar chart's y axis: whole thousands, at least 1000. */
export function axisMaximum(barIncome: number, barExpenses: number): number {
  const max = Math.ceil(Math.max(barIncome, barExpenses, AXIS_STEP) / AXIS_STEP) * AXIS_STEP;
  // Rounding up the very largest amounts may step past the largest finite number.
  return Math.min(max, Number.MAX_VALUE);
}

/**
 * The y axis step: 1000 while that gives at most 100 ticks from 0 to the maximum; beyond, the
 * smallest of 1, 2 or 5 × 10^k thousands that does, so the axis keeps its range and the chart
 * never lays out more than 100 ticks.
 */
export function axisStep(axisMax: number): number {
  const ticks = (step: number) => Math.ceil(axisMax / step) + 1;
  if (!Number.isFinite(axisMax) || ticks(AXIS_STEP) <= MAX_AXIS_TICKS) return AXIS_STEP;
  // Steps are read from their decimal text, so 2e306 is exactly the double nearest to it.
  for (let exponent = 3; exponent <= 308; exponent++) {
    for (const factor of [1, 2, 5]) {
      const step = Number(`${factor}e${exponent}`);
      if (Number.isFinite(step) && ticks(step) <= MAX_AXIS_TICKS) return step;
    }
  }
  return axisMax;
}

export function monthTotals(foldedMonthEntries: readonly Entry[]): MonthTotals {
  const flow = flowTotals(foldedMonthEntries);
  const barIncome = roundMoney(flow.income);
  const barExpenses = roundMoney(flow.expenses);
  return { ...flow, barIncome, barExpenses, axisMax: axisMaximum(barIncome, barExpenses) };
}

/**
 * The month's folded entries: related entries count in their parent's month, whatever their
 * own date, because folding happens over all entries before the month test.
 */
export function foldedEntriesInMonth(
  entries: readonly Entry[],
  isInMonth: (date: string) => boolean,
): Entry[] {
  return foldRelatedEntries(entries).filter((entry) => isInMonth(entry.date));
}

export interface BalanceTexts {
  /** "+12.50 zł" / "-3.00 zł" */
  balance: string;
  /** Decides the positive or negative colour. */
  balanceNonNegative: boolean;
  /** "+100.00 zł" */
  income: string;
  /** "-50.00 zł" */
  expenses: string;
}

export function balanceTexts(totals: FlowTotals): BalanceTexts {
  return {
    balance: signedMoneyText(totals.balance, 'balance'),
    balanceNonNegative: isNonNegativeMoney(totals.balance),
    income: signedMoneyText(totals.income, 'plus'),
    expenses: signedMoneyText(totals.expenses, 'minusAlways'),
  };
}
