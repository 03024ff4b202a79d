// The pie chart's tooltip text and options, kept apart from the component so the
// arithmetic can be checked without a canvas.
import type { ChartOptions, TooltipItem } from 'chart.js';

function numberOrZero(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}

/** A slice's share of the data set in percent; 0 when the values do not sum above 0. */
export function pieSliceShare(value: unknown, values: readonly unknown[]): number {
  const total = values.reduce<number>((sum, v) => sum + numberOrZero(v), 0);
  return total > 0 ? (numberOrZero(value) / total) * 100 : 0;
}

/** "25.0% (25.00 zł)" */
export function pieTooltipText(value: unknown, values: readonly unknown[]): string {
  const share = pieSliceShare(value, values);
  return `${share.toFixed(1)}% (${numberOrZero(value).toFixed(2)} zł)`;
}

export const PIE_CHART_OPTIONS: ChartOptions<'pie'> = {
  responsive: true,
  maintainAspectRatio: false,
  plugins: {
    legend: { display: false },
    tooltip: {
      callbacks: {
        label: (context: TooltipItem<'pie'>) =>
          pieTooltipText(context.parsed, context.dataset.data as readonly unknown[]),
      },
    },
  },
};
