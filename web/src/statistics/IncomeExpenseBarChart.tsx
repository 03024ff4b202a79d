import { useMemo } from 'react';
import { useValueAfterPaint } from '../foundation/afterPaint';
import { chartColors } from '../foundation/chartColors';
import { Bar } from '../foundation/lazyCharts';
import { incomeExpenseChartData, incomeExpenseChartOptions } from './incomeExpenseChart';
import type { MonthTotals } from './monthStatistics';

export interface IncomeExpenseBarChartProps {
  totals: Pick<MonthTotals, 'barIncome' | 'barExpenses' | 'axisMax'>;
  theme: string;
  /** The chart's name for assistive technology: its card's title. */
  label: string;
}

/** The month's income against expenses; the same chart in the budget and tax views. */
export function IncomeExpenseBarChart({ totals, theme, label }: IncomeExpenseBarChartProps) {
  const { barIncome, barExpenses, axisMax } = totals;
  // A new data object makes Chart.js animate again, so it changes only with its figures; new
  // options make it resolve the whole chart again, so they change only with the axis.
  const data = useMemo(
    () => incomeExpenseChartData({ barIncome, barExpenses }, chartColors(theme)),
    [barIncome, barExpenses, theme],
  );
  const options = useMemo(() => incomeExpenseChartOptions(axisMax), [axisMax]);
  // The chart redraws after the change has been painted, off the path of the change itself.
  const shown = useValueAfterPaint(useMemo(() => ({ data, options }), [data, options]));
  // The box has the chart's own shape (full width, half as high: Chart.js's default aspect
  // ratio), so it holds the chart's place while the library loads and nothing below moves. It is
  // a tenth of a pixel higher than half its width: Chart.js rounds the chart's height to tenths,
  // and a box even slightly lower than that height cuts the chart when the box reports its size,
  // which draws it a second time, a fraction of a pixel smaller, a frame after the first.
  return (
    <div className="relative w-full pb-[calc(50%+0.1px)]">
      <div className="absolute inset-0">
        <Bar aria-label={label} data={shown.data} options={shown.options} />
      </div>
    </div>
  );
}

export default IncomeExpenseBarChart;
