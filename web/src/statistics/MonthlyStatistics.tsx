import { useMemo } from 'react';
import { PieChartWithLegend } from '../foundation/PieChartWithLegend';
import { foldRelatedEntries } from '../ledger/entry';
import { entriesInMonth, type ViewedMonth } from '../ledger/viewedMonth';
import { IncomeExpenseBarChart } from './IncomeExpenseBarChart';
import { INCOME_EXPENSE_CHART_TITLE } from './incomeExpenseChart';
import {
  BALANCE_TITLE,
  MONTH_PIES_TITLE,
  balanceTexts,
  monthTotals,
  type MonthTotals,
} from './monthStatistics';
import { tagShares } from './tagShares';
import { type Entry, type Tag } from '../foundation/records';

/**
 * The viewed month's folded entries. Folding runs over all entries before the month test, so a
 * related entry counts in its parent's month; it reruns only when the entries change.
 */
export function useFoldedMonthEntries(
  entries: readonly Entry[],
  viewedMonth: ViewedMonth,
  foldedEntries?: readonly Entry[],
  /** The caller holds the month's entries already: nothing is folded or picked here. */
  skip = false,
): Entry[] {
  const folded = useMemo(
    () => (skip ? [] : (foldedEntries ?? foldRelatedEntries(entries))),
    [skip, entries, foldedEntries],
  );
  const { year, month } = viewedMonth;
  return useMemo(() => (skip ? [] : entriesInMonth(folded, { year, month })), [skip, folded, year, month]);
}

export function useMonthTotals(foldedMonthEntries: readonly Entry[]): MonthTotals {
  return useMemo(() => monthTotals(foldedMonthEntries), [foldedMonthEntries]);
}

export interface MonthlyStatisticsProps {
  entries: readonly Entry[];
  /** The folded view of `entries` when the caller already holds one. */
  foldedEntries?: readonly Entry[];
  /** The viewed month's folded entries when the caller already holds them. */
  foldedMonthEntries?: readonly Entry[];
  tags: readonly Tag[];
  viewedMonth: ViewedMonth;
  theme: string;
}

/** The budget view's right-hand column: balance, bar chart and the two pies by tag. */
export function MonthlyStatistics({ entries, foldedEntries, foldedMonthEntries, tags, viewedMonth, theme }: MonthlyStatisticsProps) {
  const ownMonthEntries = useFoldedMonthEntries(entries, viewedMonth, foldedEntries, foldedMonthEntries !== undefined);
  const monthEntries = foldedMonthEntries ?? ownMonthEntries;
  const totals = useMonthTotals(monthEntries);
  const texts = balanceTexts(totals);
  const incomeShares = useMemo(() => tagShares(monthEntries, tags, 'income'), [monthEntries, tags]);
  const expenseShares = useMemo(() => tagShares(monthEntries, tags, 'expense'), [monthEntries, tags]);

  return (
    <div className="space-y-6">
      <section className="card p-4 text-center" aria-label={BALANCE_TITLE}>
        <h2 className="month-balance-title text-lg font-extrabold text-[color:var(--muted)]">{BALANCE_TITLE}</h2>
        <div
          className={`month-balance-value text-2xl font-black mt-1 ${
            texts.balanceNonNegative ? 'text-[color:var(--ok)]' : 'text-[color:var(--bad)]'
          }`}
        >
          {texts.balance}
        </div>
        <div className="month-balance-totals text-sm mt-1 text-[color:var(--muted)]">
          <span className="whitespace-nowrap">
            Przychody: <span className="amount-positive">{texts.income}</span>
          </span>{' '}
          ·{' '}
          <span className="whitespace-nowrap">
            Wydatki: <span className="amount-negative">{texts.expenses}</span>
          </span>
        </div>
      </section>

      <section className="card p-4" aria-label={INCOME_EXPENSE_CHART_TITLE}>
        <h2 className="text-lg font-extrabold mb-2">{INCOME_EXPENSE_CHART_TITLE}</h2>
        <div className="month-bar-chart max-w-[640px] mx-auto">
          <IncomeExpenseBarChart totals={totals} theme={theme} label={INCOME_EXPENSE_CHART_TITLE} />
        </div>
      </section>

      <section className="card p-4 min-w-0" aria-label={MONTH_PIES_TITLE}>
        <h2 className="text-lg font-extrabold mb-2">{MONTH_PIES_TITLE}</h2>
        <div className="grid grid-cols-2 gap-3 dashboard-pie-panels">
          <div className="min-w-0">
            <h3 className="text-sm font-bold">Przychody</h3>
            <PieChartWithLegend title="Przychody" items={incomeShares} showHeader={false} compact />
          </div>
          <div className="min-w-0">
            <h3 className="text-sm font-bold">Wydatki</h3>
            <PieChartWithLegend title="Wydatki" items={expenseShares} showHeader={false} compact />
          </div>
        </div>
      </section>
    </div>
  );
}

export default MonthlyStatistics;
