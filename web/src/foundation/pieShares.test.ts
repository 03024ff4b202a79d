import { describe, expect, it } from 'vitest';
import type { TooltipItem } from 'chart.js';
import {
  ANIMATED_PIE_SLICES,
  MAX_PIE_SLICES,
  MERGED_SLICES_COLOR,
  PIE_CHART_OPTIONS,
  pieChartData,
  pieChartOptions,
  pieChartValues,
  pieSliceShare,
  pieTooltipText,
  sharesOfTotal,
} from './pieShares';

describe('pie tooltip', () => {
  it.each([
    [25, [25, 75], '25.0% (25.00 zł)'],
    [1, [1, 2], '33.3% (1.00 zł)'],
    [2, [1, 2], '66.7% (2.00 zł)'],
    [12.345, [12.345], '100.0% (12.35 zł)'],
    [0, [0, 0], '0.0% (0.00 zł)'],
    [5, [5, -10], '0.0% (5.00 zł)'],
    [undefined, [10, 30], '0.0% (0.00 zł)'],
    [10, [10, null, Number.NaN, 30], '25.0% (10.00 zł)'],
  ])('slice %s of %j reads %s', (value, values, expected) => {
    expect(pieTooltipText(value, values)).toBe(expected);
  });

  it.each([
    ['one slice of 1e308', [1e308], [100]],
    ['two slices whose sum overflows', [1e308, 1e308], [50, 50]],
    ['a huge slice beside a small one', [Number.MAX_VALUE, 1], [100, 0]],
    ['a slice that already overflowed', [Number.POSITIVE_INFINITY, Number.MAX_VALUE], [50, 50]],
  ])('%s: shares stay exact and the chart values stay far from overflow', (_label, amounts, shares) => {
    sharesOfTotal(amounts).forEach((share, i) => expect(share).toBeCloseTo(shares[i], 12));
    const values = pieChartValues(amounts);
    // Chart.js multiplies each value by 2π and sums them; neither may overflow.
    const total = values.reduce((sum, v) => sum + v, 0);
    for (const v of values) expect(Number.isFinite((v * 2 * Math.PI) / total)).toBe(true);
    expect(values[0] / total).toBeCloseTo(shares[0] / 100, 12);
  });

  it('leaves ordinary amounts to the chart unchanged', () => {
    expect(pieChartValues([12.5, 0, 7])).toEqual([12.5, 0, 7]);
  });

  it('a tooltip over a scaled slice reads its own amount', () => {
    const label = PIE_CHART_OPTIONS.plugins?.tooltip?.callbacks?.label as (ctx: TooltipItem<'pie'>) => string;
    const values = pieChartValues([3e307, 1e307]);
    const context = { parsed: values[1], dataIndex: 1, dataset: { data: values, amounts: [3e307, 1e307] } };
    expect(label(context as unknown as TooltipItem<'pie'>)).toBe(`25.0% (${(1e307).toFixed(2)} zł)`);
  });

  it('shares of one data set add up to 100', () => {
    const values = [3.3, 3.3, 3.4];
    const total = values.reduce((sum, v) => sum + pieSliceShare(v, values), 0);
    expect(total).toBeCloseTo(100, 10);
  });

  it('the chart options hide the own legend, ignore the aspect ratio and use the tooltip text', () => {
    expect(PIE_CHART_OPTIONS.responsive).toBe(true);
    expect(PIE_CHART_OPTIONS.maintainAspectRatio).toBe(false);
    expect(PIE_CHART_OPTIONS.plugins?.legend?.display).toBe(false);
    const label = PIE_CHART_OPTIONS.plugins?.tooltip?.callbacks?.label as (
      ctx: TooltipItem<'pie'>,
    ) => string;
    const context = { parsed: 25, dataset: { data: [25, 50, 25] } } as unknown as TooltipItem<'pie'>;
    expect(label(context)).toBe('25.0% (25.00 zł)');
  });

  it.each([
    [1, true],
    [ANIMATED_PIE_SLICES, true],
    [ANIMATED_PIE_SLICES + 1, false],
    [20_000, false],
  ])('a pie of %i slices opens animated: %s, and builds no item for its hidden legend', (slices, animated) => {
    const options = pieChartOptions(slices);
    expect(options.animation !== false).toBe(animated);
    expect(options.plugins?.legend?.display).toBe(false);
    const generate = options.plugins?.legend?.labels?.generateLabels as unknown as () => unknown[];
    expect(generate()).toEqual([]);
    // Everything else as the pie always draws.
    expect({ ...options, animation: undefined }).toEqual({ ...PIE_CHART_OPTIONS, animation: undefined });
  });
});

describe('pie data', () => {
  const item = (i: number, amount: number) => ({ name: `Nazwa ${i}`, amount, color: `#0000${String(i % 100).padStart(2, '0')}` });

  it('draws every slice, in order, up to the limit', () => {
    const items = Array.from({ length: MAX_PIE_SLICES }, (_, i) => item(i, 1 + (i % 7)));
    const data = pieChartData(items);
    expect(data.labels).toEqual(items.map((i) => i.name));
    expect(data.datasets[0].amounts).toEqual(items.map((i) => i.amount));
  });

  it('beyond it draws the largest slices and the rest as one grey slice of their sum', () => {
    // 20,000 tags of one entry: each the same amount, bar a few larger ones at the end
    const items = Array.from({ length: 20_000 }, (_, i) => item(i, i >= 19_998 ? 50 : 2));
    const data = pieChartData(items);
    const set = data.datasets[0];
    expect(data.labels).toHaveLength(MAX_PIE_SLICES);
    expect(data.labels.slice(0, 2)).toEqual(['Nazwa 19998', 'Nazwa 19999']);
    expect(data.labels.at(-1)).toBe('');
    expect(set.backgroundColor.at(-1)).toBe(MERGED_SLICES_COLOR);
    expect(set.amounts.at(-1)).toBe(2 * (20_000 - (MAX_PIE_SLICES - 1)));
    // the shares stay those of the whole
    expect(set.amounts.reduce((sum, a) => sum + a, 0)).toBe(2 * 19_998 + 100);
    expect(pieSliceShare(set.data[0], set.data)).toBeCloseTo((50 / (2 * 19_998 + 100)) * 100, 10);
  });
});
