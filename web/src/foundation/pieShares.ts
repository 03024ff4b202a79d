// The pie chart's tooltip text and options, kept apart from the component so the
// arithmetic can be checked without a canvas.
import type { ChartOptions, TooltipItem } from 'chart.js';

function numberOrZero(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}

// Sums of huge amounts overflow to Infinity, and Chart.js turns a slice into an angle as
// value × 2π ÷ total and then fills the arc once per full turn: a product that overflows
// gives an endless loop that freezes the page. Shares and the chart's values are therefore
// taken from the amounts scaled by one power of two (ratios stay exact) so that the largest
// lies at most 2^900, far from overflow even after summing and multiplying.
const SAFE_EXPONENT = 900;

/** A value a chart can take: not a number gives 0, ±Infinity the largest finite number. */
function chartNumber(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  if (Number.isNaN(n)) return 0;
  return Math.max(-Number.MAX_VALUE, Math.min(Number.MAX_VALUE, n));
}

function scaledIntoSafeRange(values: readonly number[]): number[] {
  let largest = 0;
  for (const v of values) largest = Math.max(largest, Math.abs(v));
  if (largest <= 2 ** SAFE_EXPONENT) return [...values];
  const scale = 2 ** (Math.ceil(Math.log2(largest)) - SAFE_EXPONENT);
  return values.map((v) => v / scale);
}

/** The values the pie chart draws: in proportion to the amounts, never near overflow. */
export function pieChartValues(amounts: readonly unknown[]): number[] {
  return scaledIntoSafeRange(amounts.map(chartNumber));
}

/** Each value's share of the sum in percent; all 0 when the values do not sum above 0. */
export function sharesOfTotal(values: readonly unknown[]): number[] {
  const safe = pieChartValues(values);
  const total = safe.reduce((sum, v) => sum + v, 0);
  return safe.map((v) => (total > 0 ? (v / total) * 100 : 0));
}

/** A slice's share of the data set in percent; 0 when the values do not sum above 0. */
export function pieSliceShare(value: unknown, values: readonly unknown[]): number {
  // One scale for the slice and the set, so the ratio survives the scaling.
  const [slice, ...set] = pieChartValues([value, ...values]);
  const total = set.reduce((sum, v) => sum + v, 0);
  return total > 0 ? (slice / total) * 100 : 0;
}

/** "25.0% (25.00 zł)"; `amount` is the slice's own amount when the chart draws scaled values. */
export function pieTooltipText(value: unknown, values: readonly unknown[], amount: unknown = value): string {
  const share = pieSliceShare(value, values);
  return `${share.toFixed(1)}% (${numberOrZero(amount).toFixed(2)} zł)`;
}

/**
 * Slices the pie draws at most. A pie a few hundred pixels round shows no slice thinner than
 * about a degree, while drawing thousands of them (one entry may carry 20,000 tags) holds
 * the page up for seconds: beyond this count, the smallest slices are drawn as one grey slice
 * of their sum. The legend still lists every one.
 */
export const MAX_PIE_SLICES = 360;
export const MERGED_SLICES_COLOR = '#858b96';

type PieItem = { name: string; amount: number; color: string };

function withSmallestMerged(items: readonly PieItem[]): readonly PieItem[] {
  if (items.length <= MAX_PIE_SLICES) return items;
  const largestFirst = [...items].sort((a, b) => chartNumber(b.amount) - chartNumber(a.amount));
  const kept = largestFirst.slice(0, MAX_PIE_SLICES - 1);
  const merged = largestFirst.slice(MAX_PIE_SLICES - 1).reduce((sum, item) => sum + chartNumber(item.amount), 0);
  return [...kept, { name: '', amount: merged, color: MERGED_SLICES_COLOR }];
}

/** The pie's data: labels, values in proportion to the amounts, the amounts for the tooltip. */
export function pieChartData(allItems: readonly PieItem[]) {
  const items = withSmallestMerged(allItems);
  return {
    labels: items.map((item) => item.name),
    datasets: [
      {
        data: pieChartValues(items.map((item) => item.amount)),
        amounts: items.map((item) => item.amount),
        backgroundColor: items.map((item) => item.color),
        borderWidth: 0,
      },
    ],
  };
}

/**
 * Slices above which the pie is drawn at once, without its opening animation: the animation
 * moves every slice in every frame, and thousands of slices, each thinner than a pixel, would
 * hold the page up for seconds.
 */
export const ANIMATED_PIE_SLICES = 500;

/** The pie's options for a data set of `slices` values. */
export function pieChartOptions(slices: number): ChartOptions<'pie'> {
  return slices > ANIMATED_PIE_SLICES ? PIE_CHART_OPTIONS_STILL : PIE_CHART_OPTIONS;
}

export const PIE_CHART_OPTIONS: ChartOptions<'pie'> = {
  responsive: true,
  maintainAspectRatio: false,
  plugins: {
    // Hidden, yet the chart would still build one legend item per slice at every update.
    legend: { display: false, labels: { generateLabels: () => [] } },
    tooltip: {
      callbacks: {
        label: (context: TooltipItem<'pie'>) =>
          pieTooltipText(
            context.parsed,
            context.dataset.data as readonly unknown[],
            (context.dataset as { amounts?: readonly unknown[] }).amounts?.[context.dataIndex] ?? context.parsed,
          ),
      },
    },
  },
};

const PIE_CHART_OPTIONS_STILL: ChartOptions<'pie'> = { ...PIE_CHART_OPTIONS, animation: false };
