import { describe, expect, it } from 'vitest';
import type { TooltipItem } from 'chart.js';
import { PIE_CHART_OPTIONS, pieSliceShare, pieTooltipText } from './pieShares';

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
});
