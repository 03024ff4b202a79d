// The page's small horizontal bar chart of the monthly sums of all items.
import type { ChartData, ChartOptions } from 'chart.js';
import type { ChartColors } from '../foundation/chartColors';
import type { RecurringSums } from './recurringPageRules';

const TICK_COLOR = '#9ca3af';
const GRID_COLOR = 'rgba(255,255,255,0.06)';

export interface RecurringSumsChart {
  data: ChartData<'bar', number[], string>;
  options: ChartOptions<'bar'>;
}

export function recurringSumsChart(sums: RecurringSums, colors: ChartColors): RecurringSumsChart {
  // Room past the longer bar; an empty list still gets an axis.
  const axisMax = Math.max(sums.income, sums.expenses, 1) * 1.1;
  return {
    data: {
      labels: ['Miesiąc'],
      datasets: [
        { label: 'Przychody', data: [sums.income], backgroundColor: colors.income },
        { label: 'Wydatki', data: [sums.expenses], backgroundColor: colors.expense },
      ],
    },
    options: {
      indexAxis: 'y',
      responsive: true,
      maintainAspectRatio: false,
      plugins: { legend: { position: 'bottom', labels: { font: { size: 10 } } } },
      scales: {
        x: { min: 0, max: axisMax, ticks: { display: false }, grid: { color: GRID_COLOR } },
        y: { ticks: { color: TICK_COLOR }, grid: { color: GRID_COLOR } },
      },
    },
  };
}
