// The tax view's chart card: the month's income against expenses over all entries.
import type { Entry } from '../foundation/records';
import type { ViewedMonth } from '../ledger/viewedMonth';
import { IncomeExpenseBarChart } from './IncomeExpenseBarChart';
import { INCOME_EXPENSE_CHART_TITLE_TAX_VIEW } from './incomeExpenseChart';
import { useFoldedMonthEntries, useMonthTotals } from './MonthlyStatistics';

export interface TaxChartCardProps {
  entries: readonly Entry[];
  foldedEntries?: readonly Entry[];
  viewedMonth: ViewedMonth;
  theme: string;
}

export function TaxChartCard({ entries, foldedEntries, viewedMonth, theme }: TaxChartCardProps) {
  const totals = useMonthTotals(useFoldedMonthEntries(entries, viewedMonth, foldedEntries));
  return (
    <section className="card p-4" aria-label={INCOME_EXPENSE_CHART_TITLE_TAX_VIEW}>
      <h2 className="text-lg font-extrabold mb-2">{INCOME_EXPENSE_CHART_TITLE_TAX_VIEW}</h2>
      <div className="month-bar-chart max-w-[640px] mx-auto">
        <IncomeExpenseBarChart totals={totals} theme={theme} label={INCOME_EXPENSE_CHART_TITLE_TAX_VIEW} />
      </div>
    </section>
  );
}
