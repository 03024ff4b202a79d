import { useMemo } from 'react';
import { Bar } from 'react-chartjs-2';
import '../foundation/chartSetup';
import { chartColors } from '../foundation/chartColors';
import { incomeExpenseChart } from './incomeExpenseChart';
import type { MonthTotals } from './monthStatistics';

export interface IncomeExpenseBarChartProps {
  totals: Pick<MonthTotals, 'barIncome' | 'barExpenses' | 'axisMax'>;
  theme: string;
}

/** The month's income against expenses; the same chart in the budget and tax views. */
export function IncomeExpenseBarChart({ totals, theme }: IncomeExpenseBarChartProps) {
  const { barIncome, barExpenses, axisMax } = totals;
  // A new data object makes Chart.js animate again, so it changes only with its figures.
  const chart = useMemo(
    () => incomeExpenseChart({ barIncome, barExpenses, axisMax }, chartColors(theme)),
    [barIncome, barExpenses, axisMax, theme],
  );
  return <Bar data={chart.data} options={chart.options} />;
}

export default IncomeExpenseBarChart;
