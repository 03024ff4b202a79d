// Data and options of the month's income-against-expenses bar chart (budget and tax views).

import type { ChartData, ChartOptions } from 'chart.js';
import type { ChartColors } from '../foundation/chartColors';
import { axisStep, type MonthTotals } from './monthStatistics';

export const INCOME_EXPENSE_CHART_TITLE = 'Wykres: Przychody vs Wydatki';
export const INCOME_EXPENSE_CHART_TITLE_TAX_VIEW = 'Wykres: Przychody vs Wydatki (łączny)';

const TICK_COLOR = '#9ca3af';
const GRID_COLOR = 'rgba(255,255,255,0.06)';

export interface IncomeExpenseChart {
  data: ChartData<'bar', number[], string>;
  options: ChartOptions<'bar'>;
}

export function incomeExpenseChart(
  totals: Pick<MonthTotals, 'barIncome' | 'barExpenses' | 'axisMax'>,
  colors: ChartColors,
): IncomeExpenseChart {
  return {
    data: incomeExpenseChartData(totals, colors),
    options: incomeExpenseChartOptions(totals.axisMax),
  };
}

export function incomeExpenseChartData(
  totals: Pick<MonthTotals, 'barIncome' | 'barExpenses'>,
  colors: ChartColors,
): IncomeExpenseChart['data'] {
  return {
    labels: ['Miesiąc'],
    datasets: [
      { label: 'Przychody', data: [totals.barIncome], backgroundColor: colors.income },
      { label: 'Wydatki', data: [totals.barExpenses], backgroundColor: colors.expense },
    ],
  };
}

/** The options depend on the axis alone. */
export function incomeExpenseChartOptions(axisMax: number): IncomeExpenseChart['options'] {
  return {
    responsive: true,
    plugins: { legend: { position: 'bottom' } },
    scales: {
      x: { ticks: { color: TICK_COLOR }, grid: { color: GRID_COLOR } },
      y: {
        min: 0,
        max: axisMax,
        ticks: { color: TICK_COLOR, stepSize: axisStep(axisMax) },
        grid: { color: GRID_COLOR },
      },
    },
  };
}
